/*
 * Builds the task editor over a task local to the test and checks its step switches, panels,
 * delete boxes, chapter list, choosers and OK button. The constructor brings the task's switches
 * and paths into the controls, and showing the editor fills in the chapters, so a test sets the
 * task first and shows the editor where that matters. It then clicks a control or calls a handler
 * directly, and compares the controls, the boxes that opened and the task. Answers for a
 * ModalDriver are queued before the action that needs them. The video standard and the recorded
 * errors are global, so init resets them before each test.
 */
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/errors.h"
#include "platform/formatsettings.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/taskfixture.h"
#include "support/gui/testmain.h"
#include "ui/chapters.h"
#include "ui/taskDialog.h"

#include "ui_taskDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace TaskFixture;
using Recorders::shownErrors;

namespace {

// The order of the fields matters twice: visibleState fills them by position, and switchStates
// prints them as six digits in the same order.
struct Visible
{
    bool source, streams, remuxed, folderAndChapter, deleteStreamsEnabled, deleteVobEnabled;
};

Visible visibleState(const TFormTaskManager &e)
{
    // isHidden gives a widget's own state even while the editor has not been shown, when isVisible
    // would be false for each panel. The folder panel answers here for the chapter panel too;
    // verifyArrows checks that one.
    return {!e.ui->Panel_source->isHidden(),      !e.ui->Panel_streams->isHidden(),
            !e.ui->Panel_remuxed->isHidden(),     !e.ui->Panel_folder->isHidden(),
            e.ui->chb_deleteStreams->isEnabled(), e.ui->chb_deleteVob->isEnabled()};
}

// The arrows go with their switches: each down arrow with its step, the chapter arrow and
// the chapter panel with Author.
void verifyArrows(const TFormTaskManager &e)
{
    // A failing QCOMPARE leaves only this helper: the test is marked as failed, but the caller
    // runs on.
    QCOMPARE(!e.ui->ImDemuxArrow->isHidden(), e.ui->chb_Demux->isChecked());
    QCOMPARE(!e.ui->ImRemuxArrow->isHidden(), e.ui->chb_remux->isChecked());
    QCOMPARE(!e.ui->ImAuthorArrow->isHidden(), e.ui->chb_author->isChecked());
    QCOMPARE(!e.ui->ImChapterArrow->isHidden(), e.ui->chb_author->isChecked());
    QCOMPARE(!e.ui->Panel_chapter->isHidden(), e.ui->chb_author->isChecked());
}

} // namespace

class TestTaskDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        shownErrors().clear();
        // Set again for each test, because importUsesStandardOfTheMoment switches to NTSC and
        // would leave it so if it stopped early. The frame numbers in the chapter tests are worked
        // out for PAL.
        VideoStandard = "PAL";
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
    }

    // Captions and hints of the controls, by name.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        struct Row
        {
            const char *name, *caption, *hint;
        };
        // The texts are compared character for character, blanks and spelling included, so a
        // change to a caption or hint in the form has to be made here as well. The name doubles as
        // the tag of the test row.
        const Row rows[] = {
            {"Label4", "Source VOB file :", ""},
            {"chb_deleteOrigVob", "Delete this VOB file, after use.",
             "If checked, once it has been demuxed, it will be deleted !"},
            {"btn_BrowseForOriginalVOB", "Browse...", "To locate the source file in your machine"},
            {"chb_Demux", "Demux", ""},
            {"Label1", "(temporary) Demuxed streams files (video= .m2v file and audio = .ac3 file) :", ""},
            {"btn_BrowseForVideoStream", "Browse...", ""},
            {"btn_BrowseForAudioStream", "Browse...", ""},
            {"chb_deleteStreams", "Delete both files, after use.",
             "If checked, once they has been remuxed to one unique VOB file, they will be deleted !"},
            {"chb_remux", "Remux", ""},
            {"Label3", "(temporary) Remuxed VOB file :", ""},
            {"chb_deleteVob", "Delete this VOB file, after use.",
             "If checked, once the DVD folder (VIDEO_TS) has been created with appropriate content (IFO and "
             "VOB), this "
             "old VOB will be deleted !"},
            {"btn_BrowseForVob", "Browse...", "To search a destination for this temporary VOB file"},
            {"chb_author", "Author", ""},
            {"Label5",
             "Destination for the resulting DVD folder (will contains later a VIDEO_TS subfolder) :", ""},
            {"btn_BrowseForDVD", "Browse...", ""},
            {"Label2", "Chapters", ""},
            {"btn_ImportChapter", "Import...", ""},
            {"edt_chapterList", "",
             "Enter chapters location expressed in the form  hh:mm:ss (ex: 00:05:00). One location per "
             "line."},
            {"btnCancel", "Cancel", ""},
            {"btnOK", "OK", ""},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << r.name << r.caption << r.hint;
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        // Looked up by object name, so renaming a control in the form fails its row here.
        QWidget *w = editor.findChild<QWidget *>(name);
        QVERIFY(w);
        // Stays empty for a control that is neither label nor button, such as edt_chapterList,
        // whose row therefore expects an empty caption.
        QString text;
        if (auto *label = qobject_cast<QLabel *>(w))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            text = button->text();
        QCOMPARE(text, caption);
        QCOMPARE(w->toolTip(), hint);
        // A QPushButton in a dialog is autoDefault unless told otherwise, and Enter in an edit
        // would then press it. Check boxes are no QPushButton and pass by; keyboard() tries the
        // effect.
        if (auto *button = qobject_cast<QPushButton *>(w))
            QVERIFY(!button->isDefault() && !button->autoDefault());
    }

    // The eight combinations of step switches, as a task brings them to the editor.
    void switchStates_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<bool>("authorAfter");
        QTest::addColumn<QString>(
            "shown"); // source, streams, remuxed, folder: 1 shown; then the two delete boxes
        // A panel between two steps shows when either neighbour is on: streams with Demux or
        // Remux, remuxed with Remux or Author. The source goes with Demux, the folder with Author.
        // Deleting the streams is enabled with Remux, deleting the remuxed VOB with Author.
        QTest::newRow("none") << false << false << false << false << "0000 00";
        QTest::newRow("Demux") << true << false << false << false << "1100 00";
        // "0110 10" reads: source hidden, streams and remuxed shown, folder hidden; the streams'
        // delete box enabled, the remuxed VOB's disabled.
        QTest::newRow("Remux") << false << true << false << false << "0110 10";
        QTest::newRow("Author") << false << false << true << true << "0011 01";
        QTest::newRow("Demux, Remux") << true << true << false << false << "1110 10";
        QTest::newRow("Remux, Author") << false << true << true << true << "0111 11";
        QTest::newRow("all three") << true << true << true << true << "1111 11";
        // Without Remux nothing links Demux to Author, so the editor opens with Author unticked
        // and looks the same as for Demux alone.
        QTest::newRow("Demux, Author opens as Demux") << true << false << true << false << "1100 00";
    }
    void switchStates()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(bool, authorAfter);
        QFETCH(QString, shown);
        // No answer is queued: the driver is here to catch a box that the constructor should not
        // open.
        ModalDriver modal;
        Ttask task = TaskBuilder().Steps(demux, remux, author).Make();
        TFormTaskManager editor(nullptr, &task);
        QCOMPARE(editor.ui->chb_Demux->isChecked(), demux);
        QCOMPARE(editor.ui->chb_remux->isChecked(), remux);
        QCOMPARE(editor.ui->chb_author->isChecked(), authorAfter);
        const Visible v = visibleState(editor);
        // Each arg call fills the lowest place marker left, so the order of the calls is the order
        // of the digits.
        const QString actual = QStringLiteral("%1%2%3%4 %5%6")
                                   .arg(int(v.source))
                                   .arg(int(v.streams))
                                   .arg(int(v.remuxed))
                                   .arg(int(v.folderAndChapter))
                                   .arg(int(v.deleteStreamsEnabled))
                                   .arg(int(v.deleteVobEnabled));
        QCOMPARE(actual, shown);
        verifyArrows(editor);
        // The step boxes themselves are always there, and the task is not touched.
        for (QCheckBox *step : {editor.ui->chb_Demux, editor.ui->chb_remux, editor.ui->chb_author})
            QVERIFY(!step->isHidden() && step->isEnabled());
        // In the row where Demux and Author come without Remux, the box is off by now while the
        // task still says true: opening the editor does not write the correction back.
        QCOMPARE(task.DoAuthor, author);
        QVERIFY(modal.unexpected().isEmpty());
    }

    // Clicks on the step boxes: Demux straight into Author is never left ticked.
    void userClicks_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("authorAfter");
        // When a click would leave Demux and Author without Remux between them, Author gives way,
        // whichever box was clicked. In the second row the tick on Author itself is undone; in the
        // third Demux stays ticked and Author loses its tick.
        QTest::newRow("untick Remux with all three") << true << true << true << "remux" << false;
        QTest::newRow("tick Author over Demux alone") << true << false << false << "author" << false;
        QTest::newRow("tick Demux over Author alone") << false << false << true << "demux" << false;
        QTest::newRow("tick Author over Remux alone") << false << true << false << "author" << true;
        // Unticking Demux leaves Remux feeding Author, a valid chain, so Author stays.
        QTest::newRow("untick Demux with all three") << true << true << true << "demux" << true;
    }
    void userClicks()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(QString, click);
        QFETCH(bool, authorAfter);
        Ttask task = TaskBuilder().Steps(demux, remux, author).Make();
        TFormTaskManager editor(nullptr, &task);
        // Shown so that the mouse event below goes to a visible widget, as a user's click does.
        editor.show();
        QCheckBox *box = click == "demux"   ? editor.ui->chb_Demux
                         : click == "remux" ? editor.ui->chb_remux
                                            : editor.ui->chb_author;
        // Six pixels from the left at half height falls on the tick mark. The middle of the widget
        // could lie beyond the caption, where a click does not count.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // Demux and Remux must have flipped. Author is left out because its tick may be undone at
        // once; the next line checks it.
        QVERIFY(box == editor.ui->chb_author || box->isChecked() != (click == "demux" ? demux : remux));
        QCOMPARE(editor.ui->chb_author->isChecked(), authorAfter);
        QCOMPARE(!editor.ui->Panel_folder->isHidden(), authorAfter);
        verifyArrows(editor);
    }

    // Delete boxes ticked by the opening warn when they delete the task's own input.
    void openingWarnings_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<bool>("deleteStreams");
        QTest::addColumn<bool>("deleteRemuxed");
        QTest::addColumn<int>("warnings");
        // No step makes the source VOB, so its box warns with all the steps on and, in the next
        // row, with none.
        QTest::newRow("source, all steps") << true << true << true << true << false << false << 1;
        QTest::newRow("source, no step") << false << false << false << true << false << false << 1;
        // Streams that Demux makes are temporary and may go without a warning; in the next row
        // Demux is off, so they are the user's own files.
        QTest::newRow("streams made by Demux") << true << true << true << false << true << false << 0;
        QTest::newRow("streams as input") << false << true << true << false << true << false << 1;
        QTest::newRow("remuxed made by Remux") << false << true << true << false << false << true << 0;
        QTest::newRow("remuxed as input") << false << false << true << false << false << true << 1;
        // The remuxed VOB plays no part in a task that only demuxes, so ticking its box gives no
        // warning although Remux is off.
        QTest::newRow("remuxed, Demux only") << true << false << false << false << false << true << 0;
        // Author alone with three ticked boxes gives three warnings. The streams count as the
        // user's own files here too, although Remux is off and does not read them.
        QTest::newRow("all three inputs") << false << false << true << true << true << true << 3;
        QTest::newRow("nothing to delete") << true << true << true << false << false << false << 0;
    }
    void openingWarnings()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(bool, deleteSource);
        QFETCH(bool, deleteStreams);
        QFETCH(bool, deleteRemuxed);
        QFETCH(int, warnings);
        // Must exist, with its answers queued, before the editor is constructed, because the
        // warnings open inside the constructor.
        ModalDriver modal;
        for (int i = 0; i < warnings; ++i)
            modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        Ttask task = TaskBuilder().Steps(demux, remux, author).Make();
        task.DeleteSourceVob = deleteSource;
        task.DeleteStreams = deleteStreams;
        task.DeleteRemuxedVob = deleteRemuxed;
        TFormTaskManager editor(nullptr, &task);
        // The boxes come from the constructor, before the editor is shown.
        QVERIFY(modal.allAnswered());
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        // For a count of 0 this is the empty list, so the rows without a warning are compared by
        // the same line.
        QCOMPARE(modal.boxTexts(), QStringList(warnings, msg(msg_deleteWarning)));
        for (const ModalRecord &r : modal.answered()) {
            QCOMPARE(r.icon, QMessageBox::Warning);
            QCOMPARE(r.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // The warning only informs.
        QCOMPARE(editor.ui->chb_deleteOrigVob->isChecked(), deleteSource);
        QCOMPARE(editor.ui->chb_deleteStreams->isChecked(), deleteStreams);
        QCOMPARE(editor.ui->chb_deleteVob->isChecked(), deleteRemuxed);
    }

    void tickingWarnsUntickingDoesNot()
    {
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        // Without Demux the streams are an input, so ticking their delete box warns; the remuxed
        // VOB is made by Remux, so ticking its box does not.
        Ttask task = TaskBuilder().Steps(false, true, true).Make();
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->chb_deleteStreams->click();
        QVERIFY(modal.allAnswered());
        // The second click unticks the box. With the one answer used up, another box would be
        // recorded as unexpected.
        editor.ui->chb_deleteStreams->click();
        editor.ui->chb_deleteVob->click(); // made by Remux: no warning
        QVERIFY(editor.ui->chb_deleteVob->isChecked());
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(modal.answered().size(), 1);
    }

    void formShowFillsChapters()
    {
        Ttask task;
        task.Chapters = "00:00:00,00:05:00";
        TFormTaskManager editor(nullptr, &task);
        // The constructor leaves the chapter edit empty; showing the editor splits the task's list
        // at the commas, one chapter to a line.
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QString());
        editor.show();
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QStringLiteral("00:00:00\n00:05:00"));

        // With no chapters in the task, showing the editor leaves the edit alone, so the text put
        // there beforehand survives.
        Ttask empty;
        TFormTaskManager other(nullptr, &empty);
        other.ui->edt_chapterList->setPlainText("typed");
        other.show();
        QCOMPARE(other.ui->edt_chapterList->toPlainText(), QStringLiteral("typed"));
    }

    // Add Task's editor with nothing chosen: the two empty edits are equal.
    void okSameNameComesFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Abort") << int(QMessageBox::Abort);
        QTest::newRow("Ignore") << int(QMessageBox::Ignore);
    }
    void okSameNameComesFirst()
    {
        QFETCH(int, answer);
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::StandardButton(answer)));
        // Ignore lets OK go on to its next check, which finds no source file and opens a second
        // box. After Abort nothing further is checked.
        if (answer == QMessageBox::Ignore)
            modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->btnOK->click();
        QVERIFY(modal.allAnswered());
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        const ModalRecord &same = modal.answered().at(0);
        QCOMPARE(same.text, msg(msg_sameNameWarning));
        QCOMPARE(same.icon, QMessageBox::Warning);
        QCOMPARE(same.buttons, QMessageBox::Abort | QMessageBox::Ignore);
        if (answer == QMessageBox::Ignore)
            QCOMPARE(modal.answered().at(1).text, msg(msg_fileMissing)); // nothing before its blank
        // The visible window is what proves that OK did not close the editor: result() is Rejected
        // in a fresh dialog as well.
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
    }

    // With Author alone the source panel is hidden, yet its edit still takes part in the
    // comparison with the remuxed VOB. The file does not exist either, so the single box also
    // shows that Abort stops before the check for missing input.
    void sameNameFromHiddenSourceEdit()
    {
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Abort));
        Ttask task = TaskBuilder().Steps(false, false, true).Make();
        task.SourceVobPath = task.RemuxedVobPath = str(dir().filePath("a.VOB"));
        TFormTaskManager editor(nullptr, &task);
        editor.btnOKClick();
        QCOMPARE(modal.boxTexts(), QStringList{msg(msg_sameNameWarning)});
    }

    // The first enabled step's input must exist; the first missing one is named.
    void okMissingInput_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<QStringList>("present"); // of source, video, audio, remuxed
        QTest::addColumn<QString>("named");
        // Just the first enabled step is checked: Demux wants the source, Remux the video and then
        // the audio, Author the remuxed VOB. What a later step reads is not asked for, since the
        // step before it will make it.
        QTest::newRow("Demux, no source")
            << true << true << true << QStringList{"video", "audio", "remuxed"} << "source";
        QTest::newRow("Remux, no video")
            << false << true << true << QStringList{"audio", "remuxed"} << "video";
        QTest::newRow("Remux, no audio") << false << true << false << QStringList{"video"} << "audio";
        // Both streams are missing but one box opens, and it names the video, which is checked
        // first.
        QTest::newRow("Remux, neither") << false << true << false << QStringList{} << "video";
        QTest::newRow("Author, no remuxed") << false << false << true << QStringList{"source"} << "remuxed";
        // A folder stands at the path of the VOB, so a mere test for existence would let it
        // through.
        QTest::newRow("a folder is no file")
            << false << false << true << QStringList{"remuxed as folder"} << "remuxed";
    }
    void okMissingInput()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(QStringList, present);
        QFETCH(QString, named);
        Ttask task = TaskBuilder().Steps(demux, remux, author).Make();
        const QMap<QString, QString> paths{{"source", dir().filePath("in/src.VOB")},
                                           {"video", dir().filePath("in/v.m2v")},
                                           {"audio", dir().filePath("in/a.ac3")},
                                           {"remuxed", dir().filePath("in/r.VOB")}};
        task.SourceVobPath = str(paths["source"]);
        task.VideoStreamPath = str(paths["video"]);
        task.AudioStreamPath = str(paths["audio"]);
        task.RemuxedVobPath = str(paths["remuxed"]);
        task.DvdFolderPath = str(dir().filePath("out"));
        // makeFile takes a path relative to the test folder, so the absolute path from the map is
        // turned back into a relative one.
        for (const QString &p : present) {
            if (p == "remuxed as folder")
                QVERIFY(QDir().mkpath(paths["remuxed"]));
            else
                makeFile(dir(), QDir(dir().path()).relativeFilePath(paths[p]));
        }
        const Ttask before = task;
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        TFormTaskManager editor(nullptr, &task);
        // Changed in the edit alone: if OK stored anything before it looked for the input, the
        // task's folder would differ from the copy taken above.
        editor.ui->txt_DVDfolderPath->setText(dir().filePath("changed"));
        editor.btnOKClick();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        // The box shows the path with the message directly behind it, without quotes.
        QCOMPARE(modal.boxTexts(), QStringList{paths[named] + msg(msg_fileMissing)});
        QCOMPARE(modal.answered().at(0).icon, QMessageBox::Warning);
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(task.DvdFolderPath, before.DvdFolderPath);
        QVERIFY(!QFileInfo::exists(dir().filePath("out")));
    }

    // A path in a box is shown as written: "<b>" is no markup, and its line break stays.
    void boxShowsPathAsWritten()
    {
        const QString missing = dir().filePath("<b>bold</b>\nnext line.VOB");
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        Ttask task = TaskBuilder().Steps(true, false, false).Make();
        task.SourceVobPath = str(missing);
        TFormTaskManager editor(nullptr, &task);
        editor.btnOKClick();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(modal.boxTexts(), QStringList{missing + msg(msg_fileMissing)});
        // QMessageBox guesses the format by default and would take a text with "<b>" for rich
        // text, so the editor has to ask for plain text.
        QCOMPARE(modal.answered().at(0).textFormat, Qt::PlainText);
    }

    // A path with a line break never reaches the task: OK names the field by its label and
    // keeps the editor open. An edit whose panel is hidden is not stored, so not refused.
    void okRefusesLineBreak_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<QString>("field"); // source, video, audio, remuxed, dvd
        QTest::addColumn<QString>("text");  // relative to the test folder
        QTest::addColumn<QString>("named"); // the box's first line; empty: accepted
        // Captions are quoted without their closing " :". Video and audio share one label, so the
        // message also has to say which stream is meant.
        const QString streams = "(temporary) Demuxed streams files (video= .m2v file and audio = .ac3 file)";
        QTest::newRow("source") << true << "source"
                                << "in/two\nlines.VOB"
                                << "The path in \"Source VOB file\" holds a line break.";
        QTest::newRow("video stream") << true << "video"
                                      << "out/v\n.m2v"
                                      << "The video stream path in \"" + streams + "\" holds a line break.";
        // A lone carriage return counts as a line break, and so does the CR LF pair in the DVD
        // folder's row.
        QTest::newRow("audio stream, CR")
            << true << "audio"
            << "out/a\r.ac3"
            << "The audio stream path in \"" + streams + "\" holds a line break.";
        // The break is the last character of the path: it is refused there too and not trimmed
        // off.
        QTest::newRow("remuxed VOB") << true << "remuxed"
                                     << "out/r.VOB\n"
                                     << "The path in \"(temporary) Remuxed VOB file\" holds a line break.";
        QTest::newRow("DVD folder, CR LF")
            << true << "dvd"
            << "out/dvd\r\n[x]"
            << "The path in \"Destination for the resulting DVD folder (will contains later a VIDEO_TS "
               "subfolder)\" holds a line break.";
        // Demux is off, so the source panel is hidden and its edit is neither checked nor stored;
        // OK accepts.
        QTest::newRow("hidden source edit") << false << "source"
                                            << "in/two\nlines.VOB" << QString();
    }
    void okRefusesLineBreak()
    {
        QFETCH(bool, demux);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        // With Demux on, the streams are outputs and need not exist. With Demux off they are
        // inputs and must be on disk, or OK would stop at the missing file.
        QMap<QString, QString> paths{
            {"source", makeFile(dir(), "in/src.VOB")},
            {"video", demux ? dir().filePath("out/v.m2v") : makeFile(dir(), "in/v.m2v")},
            {"audio", demux ? dir().filePath("out/a.ac3") : makeFile(dir(), "in/a.ac3")},
            {"remuxed", dir().filePath("out/r.VOB")},
            {"dvd", dir().filePath("out/dvd")}};
        // An input with a line break in its name exists, so only the break stops OK.
        paths[field] = field == "source" ? makeFile(dir(), text) : dir().filePath(text);
        // The task starts without paths; they go into the edits below. So a path found in the task
        // afterwards can have come only from OK storing it.
        Ttask task = TaskBuilder().Steps(demux, true, true).Make();
        const Ttask before = task;
        ModalDriver modal;
        if (!named.isEmpty())
            modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->txt_origVOBfilePath->setText(paths["source"]);
        editor.ui->txt_m2vFilePath->setText(paths["video"]);
        editor.ui->txt_ac3FilePath->setText(paths["audio"]);
        editor.ui->txt_VOBFilePath->setText(paths["remuxed"]);
        editor.ui->txt_DVDfolderPath->setText(paths["dvd"]);
        editor.ui->btnOK->click();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QVERIFY(modal.allAnswered());
        if (named.isEmpty()) {
            QCOMPARE(editor.result(), int(QDialog::Accepted));
            // The dialog was accepted, yet the text of the hidden source edit did not reach the
            // task.
            QVERIFY(task.SourceVobPath.empty());
            return;
        }
        const ModalRecord &box = modal.answered().at(0);
        // The box separates its lines with CR LF; section 0 is the first one, which names the
        // field.
        QCOMPARE(box.text.section(QLatin1String("\r\n"), 0, 0), named);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        // Nothing stored, no folder made.
        QCOMPARE(task.SourceVobPath, before.SourceVobPath);
        QCOMPARE(task.VideoStreamPath, before.VideoStreamPath);
        QCOMPARE(task.RemuxedVobPath, before.RemuxedVobPath);
        QCOMPARE(task.DvdFolderPath, before.DvdFolderPath);
        // The output paths lie under "out", so its absence shows that the refusal came before any
        // folder was made.
        QVERIFY(!QFileInfo::exists(dir().filePath("out")));
    }

    // OK for each first step: what is stored and which folder is made.
    void okStoresAndCreates_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("created"); // relative to the test folder; "" for none
        QTest::addColumn<QString>("stored");  // which of source, video, audio, remuxed, dvd, chapters stay
        // The folder OK makes belongs to the last enabled step: the streams' folder for Demux, the
        // remuxed VOB's for Remux, the DVD folder whenever Author is on. A path is stored when its
        // panel is on show for these steps, and the chapters go with Author.
        QTest::newRow("Demux only") << true << false << false << "made/a/b"
                                    << "source video audio";
        QTest::newRow("Remux only") << false << true << false << "made/x/y"
                                    << "video audio remuxed";
        QTest::newRow("Author only") << false << false << true << "made/dvd/deep"
                                     << "remuxed dvd chapters";
        QTest::newRow("Remux, Author") << false << true << true << "made/dvd/deep"
                                       << "video audio remuxed dvd chapters";
        QTest::newRow("all three") << true << true << true << "made/dvd/deep"
                                   << "source video audio remuxed dvd chapters";
        // With no step on, OK still accepts, but it stores no path and makes no folder.
        QTest::newRow("no step") << false << false << false << ""
                                 << "";
    }
    void okStoresAndCreates()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(QString, created);
        QFETCH(QString, stored);
        const QString source = makeFile(dir(), "in/src.VOB");
        // Inputs are created under "in", outputs are merely named under "made". Nothing else
        // creates "made", so finding it later proves that OK did.
        const QString video = demux ? dir().filePath("made/a/b/v.m2v") : makeFile(dir(), "in/v.m2v");
        const QString audio = demux ? dir().filePath("made/a/b/a.ac3") : makeFile(dir(), "in/a.ac3");
        const QString remuxed = remux ? dir().filePath("made/x/y/r.VOB") : makeFile(dir(), "in/r.VOB");
        const QString dvd = dir().filePath("made/dvd/deep");

        ModalDriver modal;
        Ttask task;
        task.DeleteStreams = true; // a disabled box keeps its tick, and OK stores it
        TFormTaskManager editor(nullptr, &task);
        // Author is set last, because a change to Demux or Remux can clear it.
        editor.ui->chb_Demux->setChecked(demux);
        editor.ui->chb_remux->setChecked(remux);
        editor.ui->chb_author->setChecked(author);
        editor.ui->txt_origVOBfilePath->setText(source);
        editor.ui->txt_m2vFilePath->setText(video);
        editor.ui->txt_ac3FilePath->setText(audio);
        editor.ui->txt_VOBFilePath->setText(remuxed);
        editor.ui->txt_DVDfolderPath->setText(dvd);
        // Frame 7500 becomes 00:05:00 at PAL's 25 frames per second, "junk" is dropped, and the
        // third line is taken with the blanks around it.
        editor.ui->edt_chapterList->setPlainText("7500\njunk\n 00:10:00 ");
        editor.btnOKClick();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(editor.result(), int(QDialog::Accepted));

        const QStringList keep = stored.split(' ', Qt::SkipEmptyParts);
        // Gives the value for a name listed in the row and an empty string otherwise: the task
        // began with empty paths, so what OK does not store stays empty.
        auto expect = [&](const char *name, const QString &value) {
            return keep.contains(name) ? value : QString();
        };
        QCOMPARE(QString::fromStdString(task.SourceVobPath), expect("source", source));
        QCOMPARE(QString::fromStdString(task.VideoStreamPath), expect("video", video));
        QCOMPARE(QString::fromStdString(task.AudioStreamPath), expect("audio", audio));
        QCOMPARE(QString::fromStdString(task.RemuxedVobPath), expect("remuxed", remuxed));
        QCOMPARE(QString::fromStdString(task.DvdFolderPath), expect("dvd", dvd));
        // The lines are joined with a bare comma. The blank after it and the one at the end are
        // the typed line's own.
        QCOMPARE(QString::fromStdString(task.Chapters), expect("chapters", "00:05:00, 00:10:00 "));
        QCOMPARE(task.DoDemux, demux);
        QCOMPARE(task.DoRemux, remux);
        QCOMPARE(task.DoAuthor, author);
        QVERIFY(task.DeleteStreams);
        QVERIFY(!task.DeleteSourceVob);
        QVERIFY(!task.DeleteRemuxedVob);
        QCOMPARE(QDir(dir().filePath("made")).exists(), !created.isEmpty());
        if (!created.isEmpty())
            QVERIFY(QFileInfo(dir().filePath(created)).isDir());
    }

    void folderCannotBeMade_data()
    {
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("edit"); // relative: the edit whose text the box names
        QTest::newRow("DVD folder under a file") << true << "blocker/dvd";
        // Without Author the folder to make is blocker/sub, but the box quotes the whole text of
        // the edit, file name included.
        QTest::newRow("remuxed VOB under a file") << false << "blocker/sub/r.VOB";
    }
    void folderCannotBeMade()
    {
        QFETCH(bool, author);
        QFETCH(QString, edit);
        // A plain file in the place of a parent folder makes the creation fail, whatever rights
        // the test runs with.
        makeFile(dir(), "blocker");
        const QString video = makeFile(dir(), "v.m2v");
        const QString audio = makeFile(dir(), "a.ac3");
        const QString named = dir().filePath(edit);
        Ttask task = TaskBuilder().Steps(false, true, author).Make();
        task.VideoStreamPath = str(video);
        task.AudioStreamPath = str(audio);
        task.RemuxedVobPath = str(author ? dir().filePath("r.VOB") : named);
        task.DvdFolderPath = str(author ? named : QString());
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        TFormTaskManager editor(nullptr, &task);
        // Ticked in the editor and not in the task, so finding it in the task at the end shows
        // that OK stores before it makes the folder. Remux is on in both rows and makes this file,
        // so the tick opens no warning.
        editor.ui->chb_deleteVob->setChecked(true);
        editor.btnOKClick();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        // The whole text of the edit in quotes, then two blanks before "directory".
        QCOMPARE(modal.boxTexts(), QStringList{"\"" + named + "\" " + msg(msg_dirCantBeCreated)});
        QVERIFY(modal.boxTexts().at(0).contains(
            "\"  directory doesn't exists and can't be created !\r\nPlease select another one."));
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        // The task holds the new values already.
        QVERIFY(task.DeleteRemuxedVob);
    }

    // An empty folder to make: the folder service's own error, shown by the general box.
    void emptyFolderPath_data()
    {
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("remuxed");
        QTest::newRow("Author, empty DVD folder") << true << "";
        // A bare file name has no folder part, so the folder to make is empty, as in the row
        // above.
        QTest::newRow("Remux, bare file name") << false << "r.VOB";
    }
    void emptyFolderPath()
    {
        QFETCH(bool, author);
        QFETCH(QString, remuxed);
        Ttask task = TaskBuilder().Steps(false, true, author).Make();
        task.VideoStreamPath = str(makeFile(dir(), "v.m2v"));
        task.AudioStreamPath = str(makeFile(dir(), "a.ac3"));
        task.RemuxedVobPath = str(remuxed);
        // Needed for the row with an empty remuxed path: an empty source would equal it, and the
        // same-name box would come first.
        task.SourceVobPath = "not the same";
        ModalDriver modal;
        modal.expect<QMessageBox>(Answer::press(QMessageBox::Ok));
        TFormTaskManager editor(nullptr, &task);
        editor.ui->chb_deleteStreams->setChecked(true); // the streams are an input here: a warning
        // Checked at once, so that the one queued answer is known to have gone to the warning and
        // not to something OK opened.
        QCOMPARE(modal.boxTexts(), QStringList{msg(msg_deleteWarning)});
        editor.show();
        // Clicked and not called as btnOKClick, so that the error takes the way of a real click to
        // the general error box, where shownErrors records it.
        editor.ui->btnOK->click();
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QCOMPARE(shownErrors()[0], std::string("Unable to create directory"));
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QVERIFY(editor.isVisible());
        // The tick was made in the editor, so it was stored before the folder failed, as in
        // folderCannotBeMade.
        QVERIFY(task.DeleteStreams);
    }

    void cancelAndCloseBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close box") << "close";
    }
    void cancelAndCloseBox()
    {
        QFETCH(QString, how);
        Ttask task;
        task.SourceVobPath = "a";
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        // The edit now differs from the task; both ways out have to discard it, since the paths
        // are stored by OK.
        editor.ui->txt_origVOBfilePath->setText("b");
        if (how == "cancel")
            QTest::mouseClick(editor.ui->btnCancel, Qt::LeftButton);
        else
            editor.close();
        QVERIFY(!editor.isVisible());
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(task.SourceVobPath, std::string("a"));
    }

    // No default or cancel button: Esc does nothing, Enter only presses a focused button.
    void keyboard()
    {
        ModalDriver modal;
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        // The window has to be on screen and active before the focus can be moved between its
        // controls below.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        // A QDialog closes on Esc by default, so the editor has to suppress that itself.
        QTest::keyClick(&editor, Qt::Key_Escape);
        QVERIFY(editor.isVisible());
        // Also after a button had the focus: it is no default once the focus has left it.
        editor.ui->btnOK->setFocus();
        editor.ui->txt_m2vFilePath->setFocus();
        // OK would open the same-name box here, because the edits are empty. The absence of any
        // box shows that Enter in an edit did not press it.
        QTest::keyClick(editor.ui->txt_m2vFilePath, Qt::Key_Return);
        QVERIFY(editor.isVisible());
        QVERIFY(modal.unexpected().isEmpty());
        editor.ui->btnCancel->setFocus();
        // With the focus on the button, Enter does press it, and Cancel closes the editor.
        QTest::keyClick(editor.ui->btnCancel, Qt::Key_Return);
        QVERIFY(!editor.isVisible());
    }

    void focusOrder()
    {
        Ttask task;
        task.DoDemux = task.DoRemux = task.DoAuthor = true;
        TFormTaskManager editor(nullptr, &task);
        // Starts with chb_Demux because the walk below does. This is the order of the Tab key and
        // not that of the places on the form: chb_remux comes last.
        const QStringList expected{"chb_Demux",
                                   "txt_origVOBfilePath",
                                   "chb_deleteOrigVob",
                                   "btn_BrowseForOriginalVOB",
                                   "chb_author",
                                   "txt_m2vFilePath",
                                   "txt_ac3FilePath",
                                   "chb_deleteStreams",
                                   "btn_BrowseForVideoStream",
                                   "btn_BrowseForAudioStream",
                                   "txt_VOBFilePath",
                                   "chb_deleteVob",
                                   "btn_BrowseForVob",
                                   "edt_chapterList",
                                   "btn_ImportChapter",
                                   "btnOK",
                                   "btnCancel",
                                   "txt_DVDfolderPath",
                                   "btn_BrowseForDVD",
                                   "chb_remux"};
        QStringList order;
        QWidget *w = editor.ui->chb_Demux;
        // The focus chain is a ring, so the walk ends when it comes back to the box it started
        // from.
        do {
            // Tests the single TabFocus bit, so widgets with a wider policy that includes it, such
            // as StrongFocus, are taken as well.
            if (w->focusPolicy() & Qt::TabFocus)
                order << w->objectName();
            w = w->nextInFocusChain();
        } while (w != editor.ui->chb_Demux);
        order.removeAll(QString());
        // The chain also holds widgets that Qt creates itself. Keeping just the expected names
        // leaves those out, so a control added to the form has to be listed above to be checked.
        QStringList named;
        for (const QString &n : order) {
            if (expected.contains(n))
                named << n;
        }
        QCOMPARE(named, expected);
    }

    void layoutFollowsTheWindow()
    {
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        QCOMPARE(editor.size(), QSize(727, 422));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Task manager"));
        const QRect chapter = editor.ui->Panel_chapter->geometry();
        const QRect source = editor.ui->Panel_source->geometry();
        const QRect ok = editor.ui->btnOK->geometry();
        editor.show();
        // The window grows by 100 in width and 50 in height. The chapter panel moves right by 100
        // and keeps its size, the source panel takes the 100 as width, and the OK button moves
        // down by 50.
        editor.resize(827, 472);
        QCOMPARE(editor.ui->Panel_chapter->geometry(), chapter.translated(100, 0));
        QCOMPARE(editor.ui->Panel_source->geometry().width(), source.width() + 100);
        QCOMPARE(editor.ui->btnOK->geometry(), ok.translated(0, 50));
        QVERIFY(!editor.ui->ImDemuxArrow->pixmap().isNull());
        QCOMPARE(editor.ui->ImChapterArrow->pixmap().size(), QSize(48, 48));
    }

    void importButton()
    {
        // Read line by line: 0 gives 00:00:00, 7500 gives 00:05:00 at PAL's 25 frames per second,
        // the empty line and "junk" are dropped, and 00:10:00 is kept.
        const QString file = makeFile(dir(), "chapters.txt", "0\r\n7500\r\njunk\r\n00:10:00\r\n");
        ModalDriver modal;
        Answer::FileDialogState seen;
        modal.expect<QFileDialog>(Answer::chooseFile(file, &seen));
        Ttask task;
        // An import replaces the chapters and does not add to them: "old" is gone from the result.
        task.Chapters = "old";
        TFormTaskManager editor(nullptr, &task);
        editor.ui->txt_m2vFilePath->setText(dir().filePath("movie.m2v"));
        editor.ui->btn_ImportChapter->click();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(seen.title, msg(msg_openChapterFile));
        QCOMPARE(seen.nameFilters, QStringList{"text file (*.txt)"});
        QCOMPARE(seen.defaultSuffix, QStringLiteral("txt"));
        QVERIFY(!seen.save);
        QVERIFY(seen.existingFile);
        // The full path is in the edit; the chooser shows the file name without its folder.
        QCOMPARE(seen.fileName, QStringLiteral("movie.m2v"));
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QStringLiteral("00:00:00\n00:05:00\n00:10:00"));
        // In the task at once; cancelling the editor does not undo it.
        QCOMPARE(task.Chapters, std::string("00:00:00,00:05:00,00:10:00"));
        // Unlike the paths, which wait for OK, imported chapters are written to the task by the
        // import itself.
        editor.btnCancelClick();
        QCOMPARE(task.Chapters, std::string("00:00:00,00:05:00,00:10:00"));
    }

    // The Import button offers the video stream's path as the file name, also when it is empty.
    void importOffersVideoPathEvenEmpty()
    {
        const QString file = makeFile(dir(), "c.txt", "00:01:00\n");
        ModalDriver modal;
        Answer::FileDialogState second;
        modal.expect<QFileDialog>(Answer::chooseFile(file));
        // After c.txt was picked the first time, the second chooser must come up with an empty
        // name: it follows the video edit and not the last file chosen.
        modal.expect<QFileDialog>(Answer::cancel(&second));
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->btn_ImportChapter->click();
        editor.ui->btn_ImportChapter->click();
        QVERIFY(modal.allAnswered());
        QCOMPARE(second.fileName, QString());
    }

    void importEmptyOrJunk_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // "25:00" has two parts and not the three of hh:mm:ss, so it is dropped like "junk" and
        // the empty line.
        QTest::newRow("junk") << QByteArray("junk\n\n25:00\n");
    }
    void importEmptyOrJunk()
    {
        QFETCH(QByteArray, content);
        const QString file = makeFile(dir(), "c.txt", content);
        ModalDriver modal;
        modal.expect<QFileDialog>(Answer::chooseFile(file));
        Ttask task;
        task.Chapters = "00:01:00";
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->btn_ImportChapter->click();
        // A file that can be read but yields no chapter still counts as an import: it clears the
        // old chapter from the edit and the task. A file that cannot be read leaves both alone, as
        // importCancelledOrUnreadable checks.
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QString());
        QCOMPARE(task.Chapters, std::string());
    }

    void importCancelledOrUnreadable()
    {
        ModalDriver modal;
        modal.expect<QFileDialog>(Answer::cancel());
        Ttask task;
        task.Chapters = "00:01:00";
        TFormTaskManager editor(nullptr, &task);
        editor.show();
        editor.ui->btn_ImportChapter->click();
        // The chapter in the edit came from showing the editor, and the cancelled chooser left it
        // there.
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QStringLiteral("00:01:00"));
        QCOMPARE(task.Chapters, std::string("00:01:00"));

        // A file that opens but cannot be read: the general error box; nothing changes.
        if (!QFile::exists("/proc/self/mem"))
            QSKIP("needs /proc");
        const QString unreadable = dir().filePath("unreadable.txt");
        // Opening the link succeeds, but a read at its start fails because address 0 is not
        // mapped. That gives a read error even to a user with full rights, whom file permissions
        // would not stop.
        QVERIFY(QFile::link("/proc/self/mem", unreadable));
        modal.expect<QFileDialog>(Answer::chooseFile(unreadable));
        editor.ui->btn_ImportChapter->click();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QStringLiteral("00:01:00"));
        QCOMPARE(task.Chapters, std::string("00:01:00"));
        QVERIFY(editor.isVisible());
    }

    // The chooser offers the video stream's path; a file larger than a chapter file can be is
    // refused before it is read: the error box names it, the box and the task keep their
    // chapters. Sparse files, so that no disk is filled.
    void importRefusesAFileTooLarge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        // The smallest size that is refused; a file of exactly MaxFileSize lies within the bound.
        QTest::newRow("one byte over the bound") << "chapters.txt" << qint64(Chapters::MaxFileSize + 1);
        QTest::newRow("the video stream offered") << "VTS_01_1 <b>.m2v" << qint64(300'000'000);
    }
    void importRefusesAFileTooLarge()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        const QString stream = makeFile(dir(), name);
        // Growing the file by resize writes no data, which keeps the 300,000,000 byte row quick as
        // well.
        QVERIFY(QFile(stream).resize(size));
        ModalDriver modal;
        Answer::FileDialogState seen;
        modal.expect<QFileDialog>(Answer::chooseFile(stream, &seen));
        Ttask task;
        task.Chapters = "00:01:00,00:02:00";
        TFormTaskManager editor(nullptr, &task);
        // The same name is offered in both rows, also where chapters.txt is then picked, so the
        // offer depends on the edit alone.
        editor.ui->txt_m2vFilePath->setText(dir().filePath(QStringLiteral("VTS_01_1 <b>.m2v")));
        editor.show();
        editor.ui->btn_ImportChapter->click();
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(seen.fileName, QStringLiteral("VTS_01_1 <b>.m2v"));
        QCOMPARE(shownErrors().size(), std::size_t(1));
        // The error quotes the full path, with the "<b>" in the name left as it is.
        QVERIFY2(QString::fromStdString(shownErrors().front())
                     .contains(QLatin1Char('"') + stream + QLatin1Char('"')),
                 shownErrors().front().c_str());
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(), QStringLiteral("00:01:00\n00:02:00"));
        QCOMPARE(task.Chapters, std::string("00:01:00,00:02:00"));
        QVERIFY(editor.isVisible());
    }

    // Where the user's time separator is ".", a chapter file of frame numbers and of times with
    // either separator is imported whole, stored with ":" as the authoring tool reads it.
    void importWithDotTimeSeparator()
    {
        // FormatSettings() returns the shared settings themselves, so a copy is kept. It is put
        // back before the comparisons, since a failing QCOMPARE returns at once and would leave
        // the changed separators to later tests.
        const TFormatSettings saved = FormatSettings();
        FormatSettings().TimeSeparator = ".";
        FormatSettings().DecimalSeparator = ",";
        // The dots in 00.10.00 become colons, and 00:15:00,5 becomes 00:15:00.5. The decimal comma
        // has to go because the task's chapters are separated by commas, and one left in would
        // split the entry in two.
        const QString file = makeFile(dir(), "CellTimes.txt", "0\r\n7500\r\n00.10.00\r\n00:15:00,5\r\n");
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        editor.ImportChapters(str(file));
        FormatSettings() = saved;
        QCOMPARE(task.Chapters, std::string("00:00:00,00:05:00,00:10:00,00:15:00.5"));
        QCOMPARE(editor.ui->edt_chapterList->toPlainText(),
                 QStringLiteral("00:00:00\n00:05:00\n00:10:00\n00:15:00.5"));
    }

    void importUsesStandardOfTheMoment()
    {
        Ttask task;
        TFormTaskManager editor(nullptr, &task);
        const QString file = makeFile(dir(), "c.txt", "7500\n");
        // Changed after the editor was built, so the result shows that the standard is read at
        // each import. At about 30 frames per second frame 7500 is 250 seconds, 00:04:10; at PAL's
        // 25 it is 300 seconds, 00:05:00.
        VideoStandard = "NTSC";
        editor.ImportChapters(str(file));
        QCOMPARE(task.Chapters, std::string("00:04:10"));
        VideoStandard = "PAL";
        editor.ImportChapters(str(file));
        QCOMPARE(task.Chapters, std::string("00:05:00"));
        // Called directly, the import lets the exception reach the test and not the general error
        // box. The chapters of the import before are still there afterwards.
        QVERIFY_THROWS_EXCEPTION(EInOutError, editor.ImportChapters(str(dir().filePath("missing.txt"))));
        QCOMPARE(task.Chapters, std::string("00:05:00"));
    }

private:
    QTemporaryDir &dir() { return *tmp; }
    // Replaced by init with a new, empty folder for each test, so the tests can reuse names such
    // as v.m2v, and a check that a folder was not made starts from a known state.
    std::unique_ptr<QTemporaryDir> tmp;
};

QUILLFEN_TEST_MAIN(TestTaskDialog)
#include "tst_taskDialog.moc"
