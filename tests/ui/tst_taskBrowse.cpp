/*
 * Presses the Browse buttons of the task editor and checks what a choice does to the five path
 * edits, the chapter list and the task behind them. A test first queues its answers with the
 * ModalDriver and then clicks, because the click comes back only after the dialogs have been
 * answered. A choice fills its own edit and, depending on the button, the edits further down the
 * chain; a file picked as input can also bring in chapters from a CellTimes.txt beside it. What
 * the chooser looked like is recorded while it is open and compared afterwards. After each test,
 * cleanup checks that no dialog came up unexpectedly and that no queued answer was left over.
 */
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/taskfixture.h"
#include "support/gui/testmain.h"
#include "ui/BrowseDialog.h"
#include "ui/taskDialog.h"

#include "ui_BrowseDialog.h"
#include "ui_taskDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TaskFixture;
using Recorders::shownErrors;

namespace {

// The filter lists are compared whole with those of the chooser, so their wording, letter case and
// order all count.
const QStringList sourceFilter{"Fichiers Mpeg2 DVD (*.VOB)", "Fichiers Mpeg2 (*.mpg)",
                               "Fichiers Mpeg2 (*.mpeg)", "video stream (*.mpv)", "video stream (*.m2v)"};
const QStringList videoFilter{"video stream file (*.m2v)", "video stream file (*.mpv)"};
const QStringList audioFilter{"audio stream file (*.ac3)", "audio stream file (*.mp2)"};
const QStringList vobFilter{"video file (*.VOB)"};

// The five edits, in chain order.
QStringList edits(const TFormTaskManager &e)
{
    return {e.ui->txt_origVOBfilePath->text(), e.ui->txt_m2vFilePath->text(), e.ui->txt_ac3FilePath->text(),
            e.ui->txt_VOBFilePath->text(), e.ui->txt_DVDfolderPath->text()};
}

// Puts the same marker into all five edits, so that a later comparison shows which of them a
// choice has left alone.
void fillEdits(TFormTaskManager &e, const QString &text)
{
    for (QLineEdit *edit : {e.ui->txt_origVOBfilePath, e.ui->txt_m2vFilePath, e.ui->txt_ac3FilePath,
                            e.ui->txt_VOBFilePath, e.ui->txt_DVDfolderPath})
        edit->setText(text);
}

} // namespace

// Each test gets a fresh editor on a default task. In that state Demux is on, which the tests that
// expect a save chooser for the video stream rely on without setting it.
class TestTaskBrowse : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row. The recorded errors are shared between tests and
    // have to be emptied, or the count in unreadableCellTimes would include older ones.
    void init()
    {
        shownErrors().clear();
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        modal = std::make_unique<ModalDriver>();
        // Assigned in place and before the editor is built, as the editor works on this object
        // through the pointer it is given.
        task = Ttask();
        editor = std::make_unique<TFormTaskManager>(nullptr, &task);
        editor->show();
    }
    void cleanup()
    {
        // Checked here so that it holds for all tests: a dialog that a test did not announce fails
        // it, which is how tests without an expected message box prove that none appeared.
        QVERIFY2(modal->unexpected().isEmpty(), qPrintable(modal->unexpectedSummary()));
        // An answer still queued means that an expected dialog never opened.
        QVERIFY(modal->allAnswered());
        editor.reset();
        modal.reset();
    }

    // A program stream picked as the source sets up the whole chain.
    void sourceProgramStream_data()
    {
        // The extension picks the stream types: VOB gives m2v and ac3, MPEG and mpg give mpv and
        // mp2. Its letter case does not matter, while the base name keeps its letters, so
        // Clip.MPEG leads to Clip.mpv.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("remuxed");
        QTest::newRow("VOB") << "VTS_01_1.VOB"
                             << "VTS_01_1.m2v"
                             << "VTS_01_1.ac3"
                             << "remuxedVTS_01_1.VOB";
        QTest::newRow("MPEG, letters kept") << "Clip.MPEG"
                                            << "Clip.mpv"
                                            << "Clip.mp2"
                                            << "remuxedClip.VOB";
        QTest::newRow("mpg") << "clip.mpg"
                             << "clip.mpv"
                             << "clip.mp2"
                             << "remuxedclip.VOB";
        QTest::newRow("vob in lower case") << "a.vob"
                                           << "a.m2v"
                                           << "a.ac3"
                                           << "remuxeda.VOB";
    }
    void sourceProgramStream()
    {
        QFETCH(QString, name);
        const QString source = makeFile(dir(), "movies/" + name);
        // Plain counts become times at 25 to the second: 7500 / 25 = 300 s, which is 00:05:00.
        makeFile(dir(), "movies/CellTimes.txt", "0\n7500\n");
        // Filled when the chooser opens, before the answer picks a file, so it shows what the user
        // would be offered. It has to outlive the click.
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(source, &seen));
        editor->ui->btn_BrowseForOriginalVOB->click();
        const QString folder = dir().filePath("movies");
        QFETCH(QString, video);
        QFETCH(QString, audio);
        QFETCH(QString, remuxed);
        QCOMPARE(edits(*editor), (QStringList{source, folder + "/" + video, folder + "/" + audio,
                                              folder + "/" + remuxed, folder}));
        // The list shows one chapter per line, while the task holds the same chapters separated by
        // commas. The import reaches the task straight away, without the editor being confirmed.
        QCOMPARE(editor->ui->edt_chapterList->toPlainText(), QStringLiteral("00:00:00\n00:05:00"));
        QCOMPARE(task.Chapters, std::string("00:00:00,00:05:00"));
        QVERIFY(editor->ui->chb_Demux->isChecked());
        // The chooser as it was shown.
        QCOMPARE(seen.title, msg(msg_openVideoSource));
        QCOMPARE(seen.nameFilters, sourceFilter);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("VOB"));
        QVERIFY(!seen.save);
        QVERIFY(seen.existingFile);
    }

    // The filters are kept as they are written; like the platform's own chooser, the list
    // matches them without regard to letter case, so a.vob shows under "*.VOB".
    void filterIgnoresLetterCase()
    {
        makeFile(dir(), "f/a.vob");
        makeFile(dir(), "f/b.VOB");
        makeFile(dir(), "f/c.txt");
        QStringList listed;
        // Looks into the file model of the open chooser instead of picking a file. The captured
        // list is filled during the click below and compared once the chooser has closed.
        modal->expect<QFileDialog>([&](QFileDialog *d) {
            d->setDirectory(dir().filePath("f"));
            auto *model = d->findChild<QFileSystemModel *>();
            const QModelIndex folder = model ? model->index(dir().filePath("f")) : QModelIndex();
            // QFileSystemModel reads folders in the background, so the rows arrive some time after
            // setDirectory. The result of the wait is ignored because a timeout, like a missing
            // model, shows up as a wrong list in the final comparison.
            if (model)
                (void)QTest::qWaitFor([&] { return model->rowCount(folder) >= 2; }, 30000);
            for (int i = 0; model && i < model->rowCount(folder); ++i) {
                const QModelIndex item = model->index(i, 0, folder);
                // The model may hide names that do not match or show them disabled; counting
                // enabled rows covers both.
                if (item.flags() & Qt::ItemIsEnabled)
                    listed << item.data().toString();
            }
            listed.sort();
            // Closes the chooser without a choice, which lets the click return.
            d->reject();
        });
        editor->ui->btn_BrowseForOriginalVOB->click();
        QCOMPARE(listed, (QStringList{"a.vob", "b.VOB"}));
    }

    // Any other file is taken as an elementary video stream: the task starts at Remux.
    void sourceElementaryStream()
    {
        const QString stream = makeFile(dir(), "movies/movie.m2v");
        makeFile(dir(), "movies/movie.mp2");
        makeFile(dir(), "movies/CellTimes.txt", "00:01:00\n");
        // The stream goes into the video edit, so the text in the source edit has to survive, and
        // the chooser offers it as the file name.
        editor->ui->txt_origVOBfilePath->setText("typed before");
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(stream, &seen));
        editor->ui->btn_BrowseForOriginalVOB->click();
        QCOMPARE(seen.fileName, QStringLiteral("typed before"));
        const QString folder = dir().filePath("movies");
        QCOMPARE(edits(*editor), (QStringList{"typed before", stream, folder + "/movie.mp2",
                                              folder + "/remuxedmovie.VOB", folder}));
        // Picking a stream switches Demux off by itself and hides the source controls. isHidden()
        // tells whether a widget was hidden explicitly, whatever the state of its parents.
        QVERIFY(!editor->ui->chb_Demux->isChecked());
        QVERIFY(editor->ui->Panel_source->isHidden());
        QVERIFY(editor->ui->ImDemuxArrow->isHidden());
        QCOMPARE(task.Chapters, std::string("00:01:00"));
    }

    // The audio file that SetPathsFromStream looks for beside the stream.
    void audioBesideStream_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("audio");
        // With both files present ac3 wins over mp2. If neither is there the audio edit gets the
        // folder alone, and a folder called movie.ac3 does not count as a file.
        QTest::newRow("both") << QStringList{"movie.ac3", "movie.mp2"} << "movie.ac3";
        QTest::newRow("mp2 only") << QStringList{"movie.mp2"} << "movie.mp2";
        QTest::newRow("neither: the bare folder") << QStringList{} << "";
        QTest::newRow("a folder named like it") << QStringList{"movie.ac3/"} << "";
    }
    void audioBesideStream()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, audio);
        for (const QString &p : present) {
            if (p.endsWith('/'))
                QVERIFY(QDir(dir().path()).mkpath("movies/" + p));
            else
                makeFile(dir(), "movies/" + p);
        }
        const QString folder = dir().filePath("movies");
        // In the row without any files nothing has created the folder yet.
        QVERIFY(QDir().mkpath(folder));
        editor->ui->chb_Demux->setChecked(false);
        // Called directly, without a chooser. movie.m2v itself is never created, so the paths are
        // built from its name, and only the audio file is looked up on disk.
        editor->SetPathsFromStream(str(folder + "/movie.m2v"));
        QCOMPARE(editor->ui->txt_ac3FilePath->text(), audio.isEmpty() ? folder : folder + "/" + audio);
        QVERIFY(editor->ui->txt_origVOBfilePath->text().isEmpty());
        QVERIFY(!editor->ui->chb_Demux->isChecked());
        QVERIFY(editor->ui->chb_remux->isChecked());
    }

    // Demux on: the streams are destinations.
    void videoDestination_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("initialName");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("audio");
        // An empty edit makes the chooser offer VTS_01_1.m2v, a filled one its own file name. The
        // audio type follows the picked extension: m2v in any letter case gives ac3 and mpv gives
        // mp2, with the new extension in small letters.
        QTest::newRow("empty edit, m2v") << ""
                                         << "VTS_01_1.m2v"
                                         << "movie.m2v"
                                         << "movie.ac3";
        QTest::newRow("edit text offered") << "old.m2v"
                                           << "old.m2v"
                                           << "MOVIE.M2V"
                                           << "MOVIE.ac3";
        QTest::newRow("mpv gives mp2") << ""
                                       << "VTS_01_1.m2v"
                                       << "movie.mpv"
                                       << "movie.mp2";
    }
    void videoDestination()
    {
        QFETCH(QString, edit);
        QFETCH(QString, initialName);
        QFETCH(QString, picked);
        QFETCH(QString, audio);
        const QString folder = dir().filePath("out");
        QVERIFY(QDir().mkpath(folder));
        makeFile(dir(), "out/CellTimes.txt", "00:01:00\n"); // not imported for a destination
        // The source edit must still hold this marker at the end, since a destination changes the
        // edits after it in the chain and not the one before.
        fillEdits(*editor, "x");
        editor->ui->txt_m2vFilePath->setText(edit.isEmpty() ? QString() : folder + "/" + edit);
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(folder + "/" + picked, &seen));
        editor->ui->btn_BrowseForVideoStream->click();
        QVERIFY(seen.save);
        // The chooser does not ask about overwriting.
        QVERIFY(!seen.overwritePrompt);
        QCOMPARE(seen.fileName, initialName);
        QCOMPARE(seen.title, msg(msg_selectStreamDest));
        QCOMPARE(seen.nameFilters, videoFilter);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("m2v"));
        // The part before the first dot: MOVIE.M2V gives MOVIE, and so remuxedMOVIE.VOB.
        const QString base = picked.section('.', 0, 0);
        QCOMPARE(edits(*editor), (QStringList{"x", folder + "/" + picked, folder + "/" + audio,
                                              folder + "/remuxed" + base + ".VOB", folder}));
        QVERIFY(editor->ui->edt_chapterList->toPlainText().isEmpty());
        QVERIFY(task.Chapters.empty());
    }

    // No message box is queued, so an overwrite question would fail the test in cleanup. Reading
    // the file back shows that choosing a destination does not touch its content.
    void saveChooserAsksNothingForExistingFile()
    {
        const QString existing = makeFile(dir(), "v.m2v", "keep");
        modal->expect<QFileDialog>(Answer::chooseFile(existing));
        editor->ui->btn_BrowseForVideoStream->click();
        QCOMPARE(editor->ui->txt_m2vFilePath->text(), existing);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("keep"));
    }

    void saveChooserAddsDefaultExtension()
    {
        QVERIFY(QDir().mkpath(dir().filePath("out")));
        // The folder is set first because the typed name has no path; the m2v at the end comes
        // from the chooser's default suffix.
        modal->expect<QFileDialog>([this](QFileDialog *d) {
            d->setDirectory(dir().filePath("out"));
            Answer::typeName("newname")(d);
        });
        editor->ui->btn_BrowseForVideoStream->click();
        QCOMPARE(editor->ui->txt_m2vFilePath->text(), dir().filePath("out/newname.m2v"));
    }

    // A name in a folder that does not exist is refused by the save chooser, which stays open.
    // The refusal names the folder as written.
    void saveChooserNeedsExistingFolder()
    {
        // The markup in the name would vanish if the message were shown as rich text. With plain
        // text the path appears exactly as it was typed.
        const QString missing = dir().filePath("<b>missing</b>");
        // Three answers for one click: the name is entered, the refusal is confirmed, and the
        // chooser, which is still open, is then cancelled. That is why the edit keeps its old
        // text.
        modal->expect<QFileDialog>(Answer::typeName(missing + "/v.m2v"));
        modal->expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        modal->expect<QFileDialog>(Answer::cancel());
        editor->ui->txt_m2vFilePath->setText("before");
        editor->ui->btn_BrowseForVideoStream->click();
        QCOMPARE(editor->ui->txt_m2vFilePath->text(), QStringLiteral("before"));
        // Answered dialogs are kept in order: 0 is the chooser, 1 the refusal.
        const ModalRecord &refusal = modal->answered().at(1);
        QVERIFY2(refusal.text.startsWith(missing + "\n"), qPrintable(refusal.text));
        QCOMPARE(refusal.textFormat, Qt::PlainText);
    }

    // Demux off: the video stream is the task's first input.
    void videoInput()
    {
        const QString stream = makeFile(dir(), "in/movie.m2v");
        makeFile(dir(), "in/movie.ac3");
        // 1500 / 25 = 60 s, so the chapter reads 00:01:00. Unlike a destination, an input does
        // import the chapters.
        makeFile(dir(), "in/CellTimes.txt", "1500\n");
        editor->ui->chb_Demux->setChecked(false);
        editor->ui->txt_origVOBfilePath->setText("src");
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(stream, &seen));
        editor->ui->btn_BrowseForVideoStream->click();
        QVERIFY(!seen.save);
        QVERIFY(seen.existingFile);
        QCOMPARE(seen.title, msg(msg_openStreamSource));
        QCOMPARE(seen.nameFilters, videoFilter);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("m2v"));
        const QString folder = dir().filePath("in");
        QCOMPARE(edits(*editor),
                 (QStringList{"src", stream, folder + "/movie.ac3", folder + "/remuxedmovie.VOB", folder}));
        QCOMPARE(task.Chapters, std::string("00:01:00"));
    }

    // The open chooser offers the name it holds from its last use when the edit is empty.
    void openChooserKeepsLastName()
    {
        const QString stream = makeFile(dir(), "in/movie.m2v");
        const QString audio = makeFile(dir(), "in/other.ac3");
        editor->ui->chb_Demux->setChecked(false);
        modal->expect<QFileDialog>(Answer::chooseFile(stream));
        editor->ui->btn_BrowseForVideoStream->click();
        // The first choice has filled this edit too, and the name held from the last use is
        // offered only when the edit is empty.
        editor->ui->txt_ac3FilePath->clear();
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(audio, &seen));
        editor->ui->btn_BrowseForAudioStream->click();
        // The video and audio buttons share the held name, so the audio chooser offers the video
        // file, although its filters and suffix are already those for audio.
        QCOMPARE(seen.fileName, QStringLiteral("movie.m2v"));
        QCOMPARE(seen.directory, dir().filePath("in"));
        QCOMPARE(seen.title, msg(msg_openStreamSource));
        QCOMPARE(seen.nameFilters, audioFilter);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("ac3"));
        QCOMPARE(editor->ui->txt_ac3FilePath->text(), audio);
    }

    // The audio choice stays in its own edit in both modes. The other four keep their marker and
    // the CellTimes.txt beside the file is not imported, even when the audio is an input.
    void audioChooser_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::newRow("Demux on: destination") << true;
        QTest::newRow("Demux off: input") << false;
    }
    void audioChooser()
    {
        QFETCH(bool, demux);
        const QString audio = makeFile(dir(), "a/sound.mp2");
        makeFile(dir(), "a/CellTimes.txt", "00:01:00\n");
        editor->ui->chb_Demux->setChecked(demux);
        fillEdits(*editor, "x");
        editor->ui->txt_ac3FilePath->clear();
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(audio, &seen));
        editor->ui->btn_BrowseForAudioStream->click();
        QCOMPARE(seen.save, demux);
        QCOMPARE(seen.title, msg(demux ? msg_selectStreamDest : msg_openStreamSource));
        // The offered default name is checked for the destination alone.
        if (demux)
            QCOMPARE(seen.fileName, QStringLiteral("VTS_01_1.ac3"));
        QCOMPARE(edits(*editor), (QStringList{"x", "x", audio, "x", "x"}));
        QVERIFY(task.Chapters.empty());
    }

    // Remux on: the remuxed VOB is a destination, with a warning when it is the source itself.
    void remuxedDestination_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("answer"); // 0: no warning
        QTest::addColumn<bool>("filled");
        // Names are compared with regard to letter case, so R.vob beside r.VOB brings no warning.
        // Neither file exists in the test, so the paths alone decide.
        QTest::newRow("other name") << "src.VOB" << 0 << true;
        QTest::newRow("same name, No") << "r.VOB" << int(QMessageBox::No) << false;
        QTest::newRow("same name, Yes") << "r.VOB" << int(QMessageBox::Yes) << true;
        QTest::newRow("other letter case") << "R.vob" << 0 << true;
    }
    void remuxedDestination()
    {
        QFETCH(QString, source);
        QFETCH(int, answer);
        QFETCH(bool, filled);
        const QString folder = dir().filePath("rx");
        QVERIFY(QDir().mkpath(folder));
        makeFile(dir(), "rx/CellTimes.txt", "00:01:00\n");
        editor->ui->txt_origVOBfilePath->setText(folder + "/" + source);
        editor->ui->txt_VOBFilePath->clear();
        editor->ui->txt_DVDfolderPath->setText("dvd before");
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(folder + "/r.VOB", &seen));
        // The box is queued just for the rows that expect one. In the others a warning would be
        // caught in cleanup as an unexpected dialog.
        if (answer)
            modal->expect<QMessageBox>(Answer::press(QMessageBox::StandardButton(answer)));
        editor->ui->btn_BrowseForVob->click();
        QVERIFY(seen.save);
        QCOMPARE(seen.fileName, QStringLiteral("VTS_01_1.VOB"));
        QCOMPARE(seen.title, msg(msg_selectRemuxedDest));
        QCOMPARE(seen.nameFilters, vobFilter);
        QCOMPARE(seen.defaultSuffix, QStringLiteral("VOB"));
        if (answer) {
            QCOMPARE(modal->boxTexts(), QStringList{msg(msg_remuxedSameNameWarning)});
            QCOMPARE(modal->answered().at(1).buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(modal->answered().at(1).icon, QMessageBox::Warning);
        }
        // No leaves both the remuxed edit and the DVD folder as they were; Yes accepts the path in
        // spite of the warning and sets the folder to match.
        QCOMPARE(editor->ui->txt_VOBFilePath->text(), filled ? folder + "/r.VOB" : QString());
        QCOMPARE(editor->ui->txt_DVDfolderPath->text(), filled ? folder : QStringLiteral("dvd before"));
        QVERIFY(task.Chapters.empty());
    }

    // Remux off: the remuxed VOB is the author step's input.
    void remuxedInput()
    {
        const QString vob = makeFile(dir(), "rx/r.VOB");
        makeFile(dir(), "rx/CellTimes.txt", "00:02:00\n");
        // With Remux off the same button opens an existing file, and its folder becomes the DVD
        // folder. The three edits before it in the chain keep their marker.
        editor->ui->chb_remux->setChecked(false);
        editor->ui->chb_Demux->setChecked(false);
        editor->ui->chb_author->setChecked(true);
        fillEdits(*editor, "x");
        Answer::FileDialogState seen;
        modal->expect<QFileDialog>(Answer::chooseFile(vob, &seen));
        editor->ui->btn_BrowseForVob->click();
        QVERIFY(!seen.save);
        // The marker is offered as the file name although it is not a path to any file.
        QCOMPARE(seen.fileName, QStringLiteral("x"));
        QCOMPARE(seen.title, msg(msg_openVideoSource));
        QCOMPARE(seen.nameFilters, vobFilter);
        QCOMPARE(edits(*editor), (QStringList{"x", "x", "x", vob, dir().filePath("rx")}));
        QCOMPARE(task.Chapters, std::string("00:02:00"));
        QCOMPARE(editor->ui->edt_chapterList->toPlainText(), QStringLiteral("00:02:00"));
    }

    // Both start states are combined with pick and cancel. An empty start must stay empty in the
    // dialog too, and a cancel has to bring back exactly the text that was there.
    void dvdFolder_data()
    {
        QTest::addColumn<bool>("startGiven");
        QTest::addColumn<bool>("pick");
        QTest::newRow("empty edit, pick") << false << true;
        QTest::newRow("empty edit, cancel") << false << false;
        QTest::newRow("start folder, pick") << true << true;
        QTest::newRow("start folder, cancel") << true << false;
    }
    void dvdFolder()
    {
        QFETCH(bool, startGiven);
        QFETCH(bool, pick);
        QVERIFY(QDir(dir().path()).mkpath("start"));
        QVERIFY(QDir(dir().path()).mkpath("target"));
        makeFile(dir(), "target/CellTimes.txt", "00:01:00\n");
        fillEdits(*editor, "x");
        const QString start = startGiven ? dir().filePath("start") : QString();
        editor->ui->txt_DVDfolderPath->setText(start);
        QString title, status, selected;
        // Title, status and selection are read before the answer is given, because choosing a
        // folder may change them.
        modal->expect<TBrowseDialogWindow>([&](TBrowseDialogWindow *w) {
            title = w->ui->lab_title->text();
            status = w->ui->lab_status->text();
            selected = w->SelectedFolder();
            if (pick)
                Answer::chooseFolder(dir().filePath("target"))(w);
            else
                Answer::click("btnCancel")(w);
        });
        editor->ui->btn_BrowseForDVD->click();
        QCOMPARE(title, msg(msg_selectDvdFolder));
        QCOMPARE(status, start);
        QCOMPARE(selected, start);
        QCOMPARE(edits(*editor), (QStringList{"x", "x", "x", "x", pick ? dir().filePath("target") : start}));
        // The target holds a CellTimes.txt, but choosing the DVD folder does not import it.
        QVERIFY(task.Chapters.empty());
    }

    // Cancel in any chooser changes nothing.
    void cancelChangesNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        // Both modes are needed because the Demux and Remux switches decide whether the stream and
        // VOB buttons open a save or an open chooser. Four buttons in two modes give eight rows.
        for (bool on : {true, false}) {
            const char *mode = on ? "on" : "off";
            QTest::addRow("source, steps %s", mode) << "btn_BrowseForOriginalVOB" << on << on;
            QTest::addRow("video, steps %s", mode) << "btn_BrowseForVideoStream" << on << on;
            QTest::addRow("audio, steps %s", mode) << "btn_BrowseForAudioStream" << on << on;
            QTest::addRow("remuxed, steps %s", mode) << "btn_BrowseForVob" << on << on;
        }
    }
    void cancelChangesNothing()
    {
        QFETCH(QString, button);
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        editor->ui->chb_Demux->setChecked(demux);
        editor->ui->chb_remux->setChecked(remux);
        editor->ui->chb_author->setChecked(true);
        fillEdits(*editor, "x");
        editor->ui->edt_chapterList->setPlainText("00:01:00");
        modal->expect<QFileDialog>(Answer::cancel());
        // The button is found by its object name, so the names in the rows have to match those in
        // the form.
        editor->findChild<QPushButton *>(button)->click();
        QCOMPARE(edits(*editor), QStringList(5, "x"));
        QCOMPARE(editor->ui->chb_Demux->isChecked(), demux);
        QCOMPARE(editor->ui->edt_chapterList->toPlainText(), QStringLiteral("00:01:00"));
    }

    // A CellTimes.txt that exists but cannot be read, or is too large for a chapter file: the
    // general error box names it; the edits filled before the import keep their texts.
    void unreadableCellTimes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unreadable") << "unreadable";
        QTest::newRow("too large") << "too large";
    }
    void unreadableCellTimes()
    {
        QFETCH(QString, kind);
        const QString source = makeFile(dir(), "m/a.VOB");
        // Skipped before an answer is queued, as cleanup would otherwise report it as left over.
        if (!makeBadChapterFile(dir(), "m/CellTimes.txt", kind))
            QSKIP("needs /proc");
        modal->expect<QFileDialog>(Answer::chooseFile(source));
        // The list and the task get different contents, so the checks below show for each of them
        // that the failed import left it alone.
        editor->ui->edt_chapterList->setPlainText("kept");
        task.Chapters = "00:01:00";
        editor->ui->btn_BrowseForOriginalVOB->click();
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(shownErrors().front()).contains(dir().filePath("m/CellTimes.txt")),
                 shownErrors().front().c_str());
        // The paths are filled in before the chapters are read, so the failure does not take them
        // back.
        QCOMPARE(editor->ui->txt_origVOBfilePath->text(), source);
        QCOMPARE(editor->ui->txt_DVDfolderPath->text(), dir().filePath("m"));
        QCOMPARE(editor->ui->edt_chapterList->toPlainText(), QStringLiteral("kept"));
        QCOMPARE(task.Chapters, std::string("00:01:00"));
        QVERIFY(editor->isVisible());
    }

private:
    QTemporaryDir &dir() { return *tmp; }
    std::unique_ptr<QTemporaryDir> tmp;
    std::unique_ptr<ModalDriver> modal;
    // Declared before the editor, which points to it: members are destroyed in reverse order, so
    // the editor goes first.
    Ttask task;
    std::unique_ptr<TFormTaskManager> editor;
};

QUILLFEN_TEST_MAIN(TestTaskBrowse)
#include "tst_taskBrowse.moc"
