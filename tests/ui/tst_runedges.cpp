// The log viewer from the main window, the log's failure paths and the power-off at the end of a
// run.
#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/dbus/poweroff_linux.h"
#include "platform/diskspace.h"
#include "platform/errors.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"
#include "ui/LogFormUnit.h"
#include "ui/gauge.h"
#include "ui/runLog.h"

#include <QCheckBox>
#include <QDBusMessage>
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <cerrno>
#include <system_error>

using namespace Recorders;

class TestRunEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Before anything else: no request may leave this process.
        PowerOff::SetTransport([this](const QDBusMessage &call) {
            powerOffCalls.push_back(call);
            return false;
        });
        install(recordBoxAnswerFirst);
    }
    void init();
    void cleanup();
    void cleanupTestCase() { removeLog(); }

    void displayLogWithoutALogWarns();
    void displayLogOpensOneMoreViewerEachPress();
    void startWhenTheLogCannotBeEmptied();
    void aLogThatCannotBeAppendedToEndsTheRun();
    void abortStopsTheRunWhenItsEntryCannotBeWritten();
    void noRowStaysRunningWhenATaskStartEntryFails();
    void aRowWhoseEntryCannotBeWrittenIsNotDone_data();
    void aRowWhoseEntryCannotBeWrittenIsNotDone();
    void powerOffAtTheEnd_data();
    void powerOffAtTheEnd();

private:
    static void removeLog()
    {
        QFile::remove(logPath());
        QDir(logPath()).removeRecursively();
    }
    // A folder where the log should be: it can be neither created, emptied nor appended to,
    // whoever runs the test.
    static void blockLog()
    {
        removeLog();
        QVERIFY(QDir().mkpath(logPath()));
    }
    void makeWindowWithOneTask(bool holdAudio = false);
    QString path(const QString &name) const { return w->path(name); }
    int toolRuns() const { return int(w->tool.starts().size()); }

    std::unique_ptr<RunWindow> w;
    TForm1 *form = nullptr;
    std::vector<QDBusMessage> powerOffCalls;
};

void TestRunEdges::init()
{
    removeLog();
    clear();
    powerOffCalls.clear();
}

void TestRunEdges::cleanup()
{
    if (w)
        QVERIFY(w->endRun(60000));
    form = nullptr;
    w.reset();
    removeLog();
}

// The window with one demux task over a 100000-byte source, the fake tool as every tool; with
// holdAudio, the audio run waits for "go" once it has written its output.
void TestRunEdges::makeWindowWithOneTask(bool holdAudio)
{
    w = std::make_unique<RunWindow>(QUILLFEN_FAKETOOL);
    if (holdAudio)
        w->tool.control("audio ratio=0.065 hold=" + path(QStringLiteral("go")).toStdString() +
                        "\nvideo ratio=0.9\n");
    w->add(w->task(QStringLiteral("a")).Steps(TaskBuilder::Demux).Source(100000));
    form = w->form.get();
}

void TestRunEdges::startWhenTheLogCannotBeEmptied()
{
    makeWindowWithOneTask();
    blockLog();
    QPushButton *start = button(*form, "btn_startTasks");
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QCOMPARE(shownErrors()[0], std::generic_category().message(EISDIR));
    QVERIFY(!form->TasksRunning);
    QCOMPARE(form->ProcessThread, nullptr);
    QVERIFY(start->isEnabled());
    QVERIFY(!button(*form, "btn_AbortTasks")->isEnabled());

    // Once the log can be written, Start works.
    removeLog();
    clear();
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(form->TasksRunning);
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, 60000);
    QCOMPARE(toolRuns(), 2);
    QVERIFY(readLog().endsWith(QByteArray::fromStdString(Msg(msg_allTasksFinished)) + "\r\n"));
    QVERIFY(shownErrors().empty());
}

void TestRunEdges::aLogThatCannotBeAppendedToEndsTheRun()
{
    makeWindowWithOneTask(true);
    QTest::mouseClick(button(*form, "btn_startTasks"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), 60000);
    blockLog();
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, 60000);

    // The step end's entry failed in the worker's handler: no further tool run, and the task
    // that was cut short shows the failure. The log takes nothing at the end either: the error
    // is shown once, no viewer opens, and the run has ended all the same.
    QCOMPARE(toolRuns(), 1);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QCOMPARE(shownErrors()[0], std::generic_category().message(EISDIR));
    QVERIFY(viewers(*form).isEmpty());
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(0)), int(TForm1::ImageFailed));
    QVERIFY(!form->findChild<TGauge *>(QStringLiteral("ProgressBar1"))->isVisible());
    QVERIFY(button(*form, "btn_startTasks")->isEnabled());
    QVERIFY(!button(*form, "btn_AbortTasks")->isEnabled());
    QVERIFY(QFile::exists(path(QStringLiteral("a.vob"))));
}

void TestRunEdges::abortStopsTheRunWhenItsEntryCannotBeWritten()
{
    makeWindowWithOneTask(true);
    QTest::mouseClick(button(*form, "btn_startTasks"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), 60000);
    blockLog();
    QTest::mouseClick(button(*form, "btn_AbortTasks"), Qt::LeftButton);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QCOMPARE(shownErrors()[0], std::generic_category().message(EISDIR));

    // The log works again before the tool ends: the run goes on to its stop point and stops.
    removeLog();
    QFile(logPath()).open(QIODevice::WriteOnly);
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, 60000);
    QCOMPARE(toolRuns(), 1);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QVERIFY(readLog().endsWith(QByteArray::fromStdString(Msg(msg_allTasksFinished)) + "\r\n"));
    QVERIFY(!readLog().contains(QByteArray::fromStdString(Msg(msg_abortedByUser))));
    QCOMPARE(visibleViewers(*form).size(), 1);
}

// The worker takes a task's index only once its start event has been handled, so when the
// banner cannot be written the row was marked running but TaskIndex still names the task before.
void TestRunEdges::noRowStaysRunningWhenATaskStartEntryFails()
{
    makeWindowWithOneTask();
    form->Tasks->Add(new Ttask);
    form->RefreshTaskList();
    RunLog::Clear(logPath().toStdString());
    auto *worker = new TprocessThread(true, form->Tasks);
    form->ProcessThread = worker;
    form->TasksRunning = true;
    form->ProcessTaskStart(worker, "", 0);
    blockLog();
    QVERIFY_THROWS_EXCEPTION(EInOutError, form->ProcessTaskStart(worker, "", 1));
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(1)), int(TForm1::ImageRunning));
    worker->TaskIndex = 0;
    form->ProcessTerminate(worker);
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(0)), int(TForm1::ImageDone));
    // Task 1 never began: its row is not ticked done.
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(1)), int(TForm1::ImageFailed));
    QVERIFY(!form->TasksRunning);
    QCOMPARE(shownErrors().size(), std::size_t(1));
}

// The log takes the entries up to a given size and no more, as on a full disk: the entry that
// does not fit ends the run. No row that was cut short or never began is ticked done, and the
// error box shows once why the run ended: the log's error, or the error that ended the run when
// the log cannot take its entry.
void TestRunEdges::aRowWhoseEntryCannotBeWrittenIsNotDone_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("secondRow");
    QTest::newRow("banner of the first task")
        << "first banner" << int(TForm1::ImageFailed) << int(TForm1::ImageNone);
    QTest::newRow("banner of the second task")
        << "second banner" << int(TForm1::ImageDone) << int(TForm1::ImageFailed);
    QTest::newRow("task error of the first task")
        << "task error" << int(TForm1::ImageFailed) << int(TForm1::ImageNone);
    QTest::newRow("error that ended the run")
        << "run error" << int(TForm1::ImageFailed) << int(TForm1::ImageNone);
}

void TestRunEdges::aRowWhoseEntryCannotBeWrittenIsNotDone()
{
    QFETCH(QString, failing);
    QFETCH(int, firstRow);
    QFETCH(int, secondRow);
    makeWindowWithOneTask();
    Ttask *first = form->Tasks->Items[0].get();
    std::string shown = std::generic_category().message(EFBIG);
    if (failing == "second banner") {
        first->DoDemux = false; // its banner is all it writes
    } else if (failing == "task error") {
        QVERIFY(QFile::remove(QString::fromStdString(first->SourceVobPath)));
    } else if (failing == "run error") {
        first->VideoStreamPath.clear(); // the free-space check finds no file system
        try {
            DiskSpace::FreeBytes(first->VideoStreamPath);
        } catch (const Exception &e) {
            shown = e.what();
        }
    }
    auto *second = new Ttask(*first);
    second->DoDemux = false;
    form->Tasks->Add(second);
    form->RefreshTaskList();
    const std::size_t banner = RunLog::TaskBannerEntry("", 0).size() + 2;
    {
        const FileSizeLimit full(failing == "first banner" ? 0 : banner);
        QTest::mouseClick(button(*form, "btn_startTasks"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, 60000);
    }
    QCOMPARE(readLog().size(), failing == "first banner" ? 0 : qsizetype(banner));
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(0)), firstRow);
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(1)), secondRow);
    QCOMPARE(toolRuns(), 0);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QCOMPARE(shownErrors()[0], shown);
    QVERIFY(viewers(*form).isEmpty());
    QVERIFY(button(*form, "btn_startTasks")->isEnabled());
}

void TestRunEdges::powerOffAtTheEnd_data()
{
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<bool>("failed");
    QTest::newRow("all tasks run") << false << false;
    QTest::newRow("after an abort") << true << false;
    QTest::newRow("after an error ended the run") << false << true;
}

void TestRunEdges::powerOffAtTheEnd()
{
    QFETCH(bool, aborted);
    QFETCH(bool, failed);
    makeWindowWithOneTask(true);
    form->findChild<QCheckBox *>(QStringLiteral("chb_stopWhenFinished"))->setChecked(true);
    if (failed) {
        // The free-space check finds no file system for an empty stream path.
        form->Tasks->Items[0]->VideoStreamPath.clear();
        w->release();
    }
    QTest::mouseClick(button(*form, "btn_startTasks"), Qt::LeftButton);
    if (!failed)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), 60000);
    if (aborted)
        QTest::mouseClick(button(*form, "btn_AbortTasks"), Qt::LeftButton);
    w->release();

    // The application's event loop ends by itself at the end of the run.
    QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);

    QVERIFY(!form->TasksRunning);
    QCOMPARE(toolRuns(), failed ? 0 : aborted ? 1 : 2);
    // An error that ended the run is in the log, before the closing entry, for after the restart.
    QCOMPARE(readLog().contains("ERROR !!!! ==>>> "), failed);
    QCOMPARE(TForm1::ItemImageIndex(form->RowItem(0)),
             failed ? int(TForm1::ImageFailed) : int(TForm1::ImageDone));
    QCOMPARE(powerOffCalls.size(), std::size_t(1));
    QCOMPARE(powerOffCalls[0].member(), QStringLiteral("PowerOff"));
    QCOMPARE(powerOffCalls[0].interface(), QStringLiteral("org.freedesktop.login1.Manager"));
    QCOMPARE(powerOffCalls[0].arguments(), QVariantList{QVariant(false)});
    QVERIFY(viewers(*form).isEmpty());
    QVERIFY(readLog().endsWith(QByteArray::fromStdString(Msg(msg_allTasksFinished)) + "\r\n"));
    QVERIFY(shownErrors().empty());
}

void TestRunEdges::displayLogWithoutALogWarns()
{
    TForm1 form;
    form.show();
    clear();
    QTest::mouseClick(button(form, "btn_displayLog"), Qt::LeftButton);
    QCOMPARE(boxes().size(), std::size_t(1));
    QCOMPARE(boxes()[0].text, Msg(msg_noLogFile));
    QCOMPARE(boxes()[0].icon, MessageBox::Icon::Warning);
    QCOMPARE(boxes()[0].buttons, MessageBox::Buttons::Ok);
    QVERIFY(viewers(form).isEmpty());
    QVERIFY(shownErrors().empty());
}

void TestRunEdges::displayLogOpensOneMoreViewerEachPress()
{
    {
        QFile log(logPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("\r\nfirst run\r\n");
    }
    TForm1 form;
    form.show();
    clear();
    QPushButton *display = button(form, "btn_displayLog");
    QTest::mouseClick(display, Qt::LeftButton);
    QCOMPARE(visibleViewers(form).size(), 1);
    QPointer<TLogForm> first = visibleViewers(form)[0];
    QCOMPARE(first->FileName, logPath().toStdString());
    QCOMPARE(first->findChild<QPlainTextEdit *>(QStringLiteral("edt_textFile"))->toPlainText(),
             QStringLiteral("\nfirst run\n"));
    QVERIFY(first->isWindow());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // A viewer closed with OK is released; each press opens one more, and those shown stay.
    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    QTest::mouseClick(display, Qt::LeftButton);
    QTest::mouseClick(display, Qt::LeftButton);
    QCOMPARE(visibleViewers(form).size(), 2);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(viewers(form).size(), 2);
    QCOMPARE(visibleViewers(form).size(), 2);
    QVERIFY(boxes().empty());
    QVERIFY(shownErrors().empty());
}

QUILLFEN_TEST_MAIN(TestRunEdges)

#include "tst_runedges.moc"
