// Whole runs through the real main window and the fake tool: the log line by line, the row
// pictures, the status line and gauge, the buttons, and the user's commands during a run.
#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/progressThreadUnit.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/diskspace.h"
#include "platform/errors.h"
#include "platform/formatsettings.h"
#include "platform/fs.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/expectedlog.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"
#include "ui/LogFormUnit.h"
#include "ui/gauge.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <ctime>
#include <optional>
#include <sched.h>
#include <sys/stat.h>

using namespace Recorders;

namespace {

constexpr int kWait = 60000;

// While it lives, the calling thread runs first-in-first-out on the CPU it is on, and so do the
// threads it starts: a thread it starts cannot run before it blocks or the guard ends. Needs the
// right to real-time scheduling (root, as in CI).
class RunsFirstOnThisCpu
{
public:
    RunsFirstOnThisCpu()
    {
        CPU_ZERO(&savedCpus);
        sched_getaffinity(0, sizeof savedCpus, &savedCpus);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
        savedPolicy = sched_getscheduler(0);
        sched_getparam(0, &savedParam);
        const sched_param fifo{1};
        active = sched_setscheduler(0, SCHED_FIFO, &fifo) == 0;
    }
    ~RunsFirstOnThisCpu()
    {
        sched_setscheduler(0, savedPolicy, &savedParam);
        sched_setaffinity(0, sizeof savedCpus, &savedCpus);
    }
    bool active = false;

private:
    cpu_set_t savedCpus;
    int savedPolicy;
    sched_param savedParam;
};

} // namespace

class TestRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void oneDemuxTaskThatDeletesItsSource();
    void runsWithErrors_data();
    void runsWithErrors();
    void anErrorThatEndsTheRunIsLoggedAndFailsItsRow_data();
    void anErrorThatEndsTheRunIsLoggedAndFailsItsRow();
    void stepSecondsIgnoreAWallClockJump();
    void rowsStatusAndGaugeDuringTwoTasks();
    void progressOfAnEndedToolRunIsNotShown();
    void abortDuringAToolRun();
    void startPressedTwiceStartsOneRun();
    void abortBeforeTheWorkerBegan();
    void tasksAddedAndModifiedDuringARun();
    void aMessageBoxDoesNotHoldTheRunUp();

private:
    // A task with the demux step only, over a source of 100000 bytes.
    TaskBuilder demuxTask(const QString &name) const
    {
        return w->task(name).Steps(TaskBuilder::Demux).Source(100000);
    }
    void control(const QByteArray &lines) { w->tool.control(lines.toStdString()); }
    QString path(const QString &name) const { return w->path(name); }
    void startAndWaitForEnd();
    void SetItemPicture(int row, int index) { form->SetItemImageIndex(form->RowItem(row), index); }
    int picture(int row) const { return w->picture(row); }
    std::string tool() const { return QUILLFEN_FAKETOOL; }
    std::string audioCommand(const Ttask &t) const { return audioCommand(t, tool()); }
    std::string audioCommand(const Ttask &t, const std::string &exe) const
    {
        return inQuotes(QString::fromStdString(exe)) + " " +
               inQuotes(QString::fromStdString(t.SourceVobPath)) + " 0xbd " +
               inQuotes(QString::fromStdString(t.AudioStreamPath)) + " 0x80";
    }
    std::string videoCommand(const Ttask &t) const
    {
        return inQuotes(QString::fromStdString(tool())) + " " +
               inQuotes(QString::fromStdString(t.SourceVobPath)) + " 0xe0 " +
               inQuotes(QString::fromStdString(t.VideoStreamPath));
    }
    // Both demux runs of t, each ended with "Done ".
    ExpectedLog &demuxRuns(ExpectedLog &log, const Ttask &t) const
    {
        return log.stepStart(msg_audioDemux, audioCommand(t))
            .stepEnd(Msg(msg_done))
            .stepStart(msg_videoDemux, videoCommand(t))
            .stepEnd(Msg(msg_done));
    }
    QPushButton *start() const { return button(*form, "btn_startTasks"); }
    QPushButton *abortButton() const { return button(*form, "btn_AbortTasks"); }
    QLabel *status() const { return form->findChild<QLabel *>(QStringLiteral("lab_statusText")); }
    TGauge *gauge() const { return form->findChild<TGauge *>(QStringLiteral("ProgressBar1")); }

    std::unique_ptr<RunWindow> w;
    TForm1 *form = nullptr;
};

void TestRun::initTestCase()
{
    install(recordBoxAnswerFirst);
    FormatSettings().ShortDateFormat = "dd/MM/yyyy";
    FormatSettings().LongTimeFormat = "HH:mm:ss";
}

void TestRun::init()
{
    w = std::make_unique<RunWindow>(tool());
    form = w->form.get();
}

void TestRun::cleanup()
{
    // A failed test may leave a run going: let it finish before the window goes.
    QVERIFY(w->endRun(kWait));
    form = nullptr;
    w.reset();
}

void TestRun::startAndWaitForEnd()
{
    QVERIFY(start()->isEnabled());
    QTest::mouseClick(start(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);
}

void TestRun::oneDemuxTaskThatDeletesItsSource()
{
    const Ttask task = *w->add(demuxTask(QStringLiteral("a")).DeleteSource());
    startAndWaitForEnd();

    ExpectedLog expected;
    compareLog(demuxRuns(expected.banner(0), task).stepEnd(task.SourceVobPath + Msg(msg_deleted)).end());
    QVERIFY(!QFile::exists(QString::fromStdString(task.SourceVobPath)));

    QCOMPARE(picture(0), int(TForm1::ImageDone));
    QCOMPARE(status()->text(), QString());
    QVERIFY(!gauge()->isVisible());
    QCOMPARE(gauge()->Progress(), 0);
    QVERIFY(start()->isEnabled());
    QVERIFY(!abortButton()->isEnabled());
    // The end of the run shows the log.
    QCOMPARE(visibleViewers(*form).size(), 1);
    QCOMPARE(visibleViewers(*form)[0]->FileName, logPath().toStdString());
    QVERIFY(boxes().empty());
    QVERIFY(shownErrors().empty());
}

void TestRun::runsWithErrors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing source") << QStringLiteral("missing");
    QTest::newRow("audio stream too small") << QStringLiteral("short");
    QTest::newRow("tool cannot be started") << QStringLiteral("no tool");
}

void TestRun::runsWithErrors()
{
    QFETCH(QString, kind);
    const Ttask task =
        *w->add(kind == QLatin1String("missing") ? w->task(QStringLiteral("a")).Steps(TaskBuilder::Demux)
                                                 : demuxTask(QStringLiteral("a")));
    // Small enough that 1000 bytes of audio pass its size check.
    w->add(demuxTask(QStringLiteral("b")).Source(10000));
    const Ttask second = *form->Tasks->Items[1];
    ExpectedLog expected;
    expected.banner(0);
    if (kind == QLatin1String("missing")) {
        expected.error(task.SourceVobPath + Msg(msg_fileDoesntExist));
    } else if (kind == QLatin1String("short")) {
        control("audio bytes=1000\nvideo ratio=0.9\n");
        const double base = 100000 / 1024.0;
        expected.stepStart(msg_audioDemux, audioCommand(task))
            .stepEnd(Msg(msg_done))
            .error(Msg(msg_fileSizeMismatch) + SizeMismatchFigures(1000 / 1024.0, base * 0.065, 60))
            .stepStart(msg_videoDemux, videoCommand(task))
            .stepEnd(Msg(msg_done));
    } else {
        const std::string missingTool = path(QStringLiteral("no-such-tool")).toStdString();
        DemuxExePath = missingTool;
        const std::string command = audioCommand(task, missingTool);
        expected.stepStart(msg_audioDemux, command)
            .error(command + Msg(msg_commandAborted))
            .stepEnd(Msg(msg_done));
        // The second task starts from the same settings, so it fails the same way.
        const std::string second_command = audioCommand(second, missingTool);
        expected.banner(1)
            .stepStart(msg_audioDemux, second_command)
            .error(second_command + Msg(msg_commandAborted))
            .stepEnd(Msg(msg_done))
            .end();
    }
    if (kind != QLatin1String("no tool"))
        demuxRuns(expected.banner(1), second).end();

    startAndWaitForEnd();
    compareLog(expected);
    // A failed row stays failed after the next task has begun; the last one that began is done
    // unless it failed itself.
    QCOMPARE(picture(0), int(TForm1::ImageFailed));
    QCOMPARE(picture(1),
             kind == QLatin1String("no tool") ? int(TForm1::ImageFailed) : int(TForm1::ImageDone));
    QCOMPARE(visibleViewers(*form).size(), 1);
    QVERIFY(shownErrors().empty());
}

// The free-space check meets a file or drive error: the run ends there, the error's own text is
// logged before the closing entry, and its row shows the failure; the next task is not run.
void TestRun::anErrorThatEndsTheRunIsLoggedAndFailsItsRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("empty video-stream path") << QStringLiteral("no destination");
    QTest::newRow("source that cannot be opened for reading") << QStringLiteral("unreadable");
}

void TestRun::anErrorThatEndsTheRunIsLoggedAndFailsItsRow()
{
    QFETCH(QString, kind);
    Ttask *t = w->add(demuxTask(QStringLiteral("a")).DeleteSource());
    w->add(demuxTask(QStringLiteral("b")));
    // What the class library says about it, asked the same way on this thread.
    std::string error;
    std::optional<PermissionBitsBind> asAUser;
    try {
        if (kind == QLatin1String("no destination")) {
            t->VideoStreamPath.clear();
            DiskSpace::FreeBytes(t->VideoStreamPath);
        } else {
            // The file is there (the step finds it), but its owner may not read it, and with
            // permission bits binding, root may not either. The worker started below keeps that.
            QVERIFY(::chmod(t->SourceVobPath.c_str(), 0) == 0);
            asAUser.emplace();
            Fs::FileLength(t->SourceVobPath);
        }
    } catch (const Exception &e) {
        error = e.what();
    }
    QVERIFY2(!error.empty(), "the fault does not make the class library raise");
    const Ttask task = *t;

    QTest::mouseClick(start(), Qt::LeftButton);
    asAUser.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);

    compareLog(ExpectedLog().banner(0).error(error).end());
    QVERIFY(w->tool.starts().empty());
    QVERIFY(QFile::exists(QString::fromStdString(task.SourceVobPath)));
    QCOMPARE(picture(0), int(TForm1::ImageFailed));
    QCOMPARE(picture(1), int(TForm1::ImageNone));
    QCOMPARE(status()->text(), QString());
    QVERIFY(start()->isEnabled());
    QVERIFY(!abortButton()->isEnabled());
    QCOMPARE(visibleViewers(*form).size(), 1);
    QVERIFY(boxes().empty());
    QVERIFY(shownErrors().empty());
}

// The local clock moves an hour ahead while a tool runs, as at a change to summer time; the
// step end counts the seconds the run took.
void TestRun::stepSecondsIgnoreAWallClockJump()
{
    const QByteArray savedZone = qgetenv("TZ");
    const bool zoneWasSet = qEnvironmentVariableIsSet("TZ");
    struct RestoreZone
    {
        QByteArray zone;
        bool wasSet;
        ~RestoreZone()
        {
            if (wasSet)
                qputenv("TZ", zone);
            else
                qunsetenv("TZ");
            ::tzset();
        }
    } restore{savedZone, zoneWasSet};
    qputenv("TZ", "WIN0");
    ::tzset();
    control("audio ratio=0.065 hold=" + path(QStringLiteral("go")).toLocal8Bit() + "\nvideo ratio=0.9\n");
    const Ttask task = *w->add(demuxTask(QStringLiteral("a")));
    QTest::mouseClick(start(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), kWait);
    qputenv("TZ", "SUM-1");
    ::tzset();
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);

    ExpectedLog expected;
    compareLog(demuxRuns(expected.banner(0), task).end());
    const QRegularExpression after(QStringLiteral("after (\\d+)s $"));
    int stepEnds = 0;
    for (const QByteArray &line : logLines())
        if (const QRegularExpressionMatch m = after.match(QString::fromUtf8(line)); m.hasMatch()) {
            ++stepEnds;
            QVERIFY2(m.captured(1).toInt() < 600, line.constData());
        }
    QCOMPARE(stepEnds, 2);
}

void TestRun::rowsStatusAndGaugeDuringTwoTasks()
{
    // Every audio run writes half of what is expected (still accepted), then holds until "go"
    // exists; the file is removed first, so each run holds afresh.
    control("audio ratio=0.0325 unlink=" + path(QStringLiteral("go")).toLocal8Bit() +
            " hold=" + path(QStringLiteral("go")).toLocal8Bit() + "\nvideo ratio=0.9\n");
    w->add(demuxTask(QStringLiteral("a")));
    w->add(demuxTask(QStringLiteral("b")));
    w->add(demuxTask(QStringLiteral("c")));
    SetItemPicture(2, TForm1::ImageFailed);
    QTest::mouseClick(start(), Qt::LeftButton);

    // Task 0's audio run.
    QVERIFY(form->TasksRunning);
    QVERIFY(!start()->isEnabled());
    QVERIFY(abortButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), kWait);
    QCOMPARE(status()->text(), QString::fromStdString(Msg(msg_audioDemux)));
    QVERIFY(gauge()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(gauge()->Progress(), 50, kWait);
    QCOMPARE(picture(0), int(TForm1::ImageRunning));
    QCOMPARE(picture(1), int(TForm1::ImageNone));
    QCOMPARE(picture(2), int(TForm1::ImageFailed));
    w->release();

    // Task 1's audio run: task 0 is done.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("b.ac3"))), kWait);
    QCOMPARE(picture(0), int(TForm1::ImageDone));
    QCOMPARE(picture(1), int(TForm1::ImageRunning));
    QCOMPARE(status()->text(), QString::fromStdString(Msg(msg_audioDemux)));
    QVERIFY(!start()->isEnabled());
    w->release();

    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("c.ac3"))), kWait);
    QCOMPARE(picture(1), int(TForm1::ImageDone));
    QCOMPARE(picture(2), int(TForm1::ImageRunning));
    w->release();

    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(picture(row), int(TForm1::ImageDone));
    QCOMPARE(status()->text(), QString());
    QVERIFY(!gauge()->isVisible());
    QCOMPARE(gauge()->Progress(), 0);
    QVERIFY(start()->isEnabled());
    QVERIFY(!abortButton()->isEnabled());
    QCOMPARE(logLines().count(QByteArray(90, '_')), 3);
}

void TestRun::progressOfAnEndedToolRunIsNotShown()
{
    control("audio ratio=0.0325 hold=" + path(QStringLiteral("go")).toLocal8Bit() + "\nvideo ratio=0.9\n");
    w->add(demuxTask(QStringLiteral("a")));
    QTest::mouseClick(start(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(gauge()->Progress(), 50, kWait);
    TprogressThread earlier(path(QStringLiteral("a.ac3")).toStdString(), 1, false);
    form->ProgressChange(&earlier, 90);
    QCOMPARE(gauge()->Progress(), 50);
    // The current tool run's thread once it has been told to stop.
    form->ProgressThread->Terminate();
    form->ProgressChange(form->ProgressThread, 90);
    QCOMPARE(gauge()->Progress(), 50);
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);
}

void TestRun::abortDuringAToolRun()
{
    control("audio ratio=0.065 hold=" + path(QStringLiteral("go")).toLocal8Bit() + "\nvideo ratio=0.9\n");
    const Ttask task = *w->add(demuxTask(QStringLiteral("a")).DeleteSource());
    w->add(demuxTask(QStringLiteral("b")));
    SetItemPicture(1, TForm1::ImageFailed);
    QTest::mouseClick(start(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), kWait);

    // The entry is written at once, each press; the buttons stay as they are.
    QTest::mouseClick(abortButton(), Qt::LeftButton);
    QVERIFY(logLines().contains(Msg(msg_abortedByUser).c_str()));
    QTest::mouseClick(abortButton(), Qt::LeftButton);
    QVERIFY(abortButton()->isEnabled());
    QVERIFY(!start()->isEnabled());
    QVERIFY(form->TasksRunning);
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);

    compareLog(ExpectedLog()
                   .banner(0)
                   .stepStart(msg_audioDemux, audioCommand(task))
                   .abort()
                   .abort()
                   .stepEnd(Msg(msg_done))
                   .end());
    QCOMPARE(w->tool.kinds().size(), 1);
    QVERIFY(QFile::exists(QString::fromStdString(task.SourceVobPath)));
    QCOMPARE(picture(0), int(TForm1::ImageDone));
    QCOMPARE(picture(1), int(TForm1::ImageFailed));
    QCOMPARE(visibleViewers(*form).size(), 1);
    QVERIFY(start()->isEnabled());
    QVERIFY(!abortButton()->isEnabled());
}

void TestRun::startPressedTwiceStartsOneRun()
{
    w->add(demuxTask(QStringLiteral("a")));
    form->btn_startTasksClick();
    form->btn_startTasksClick();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);
    QCOMPARE(w->tool.kinds().size(), 2);
    QCOMPARE(logLines().count(QByteArray(90, '_')), 1);
    QCOMPARE(logLines().count(QByteArray(66, '_')), 1);
    QCOMPARE(visibleViewers(*form).size(), 1);
}

void TestRun::abortBeforeTheWorkerBegan()
{
    w->add(demuxTask(QStringLiteral("a")));
    w->add(demuxTask(QStringLiteral("b")));
    // Running first on one CPU keeps the worker's new thread from beginning before the abort
    // below, unless the main thread is made to sleep in between (a page fault on a loaded
    // machine, say). Such an attempt tests nothing, so it is run again; a worker that ran its
    // body although stopped first would run it in every attempt.
    bool bodySkipped = false;
    for (int attempt = 0; attempt < 20 && !bodySkipped; ++attempt) {
        QFile::remove(w->tool.logFile);
        SetItemPicture(0, TForm1::ImageNone);
        SetItemPicture(1, TForm1::ImageDone);
        for (TLogForm *viewer : visibleViewers(*form))
            viewer->hide();
        {
            RunsFirstOnThisCpu first;
            if (!first.active)
                QSKIP("real-time scheduling is not permitted here");
            form->btn_startTasksClick();
            form->btn_AbortTasksClick();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);
        bodySkipped = w->tool.starts().empty() && picture(0) == TForm1::ImageNone;
    }
    QVERIFY2(bodySkipped, "the worker ran its body although the stop came before its thread began");
    compareLog(ExpectedLog().abort().end());
    QVERIFY(w->tool.starts().empty());
    QCOMPARE(picture(0), int(TForm1::ImageNone));
    QCOMPARE(picture(1), int(TForm1::ImageDone));
    QCOMPARE(visibleViewers(*form).size(), 1);
    QVERIFY(start()->isEnabled());
}

void TestRun::tasksAddedAndModifiedDuringARun()
{
    control("audio ratio=0.065 hold=" + path(QStringLiteral("go")).toLocal8Bit() + "\nvideo ratio=0.9\n");
    w->add(demuxTask(QStringLiteral("a")));
    w->add(demuxTask(QStringLiteral("b")));
    QTest::mouseClick(start(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("a.ac3"))), kWait);

    // Task 1 has not begun: the worker runs it as it is when it begins.
    *form->Tasks->Items[1] = demuxTask(QStringLiteral("m")).Make();
    form->RefreshTaskList();
    w->add(demuxTask(QStringLiteral("c")));
    QCOMPARE(picture(0), int(TForm1::ImageNone));
    w->release();
    QTRY_VERIFY_WITH_TIMEOUT(!form->TasksRunning, kWait);

    const std::vector<FakeTool::Start> runs = w->tool.starts();
    QCOMPARE(runs.size(), std::size_t(4));
    QCOMPARE(runs[2].args[0], path(QStringLiteral("m.vob")).toStdString());
    for (const FakeTool::Start &run : runs)
        QVERIFY(run.args[0] != path(QStringLiteral("c.vob")).toStdString());
    QCOMPARE(logLines().count(QByteArray(90, '_')), 2);
    QVERIFY(!logLines().contains(QByteArray("    ") + Msg(msg_newTaskStarted).c_str() + "2"));
    // The rebuild cleared row 0; task 1's start marked it done again. The added row got nothing.
    QCOMPARE(picture(0), int(TForm1::ImageDone));
    QCOMPARE(picture(1), int(TForm1::ImageDone));
    QCOMPARE(picture(2), int(TForm1::ImageNone));
}

void TestRun::aMessageBoxDoesNotHoldTheRunUp()
{
    w->add(demuxTask(QStringLiteral("a")));
    w->add(demuxTask(QStringLiteral("b")));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quillfen"), QStringLiteral("open during the run"),
                    QMessageBox::Ok, form);
    bool endedWhileOpen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &box, [&] {
        if (!form->TasksRunning) {
            endedWhileOpen = box.isVisible();
            box.accept();
        }
    });
    QTimer::singleShot(kWait, &box, &QMessageBox::accept);
    QTest::mouseClick(start(), Qt::LeftButton);
    poll.start(20);
    box.exec();
    QVERIFY(endedWhileOpen);
    QCOMPARE(logLines().count(QByteArray(66, '_')), 1);
    QCOMPARE(picture(1), int(TForm1::ImageDone));
}

QUILLFEN_TEST_MAIN(TestRun)

#include "tst_run.moc"
