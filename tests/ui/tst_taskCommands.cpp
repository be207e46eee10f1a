/*
 * Drives the task commands through the main window's buttons, pop-up entries and list, and
 * compares the task list with the rows on show. The windows these commands open are modal, so a
 * test first queues its answers with modal->expect in the order the windows will open, then
 * triggers the command and checks what was recorded. Before each test, init makes a new folder,
 * driver and window; afterwards cleanup fails a test that met an unexpected window or left an
 * answer unused. The settings file is written once, before the first window is built.
 */
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "support/core/faketool.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/taskfixture.h"
#include "support/gui/testmain.h"
#include "ui/BrowseDialog.h"
#include "ui/main.h"
#include "ui/taskDialog.h"

#include "ui_main.h"
#include "ui_taskDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace TaskFixture;
using Recorders::shownErrors;

namespace {

// Changes the extension of the test program's own path to .ini, so that initTestCase and
// cleanupTestCase work on the same file.
QString settingsPath()
{
    return QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".ini"));
}

QStringList fileColumn(TForm1 &form)
{
    QStringList out;
    for (int i = 0; i < form.ui->ListView1->topLevelItemCount(); ++i)
        out << form.ui->ListView1->topLevelItem(i)->text(1);
    return out;
}

void selectRow(TForm1 &form, int row)
{
    form.ui->ListView1->setCurrentItem(form.ui->ListView1->topLevelItem(row));
}

// The point is in viewport coordinates, as visualItemRect gives them, so mouse events for it must
// go to the viewport and not to the tree widget itself.
QPoint rowCentre(TForm1 &form, int row)
{
    return form.ui->ListView1->visualItemRect(form.ui->ListView1->topLevelItem(row)).center();
}

} // namespace

class TestTaskCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Tools that exist, so that the window opens without the missing-tool box.
        QVERIFY(tools.isValid());
        // Each key gets the path of a file made in the tools folder, for example
        // demuxing=<tools>/demuxing.
        QByteArray ini = "[software path]\r\n";
        for (const char *key : {"demuxing", "muxing", "authoring"}) {
            const QString tool = makeFile(tools, QString::fromLatin1(key));
            ini += QByteArray(key) + "=" + tool.toUtf8() + "\r\n";
        }
        // Closed, and so flushed, when it goes out of scope at the end of this function, before
        // init builds the first window.
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini + "[various]\r\nstandard=PAL\r\n");
    }
    void cleanupTestCase() { QFile::remove(settingsPath()); }

    void init()
    {
        // The recorded errors are global and would otherwise carry over from the test before. The
        // driver is made ahead of the window, so that a box opened while the window is built
        // already has a driver.
        shownErrors().clear();
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        modal = std::make_unique<ModalDriver>();
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup()
    {
        QVERIFY2(modal->unexpected().isEmpty(), qPrintable(modal->unexpectedSummary()));
        QVERIFY(modal->allAnswered());
        // The window goes while the driver still exists. The folder in tmp stays until the next
        // init replaces it or the test object is destroyed.
        form.reset();
        modal.reset();
    }

    // Add Task with the chooser cancelled and OK pressed at once: the two empty edits are the
    // same name; after Ignore the source is missing; the editor stays open until Cancel.
    void addChooserCancelledThenOk()
    {
        Answer::FileDialogState chooser;
        QStringList editsSeen;
        bool allStepsOn = false;
        modal->expect<QFileDialog>(Answer::cancel(&chooser));
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            editsSeen << e->ui->txt_origVOBfilePath->text() << e->ui->txt_m2vFilePath->text()
                      << e->ui->txt_VOBFilePath->text() << e->ui->txt_DVDfolderPath->text();
            allStepsOn = e->ui->chb_Demux->isChecked() && e->ui->chb_remux->isChecked() &&
                         e->ui->chb_author->isChecked();
            e->ui->btnOK->click();
        });
        modal->expect<QMessageBox>(Answer::press(QMessageBox::Ignore));
        modal->expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        // A second answer for the same editor: the failed OK left it open, and without this the
        // click on Add below would not return.
        modal->expect<TFormTaskManager>(Answer::click("btnCancel"));
        form->ui->btn_addVob->click();
        QVERIFY(modal->allAnswered());
        QCOMPARE(chooser.title, msg(msg_openVideoSource));
        QCOMPARE(editsSeen, QStringList(4, QString()));
        QVERIFY(allStepsOn);
        QCOMPARE(modal->boxTexts(), (QStringList{msg(msg_sameNameWarning), msg(msg_fileMissing)}));
        QCOMPARE(form->Tasks->Count(), 0);
        QCOMPARE(form->ui->ListView1->topLevelItemCount(), 0);
    }

    // A picked source, OK: the task is appended and the list shows it.
    void addPickedSource_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("button") << "button";
        QTest::newRow("pop-up entry") << "popup";
    }
    void addPickedSource()
    {
        QFETCH(QString, how);
        const QString source = makeFile(dir(), "movies/VTS_01_1.VOB");
        // Frame 7500 at PAL's 25 frames per second is 300 seconds, hence the chapter 00:05:00
        // below. PAL comes from the settings file written by initTestCase.
        makeFile(dir(), "movies/CellTimes.txt", "7500\n");
        modal->expect<QFileDialog>(Answer::chooseFile(source));
        modal->expect<TFormTaskManager>(Answer::click("btnOK"));
        if (how == "button")
            form->ui->btn_addVob->click();
        else
            form->ui->PPmenu_AddTask->trigger();
        QCOMPARE(form->Tasks->Count(), 1);
        const Ttask &t = *form->Tasks->Items[0];
        QCOMPARE(QString::fromStdString(t.SourceVobPath), source);
        // Nobody typed a DVD folder: it is taken from the folder of the picked source.
        QCOMPARE(QString::fromStdString(t.DvdFolderPath), dir().filePath("movies"));
        QCOMPARE(t.Chapters, std::string("00:05:00"));
        QCOMPARE(fileColumn(*form), QStringList{source});
    }

    // A source whose name holds a line break, as the chooser returns it: OK refuses it, and
    // Add Task adds nothing.
    void addRefusesSourceWithLineBreak()
    {
        const QString source = makeFile(dir(), "movies/two\nlines.VOB");
        modal->expect<QFileDialog>(Answer::chooseFile(source));
        QString picked;
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            picked = e->ui->txt_origVOBfilePath->text();
            e->ui->btnOK->click();
        });
        modal->expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        modal->expect<TFormTaskManager>(Answer::click("btnCancel"));
        form->ui->btn_addVob->click();
        QVERIFY(modal->allAnswered());
        // The edit holds the path with its break intact, so the refusal is about the path as
        // picked and not about an altered one.
        QCOMPARE(picked, source);
        QCOMPARE(modal->boxTexts().size(), 1);
        QVERIFY2(modal->boxTexts().at(0).startsWith("The path in \"Source VOB file\" holds a line break."),
                 qPrintable(modal->boxTexts().at(0)));
        QCOMPARE(form->Tasks->Count(), 0);
    }

    // Each chooser opens over the window it belongs to: Add Task's first source chooser over the
    // main window, since the editor is not shown yet; the editor's choosers and its folder
    // chooser over the editor.
    void choosersOpenOverTheirWindow()
    {
        TFormTaskManager *editor = nullptr;
        bool firstOverMain = false, laterOverEditor = false, folderOverEditor = false;
        modal->expect<QFileDialog>([&](QFileDialog *d) {
            firstOverMain = d->parentWidget() == form.get();
            d->reject();
        });
        // The two answers queued after this one run nested inside it: each Browse click opens its
        // window and returns once that is closed. So editor is set before they compare their
        // parent with it.
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            editor = e;
            e->ui->btn_BrowseForOriginalVOB->click();
            e->ui->btn_BrowseForDVD->click();
            e->ui->btnCancel->click();
        });
        modal->expect<QFileDialog>([&](QFileDialog *d) {
            laterOverEditor = d->parentWidget() == editor;
            d->reject();
        });
        modal->expect<TBrowseDialogWindow>([&](TBrowseDialogWindow *w) {
            folderOverEditor = w->parentWidget() == editor;
            Answer::click("btnCancel")(w);
        });
        form->ui->btn_addVob->click();
        QVERIFY(modal->allAnswered());
        QVERIFY(firstOverMain);
        QVERIFY(laterOverEditor);
        QVERIFY(folderOverEditor);
    }

    void addCancelledDropsTask()
    {
        const QString source = makeFile(dir(), "m/a.VOB");
        makeFile(dir(), "m/CellTimes.txt", "7500\n");
        modal->expect<QFileDialog>(Answer::chooseFile(source));
        // The source and its chapter file are both good, so it is closing the editor by its
        // window, without OK, that keeps the task out of the list.
        modal->expect<TFormTaskManager>(Answer::closeWindow());
        form->ui->btn_addVob->click();
        QCOMPARE(form->Tasks->Count(), 0);
    }

    // A CellTimes.txt beside the pick that cannot be read, or is too large for a chapter file,
    // ends Add Task: no editor, no task.
    void addEndsOnUnreadableCellTimes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unreadable") << "unreadable";
        QTest::newRow("too large") << "too large";
    }
    void addEndsOnUnreadableCellTimes()
    {
        QFETCH(QString, kind);
        const QString source = makeFile(dir(), "m/a.VOB");
        if (!makeBadChapterFile(dir(), "m/CellTimes.txt", kind))
            QSKIP("needs /proc");
        modal->expect<QFileDialog>(Answer::chooseFile(source));
        // No answer is queued for an editor, so one that opened after the failed read would be
        // reported as unexpected in cleanup.
        form->ui->btn_addVob->click();
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(shownErrors().front()).contains(dir().filePath("m/CellTimes.txt")),
                 shownErrors().front().c_str());
        QCOMPARE(modal->answered().size(), 1); // the chooser only
        QCOMPARE(form->Tasks->Count(), 0);
    }

    // Modify: OK stops at the folder creation, then Cancel. The listed task holds the new
    // values; the list view is not rebuilt.
    void modifyCancelAfterFailedFolder()
    {
        const QString first = makeFile(dir(), "r1.VOB");
        const QString second = makeFile(dir(), "r2.VOB");
        // A plain file where a parent folder is needed: "blocker/dvd" cannot be created, whatever
        // rights the test runs with.
        makeFile(dir(), "blocker");
        auto *t = new Ttask;
        // With Demux and Remux off, the remuxed VOB is the input that OK looks for. Both r1.VOB
        // and r2.VOB exist, so OK gets as far as the folder.
        t->DoDemux = t->DoRemux = false;
        t->RemuxedVobPath = str(first);
        t->DvdFolderPath = str(dir().filePath("dvd"));
        // The list holds its tasks by smart pointer and owns t from here on; the raw pointer is
        // good as long as the task stays listed.
        form->Tasks->Add(t);
        form->RefreshTaskList();
        selectRow(*form, 0);
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            e->ui->txt_VOBFilePath->setText(second);
            e->ui->txt_DVDfolderPath->setText(dir().filePath("blocker/dvd"));
            e->ui->btnOK->click();
        });
        modal->expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        modal->expect<TFormTaskManager>(Answer::click("btnCancel"));
        form->ui->btn_modifyTask->click();
        QCOMPARE(modal->boxTexts(),
                 QStringList{"\"" + dir().filePath("blocker/dvd") + "\" " + msg(msg_dirCantBeCreated)});
        // OK stores before it makes the folder, and Cancel takes nothing back: the task says
        // r2.VOB while its row still says r1.VOB.
        QCOMPARE(QString::fromStdString(t->RemuxedVobPath), second);
        QCOMPARE(fileColumn(*form), QStringList{first});
        QVERIFY(form->SelectedItem());
    }

    void modifyOkRebuildsList()
    {
        const QString first = makeFile(dir(), "r1.VOB");
        const QString second = makeFile(dir(), "r2.VOB");
        auto *t = new Ttask;
        t->DoDemux = t->DoRemux = false;
        t->RemuxedVobPath = str(first);
        t->DvdFolderPath = str(dir().filePath("dvd/new"));
        form->Tasks->Add(t);
        form->RefreshTaskList();
        selectRow(*form, 0);
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            e->ui->txt_VOBFilePath->setText(second);
            e->ui->btnOK->click();
        });
        form->ui->PPmenu_ModifyTask->trigger();
        QCOMPARE(fileColumn(*form), QStringList{second});
        // Rebuilding the list replaces its rows, and the selection goes with the old ones.
        QVERIFY(!form->SelectedItem());
        QVERIFY(QFileInfo(dir().filePath("dvd/new")).isDir());
        QCOMPARE(form->Tasks->Items[0].get(), t); // the listed task itself, edited in place
    }

    void modifyWithoutSelectionDoesNothing()
    {
        form->Tasks->Add(new Ttask);
        // After the refresh there is a row but no selection, so the command has a task it could
        // wrongly open.
        form->RefreshTaskList();
        form->ModifySelectedTask();
        QVERIFY(modal->answered().isEmpty());
    }

    // A double click opens the editor on a row, but not on the running row or outside the rows.
    void doubleClick()
    {
        for (int i = 0; i < 2; ++i) {
            auto *t = new Ttask;
            t->SourceVobPath = "task" + std::to_string(i);
            form->Tasks->Add(t);
        }
        form->RefreshTaskList();
        QWidget *viewport = form->ui->ListView1->viewport();

        // The single click goes first so that the row under the pointer becomes current before the
        // double click arrives, as with a real mouse.
        auto doubleClickAt = [viewport](const QPoint &pos) {
            QTest::mouseClick(viewport, Qt::LeftButton, {}, pos);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, pos);
        };

        // Marks the row as running by its image alone; no run is started, and the image is enough
        // to keep the editor shut.
        form->SetItemImageIndex(form->RowItem(0), TForm1::ImageRunning);
        doubleClickAt(rowCentre(*form, 0));
        // Shows that the click did reach row 0, so the editor stayed shut because of the running
        // mark and not because the click missed.
        QCOMPARE(form->SelectedItem(), form->RowItem(0));
        QVERIFY(modal->answered().isEmpty());

        // Outside the rows, with row 1 still selected from before.
        selectRow(*form, 1);
        // Five pixels above the lower edge of the viewport lies below the two short rows.
        doubleClickAt(QPoint(20, viewport->height() - 5));
        QVERIFY(modal->answered().isEmpty());

        std::string opened;
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            opened = e->Task->SourceVobPath;
            Answer::click("btnCancel")(e);
        });
        doubleClickAt(rowCentre(*form, 1));
        QVERIFY(modal->allAnswered());
        QCOMPARE(opened, std::string("task1"));
    }

    // An open editor does not hold up a run: the worker's events are handled behind it.
    void editorOpenDuringRun()
    {
        if (QString(QUILLFEN_FAKETOOL).isEmpty())
            QSKIP("no fake tool");
        const QString release = dir().filePath("release");
        const FakeTool tool(dir().path());
        // Has to be written before the start, since the fake tool takes from it that the video run
        // is held until the release file exists.
        tool.control("audio ratio=0.065\nvideo ratio=0.9 hold=" + str(release) + "\n");
        DemuxExePath = MuxExePath = AuthorExePath = QUILLFEN_FAKETOOL;
        Ttask *t = TaskBuilder(dir().filePath("in"), "src")
                       .OutputsIn(dir().filePath("out"))
                       .Steps(TaskBuilder::Demux)
                       .Source(100000)
                       .New();
        // The task enters the list without passing the editor, whose OK would have made the output
        // folder.
        QVERIFY(QDir().mkpath(dir().filePath("out")));
        form->Tasks->Add(t);
        form->RefreshTaskList();
        form->ui->btn_startTasks->click();
        QVERIFY(form->TasksRunning);

        bool endedBehindEditor = false;
        modal->expect<QFileDialog>(Answer::cancel());
        modal->expect<TFormTaskManager>([&](TFormTaskManager *e) {
            // The video run waits for this file; the run can end only while the editor is open.
            makeFile(dir(), "release");
            // qWaitFor keeps processing events while it waits, so the end of the run can be
            // handled inside the editor's modal loop. It gives up after 60 seconds.
            endedBehindEditor = QTest::qWaitFor([&] { return !form->TasksRunning; }, 60000);
            Answer::click("btnCancel")(e);
        });
        form->ui->btn_addVob->click();
        QVERIFY(endedBehindEditor);
        QVERIFY(QFileInfo(QString::fromStdString(t->VideoStreamPath)).size() > 0);
        QCOMPARE(form->Tasks->Count(), 1);
    }

private:
    QTemporaryDir &dir() { return *tmp; }
    // Lives as long as the test object, because the settings file names its files for the whole
    // run, while tmp is replaced for each test.
    QTemporaryDir tools;
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ModalDriver> modal;
    std::unique_ptr<TForm1> form;
};

QUILLFEN_TEST_MAIN(TestTaskCommands)
#include "tst_taskCommands.moc"
