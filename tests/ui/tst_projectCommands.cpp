/*
 * Runs the save and open commands of a real main window through their menu entries and checks the
 * file on disk, the task list, the cursor and the status line afterwards. init() gives each test
 * row a fresh folder and a window with three tasks; run() announces the file dialog to a
 * ModalDriver, triggers the entry and returns what the window showed meanwhile. Triggering blocks
 * until the dialogs are answered, so answers have to be registered first. Errors go to a recorder,
 * except where RealErrorBox brings back the application's own box.
 */
#include "engine/task.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/screenshot.h"
#include "ui/main.h"
#include "ui/projectFile.h"

#include "ui_main.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using Recorders::recordError;
using Recorders::shownErrors;

// A listed task over files in /v named after tag, with chapters and the streams deleted.
TaskBuilder listed(const QString &tag)
{
    return TaskBuilder(QStringLiteral("/v"), tag).Chapters("00:00:00,00:05:00").DeleteStreams();
}

// Every field of every task, one line per task.
QStringList fields(const TAllTask &tasks)
{
    // Turning tasks into text lets QCOMPARE compare lists whose tasks are different objects. A
    // line has twelve parts, six texts and six flags, joined by "|". A field added to a task has
    // to be added here too, or the round-trip tests do not see it.
    QStringList out;
    for (const auto &t : tasks.Items) {
        QStringList f;
        for (const std::string *s : {&t->SourceVobPath, &t->VideoStreamPath, &t->AudioStreamPath,
                                     &t->RemuxedVobPath, &t->DvdFolderPath, &t->Chapters})
            f << QString::fromStdString(*s);
        for (bool on :
             {t->DoDemux, t->DoRemux, t->DoAuthor, t->DeleteSourceVob, t->DeleteStreams, t->DeleteRemuxedVob})
            f << (on ? "1" : "0");
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

// Caption and file column of each row.
QStringList rows(TForm1 &form)
{
    // The texts come from the tree widget and not from Tasks, so a list that was changed but not
    // redrawn is noticed.
    QStringList out;
    QTreeWidget *list = form.ui->ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0) + QLatin1Char(' ') + list->topLevelItem(i)->text(1);
    return out;
}

// While it lives, errors go to the application's real error box instead of the recorder.
struct RealErrorBox
{
    // A null handler makes the application fall back on its own box. The earlier handler is put
    // back by the destructor, so it returns even when a failed check leaves the test early.
    // Copying is barred because a copy would restore it a second time.
    RealErrorBox() : previous(TApplication::SetExceptionHandler(nullptr)) {}
    ~RealErrorBox() { TApplication::SetExceptionHandler(previous); }
    RealErrorBox(const RealErrorBox &) = delete;
    RealErrorBox &operator=(const RealErrorBox &) = delete;
    TApplication::ExceptionHandler previous;
};

// What the window showed while a dialog was open.
struct Busy
{
    // Stays false if the dialog did not open; without it the default cursor and empty status could
    // pass for an observation.
    bool seen = false;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QString status;
};

} // namespace

class TestProjectCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TApplication::SetExceptionHandler(recordError);
        // The tool check of the window's creation may complain; answer and go on.
        MessageBox::SetHandler([](const std::string &, MessageBox::Icon, MessageBox::Buttons) {
            return MessageBox::Result::Ok;
        });
    }
    void init()
    {
        shownErrors().clear();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        window = std::make_unique<TForm1>();
        window->show();
        // The steps are demux, remux and author, in that order, and they decide which file a row
        // shows: the remux-only "b" lists /v/b.m2v, the author-only "c" lists /v/c_remux.vob.
        window->Tasks->Add(listed("a").New());
        window->Tasks->Add(listed("b").Steps(false, true, false).New());
        window->Tasks->Add(listed("c").Steps(false, false, true).New());
        window->RefreshTaskList();
        // A left-over text, so that a command has something to clear: the tests expect an empty
        // status line afterwards.
        window->ui->lab_statusText->setText(QStringLiteral("Demux audio stream"));
    }
    void cleanup()
    {
        window.reset();
        dir.reset();
    }

    void saveWritesTheList_data();
    void saveWritesTheList();
    void openReplacesTheList();
    void restartedProgramOpensWhatWasSaved();
    void everyOutcomeRestoresCursorAndStatus_data();
    void everyOutcomeRestoresCursorAndStatus();
    void dialogsOfferTheirLastFile();
    void errorBoxShowsThePathAsWritten();
    void saveRefusesALineBreak();
    void saveDialogRefusesAMissingFolder();
    void saveWhereTheFolderForbidsNewFiles_data();
    void saveWhereTheFolderForbidsNewFiles();
    void duringARunSaveWorksAndOpenIsUnavailable();

private:
    // Runs a command through its menu entry, answering its file dialog; returns what the window
    // showed while the dialog was open.
    // With confirmOverwrite, the save dialog's question before replacing a file is answered Yes.
    Busy run(QAction *entry, std::function<void(QFileDialog *)> answer,
             Answer::FileDialogState *seen = nullptr, bool confirmOverwrite = false)
    {
        Busy busy;
        ModalDriver modal;
        TForm1 *w = window.get();
        // Runs inside trigger(), while the dialog is open and the command has set its wait cursor
        // and status. The dialog is described before answer(d), which may close it.
        modal.expect<QFileDialog>([&busy, w, answer, seen](QFileDialog *d) {
            busy.seen = true;
            busy.cursor = w->cursor().shape();
            busy.status = w->ui->lab_statusText->text();
            if (seen)
                *seen = Answer::describe(d);
            answer(d);
        });
        // The question comes up after the file dialog, hence second. Announcing it when there is
        // no file to replace would leave it unanswered and fail the check below.
        if (confirmOverwrite)
            modal.expect<QMessageBox>(Answer::press(QMessageBox::Yes));
        entry->trigger();
        // On failure QVERIFY2 executes a bare "return;", which does not compile in a function that
        // returns a Busy. Inside the lambda it does; the failure is recorded and run() still
        // returns to its caller.
        [&] {
            QVERIFY2(modal.allAnswered() && modal.unexpected().isEmpty(),
                     qPrintable(modal.unexpectedSummary()));
        }();
        return busy;
    }
    QAction *save() const { return window->ui->menu_SaveProject; }
    QAction *open() const { return window->ui->menu_OpenProject; }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> window;
};

// The suffix goes to a bare name: "movies" becomes "movies.qfp", while "movies.txt" does not
// become "movies.txt.qfp".
void TestProjectCommands::saveWritesTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // clang-format off
    QTest::newRow("name without extension") << "movies" << "movies.qfp";
    QTest::newRow("with the extension") << "movies.qfp" << "movies.qfp";
    QTest::newRow("another extension is kept") << "movies.txt" << "movies.txt";
    // clang-format on
}

void TestProjectCommands::saveWritesTheList()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Answer::FileDialogState seen;
    const Busy busy = run(save(), Answer::chooseFile(dir->filePath(typed)), &seen);
    QVERIFY(busy.seen);
    QCOMPARE(seen.title, QStringLiteral("Enter the project name"));
    QCOMPARE(seen.nameFilters, QStringList{"Quillfen project (*.qfp)"});
    QCOMPARE(seen.defaultSuffix, QStringLiteral("qfp"));
    QVERIFY(seen.save);
    QVERIFY(seen.overwritePrompt);
    QCOMPARE(busy.cursor, Qt::WaitCursor);
    QCOMPARE(busy.status, QStringLiteral("Project save in progress..."));

    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{written});
    // The expected bytes come from the same ProjectFile code, so this checks that the command
    // writes the current list, not what the format looks like.
    QCOMPARE(readFile(dir->filePath(written)), QByteArray::fromStdString(ProjectFile::Text(*window->Tasks)));
    QCOMPARE(window->Tasks->Count(), 3);
    QVERIFY(shownErrors().empty());
}

void TestProjectCommands::openReplacesTheList()
{
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    TAllTask saved;
    saved.Add(listed("x").Steps(false, false, true).New());
    saved.Add(listed("y").Steps(true, false, false).New());
    ProjectFile::Save(saved, path.toStdString());

    // A row is selected first to give the later checks a meaning: opening has to drop the
    // selection and with it disable the remove button.
    window->ui->ListView1->setCurrentItem(window->RowItem(1));
    Answer::FileDialogState seen;
    const Busy busy = run(open(), Answer::chooseFile(path), &seen);
    QCOMPARE(seen.title, QStringLiteral("Enter the project name"));
    QCOMPARE(seen.nameFilters, QStringList{"Quillfen project (*.qfp)"});
    QCOMPARE(seen.defaultSuffix, QStringLiteral("qfp"));
    QVERIFY(!seen.save);
    QVERIFY(seen.existingFile);
    QCOMPARE(busy.cursor, Qt::WaitCursor);
    QCOMPARE(busy.status, QStringLiteral("Project load in progress..."));

    QCOMPARE(fields(*window->Tasks), fields(saved));
    QCOMPARE(rows(*window), (QStringList{"0 /v/x_remux.vob", "1 /v/y.vob"}));
    QVERIFY(!window->SelectedItem());
    QVERIFY(!window->ui->btn_removeVob->isEnabled());
    QVERIFY(window->ui->btn_startTasks->isEnabled());
    QVERIFY(shownErrors().empty());
}

// Save, quit, start again, open: everything equal.
void TestProjectCommands::restartedProgramOpensWhatWasSaved()
{
    // Harder material for the round trip: letters outside ASCII, an empty chapter list and a
    // changed flag. Row 1 still reads /v/b.m2v afterwards, since a remux-only task lists its video
    // stream and not the source path set here.
    window->Tasks->Items[1]->SourceVobPath = "/vidéo/Été 1.VOB";
    window->Tasks->Items[2]->Chapters.clear();
    window->Tasks->Items[2]->DeleteRemuxedVob = true;
    const QStringList before = fields(*window->Tasks);
    const QString path = dir->filePath(QStringLiteral("movies"));
    run(save(), Answer::chooseFile(path));
    // Destroying the window takes its task list along, so what comes back later can stem only from
    // the file.
    window.reset();

    window = std::make_unique<TForm1>();
    window->show();
    QCOMPARE(window->Tasks->Count(), 0);
    run(open(), Answer::chooseFile(path + ".qfp"));
    QCOMPARE(fields(*window->Tasks), before);
    QCOMPARE(rows(*window), (QStringList{"0 /v/a.vob", "1 /v/b.m2v", "2 /v/c_remux.vob"}));
    QVERIFY(shownErrors().empty());
}

void TestProjectCommands::everyOutcomeRestoresCursorAndStatus_data()
{
    QTest::addColumn<bool>("saving");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("error"); // a text the error box shows; empty for none
    QTest::addColumn<int>("tasksAfter");
    // clang-format off
    QTest::newRow("save cancelled") << true << "cancel" << "" << 3;
    QTest::newRow("save failing part-way") << true << "full disk" << "p.qfp" << 3;
    QTest::newRow("save done") << true << "file" << "" << 3;
    QTest::newRow("open cancelled") << false << "cancel" << "" << 3;
    // A failed open leaves the list empty, not as it was: three tasks before, 0 after. A cancelled
    // one leaves the 3 alone.
    QTest::newRow("open, line 1 not a number") << false << "not a number" << "'three'" << 0;
    QTest::newRow("open, file gone once chosen") << false << "vanished" << "p.qfp" << 0;
    QTest::newRow("open done") << false << "file" << "" << 1;
    // clang-format on
}

void TestProjectCommands::everyOutcomeRestoresCursorAndStatus()
{
    QFETCH(bool, saving);
    QFETCH(QString, outcome);
    QFETCH(QString, error);
    QFETCH(int, tasksAfter);

    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    // One task in the file's own layout: the count 1, a line of 36 underscores, the path, then 19
    // line ends, of which the first closes the path line and the other 18 make empty lines.
    const QByteArray earlier = "1\r\n" + QByteArray(36, '_') + "\r\n/e.VOB" + QByteArray("\r\n").repeated(19);
    writeFile(path, outcome == QLatin1String("not a number") ? QByteArray("three\r\n") : earlier);
    const QStringList tasksBefore = fields(*window->Tasks);

    // Kept outside the answer because the limit must outlast it: the write happens after the
    // dialog has been answered.
    std::unique_ptr<FileSizeLimit> limit;
    std::function<void(QFileDialog *)> answer;
    if (outcome == QLatin1String("cancel"))
        answer = Answer::cancel();
    else if (outcome == QLatin1String("vanished"))
        answer = [path](QFileDialog *d) {
            // The file has to be there while the dialog accepts it and be gone when the command
            // reads it. fileSelected falls between the two, so the removal hangs on that signal
            // and is connected before the file is chosen.
            QObject::connect(d, &QFileDialog::fileSelected, d, [path] { QFile::remove(path); });
            Answer::chooseFile(path)(d);
        };
    else if (outcome == QLatin1String("full disk"))
        answer = [&limit, path](QFileDialog *d) {
            limit = std::make_unique<FileSizeLimit>(8);
            Answer::chooseFile(path)(d);
        };
    else
        answer = Answer::chooseFile(path);
    // The save dialog asks before replacing the file.
    run(saving ? save() : open(), answer, nullptr, saving && outcome != QLatin1String("cancel"));
    limit.reset();

    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(window->ui->lab_statusText->text(), QString());
    if (error.isEmpty()) {
        QVERIFY(shownErrors().empty());
    } else {
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(shownErrors().front()).contains(error),
                 shownErrors().front().c_str());
    }
    QCOMPARE(window->Tasks->Count(), tasksAfter);
    QCOMPARE(window->ui->ListView1->topLevelItemCount(), tasksAfter);
    if (saving || outcome == QLatin1String("cancel"))
        QCOMPARE(fields(*window->Tasks), tasksBefore);
    // A completed save is the one case in which p.qfp gets new content. A cancel, a failed save
    // and a successful open must leave the earlier bytes.
    if (saving && outcome == QLatin1String("file"))
        QCOMPARE(readFile(path), QByteArray::fromStdString(ProjectFile::Text(*window->Tasks)));
    else if (outcome != QLatin1String("not a number") && outcome != QLatin1String("vanished"))
        QCOMPARE(readFile(path), earlier);
    // Hidden files are listed as well, so a helper file left behind by a failed save would be
    // found.
    if (outcome != QLatin1String("vanished"))
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.qfp"});
}

void TestProjectCommands::dialogsOfferTheirLastFile()
{
    const QString saved = dir->filePath(QStringLiteral("saved.qfp"));
    const QString opened = dir->filePath(QStringLiteral("opened.qfp"));
    writeFile(opened, "0\r\n");
    run(save(), Answer::chooseFile(saved));
    run(open(), Answer::chooseFile(opened));

    Answer::FileDialogState seen;
    run(save(), Answer::cancel(), &seen);
    // The open command ran last, yet save offers its own file: the two dialogs remember
    // separately.
    QCOMPARE(seen.fileName, QStringLiteral("saved.qfp"));
    QCOMPARE(QDir(seen.directory), QDir(dir->path()));
    // A cancel keeps the file chosen before.
    run(save(), Answer::cancel(), &seen);
    QCOMPARE(seen.fileName, QStringLiteral("saved.qfp"));
    run(open(), Answer::cancel(), &seen);
    QCOMPARE(seen.fileName, QStringLiteral("opened.qfp"));
}

// The application's own error box: a folder named "<b>bold</b>", a line break and "line" is
// shown as written, not as markup.
void TestProjectCommands::errorBoxShowsThePathAsWritten()
{
    const QString folder = dir->filePath(QStringLiteral("<b>bold</b>\nline"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/p.qfp");
    const RealErrorBox realBox;
    // Declared ahead of the driver and so destroyed after it, since both answers refer to it.
    std::unique_ptr<FileSizeLimit> limit;
    ModalDriver modal;
    modal.expect<QFileDialog>([&limit, path](QFileDialog *d) {
        limit = std::make_unique<FileSizeLimit>(8);
        Answer::chooseFile(path)(d);
    });
    modal.expect<QMessageBox>(Answer::then<QMessageBox>(
        [&limit](QMessageBox *box) {
            limit.reset(); // the write has failed; the screenshot must not
            screenshot(*box, "errorBoxPlainText.png");
        },
        Answer::press(QMessageBox::Ok)));
    save()->trigger();
    QVERIFY2(modal.allAnswered() && modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
    const ModalRecord &box = modal.answered().at(1);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains("\"" + path + "\""), qPrintable(box.text));
    QCOMPARE(box.textFormat, Qt::PlainText);
    // No file was there before, so a write that breaks off must leave nothing at the path.
    QVERIFY(!QFileInfo::exists(path));
}

// A task whose path holds a line break (a name the editor would refuse): Save shows the error
// box and leaves the earlier file as it was.
void TestProjectCommands::saveRefusesALineBreak()
{
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    const QByteArray earlier = "0\r\n";
    writeFile(path, earlier);
    // Items counts from 0, as does the message, so this is the "task 1" looked for below.
    window->Tasks->Items[1]->VideoStreamPath = "/v/two\nlines.m2v";
    // The last argument confirms replacing the file, so the command gets as far as writing and the
    // refusal comes from there.
    run(save(), Answer::chooseFile(path), nullptr, true);
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(shownErrors().front()).contains("video stream path of task 1"),
             shownErrors().front().c_str());
    QCOMPARE(readFile(path), earlier);
    QCOMPARE(window->ui->lab_statusText->text(), QString());
}

// A name in a folder that does not exist: the dialog refuses it and stays open.
void TestProjectCommands::saveDialogRefusesAMissingFolder()
{
    const QString missing = dir->filePath(QStringLiteral("missing"));
    ModalDriver modal;
    // Three answers for two dialogs: the name is entered, the warning about the folder is
    // confirmed, and the file dialog, still open, is met a second time and cancelled.
    modal.expect<QFileDialog>(Answer::typeName(missing + QStringLiteral("/p.qfp")));
    modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
    modal.expect<QFileDialog>(Answer::cancel());
    save()->trigger();
    QVERIFY2(modal.allAnswered() && modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
    QCOMPARE(modal.answered().at(0).widget->parentWidget(), window.get());
    QVERIFY2(modal.answered().at(1).text.startsWith(missing + QLatin1Char('\n')),
             qPrintable(modal.answered().at(1).text));
    QVERIFY2(shownErrors().empty(), shownErrors().front().c_str());
    QVERIFY(!QFileInfo::exists(missing));
    QCOMPARE(window->ui->lab_statusText->text(), QString());
}

void TestProjectCommands::saveWhereTheFolderForbidsNewFiles_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("a writable file there: written in place") << true;
    QTest::newRow("no file yet: refused") << false;
}

// A folder in which the user may not create files, with the project file writable in it.
void TestProjectCommands::saveWhereTheFolderForbidsNewFiles()
{
    QFETCH(bool, fileThere);
    const QString folder = dir->filePath(QStringLiteral("locked"));
    const QString path = folder + QStringLiteral("/p.qfp");
    QVERIFY(QDir().mkpath(folder));
    if (fileThere)
        writeFile(path, "0\r\n");
    // Kept for restoring the folder: without write permission its entries could not be deleted
    // along with the temporary folder.
    const QFile::Permissions open = QFile::permissions(folder);
    QVERIFY(QFile::setPermissions(folder, open & ~(QFile::WriteOwner | QFile::WriteUser)));
    {
        const PermissionBitsBind bind;
        run(save(), Answer::chooseFile(path), nullptr, fileThere);
    }
    // Put back before the checks, because a failed check returns from the test at once.
    QVERIFY(QFile::setPermissions(folder, open));

    // The file that was there is overwritten in place, since putting a new one in its stead would
    // mean creating an entry in the folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             fileThere ? QStringList{"p.qfp"} : QStringList{});
    if (fileThere) {
        QVERIFY2(shownErrors().empty(), shownErrors().front().c_str());
        QCOMPARE(readFile(path), QByteArray::fromStdString(ProjectFile::Text(*window->Tasks)));
    } else {
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(shownErrors().front()).contains(path), shownErrors().front().c_str());
    }
}

void TestProjectCommands::duringARunSaveWorksAndOpenIsUnavailable()
{
    // Setting the flag by hand gives the state of a run without starting a tool; UpdateButtons()
    // carries it over to the menu entries.
    window->TasksRunning = true;
    window->UpdateButtons();
    QVERIFY(!open()->isEnabled());
    QVERIFY(save()->isEnabled());

    // No dialog is announced to this driver. Triggering a disabled action does nothing, so both of
    // its counts must stay at 0.
    ModalDriver none;
    open()->trigger();
    QCOMPARE(none.answered().size() + none.unexpected().size(), 0);
    QCOMPARE(window->Tasks->Count(), 3);

    const QString path = dir->filePath(QStringLiteral("running.qfp"));
    run(save(), Answer::chooseFile(path));
    QCOMPARE(readFile(path), QByteArray::fromStdString(ProjectFile::Text(*window->Tasks)));
    QCOMPARE(window->ui->lab_statusText->text(), QString());

    window->TasksRunning = false;
    window->UpdateButtons();
    QVERIFY(open()->isEnabled());
}

QTEST_MAIN(TestProjectCommands)
#include "tst_projectCommands.moc"
