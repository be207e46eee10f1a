/*
 * Drives the options dialog against a real settings file and compares the places that must agree:
 * the file's bytes, the global tool paths and video standard, and the widgets. A typical test
 * writes a file in which "@" marks the temporary tools folder, creates the dialog, whose
 * constructor loads the file and checks the tools, then clicks a button and looks again. Message
 * boxes and errors go to recorders, so tests can count them. The globals are not reset between
 * tests; a test that compares them first creates a dialog or main window, or assigns them.
 */
#include "engine/language.h"
#include "engine/settings.h"
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/core/files.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/screenshot.h"
#include "ui/main.h"
#include "ui/option.h"

#include "ui_main.h"
#include "ui_option.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

namespace {

using Recorders::boxes;
using Recorders::recordBoxAnswerOk;
using Recorders::recordError;
using Recorders::shownErrors;

QString SettingsPath()
{
    return QString::fromStdString(TFormOptions::SettingsFilePath());
}

// A file that cannot be opened gives a null array, which compares equal to an empty one, so
// callers cannot tell a missing file from an empty one. emptyPathOnOk, which needs the difference,
// asks QFile::exists.
QByteArray ReadSettings()
{
    QFile file(SettingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// WriteOnly truncates, so the text replaces what was there, and without the Text flag "\r\n" and
// "\n" arrive exactly as the data rows spell them. The local file closes on return, before the
// caller creates a dialog.
void WriteSettings(const QByteArray &text)
{
    QFile file(SettingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QString Str(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

// Qt Test calls the private slots in order of declaration and runs init() again for each data row.
// The tool files are created once and shared, while the settings file starts anew with init().
class TestOption : public QObject
{
    Q_OBJECT

    QTemporaryDir tools;
    QString bb, mp, da; // three existing tool files

    // The settings file naming the three tools; "@" stands for the tools' folder.
    QByteArray Expand(QByteArray text) const { return text.replace('@', tools.path().toUtf8()); }

private slots:
    void initTestCase()
    {
        bb = tools.filePath("bbdmux");
        mp = tools.filePath("mplex");
        da = tools.filePath("dvdauthor");
        // Opening for writing is what creates the files. They may stay empty: the tool check
        // accepts a path that exists and is not a folder.
        for (const QString &path : {bb, mp, da}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(tools.path()).mkdir("folder"));
        MessageBox::SetHandler(recordBoxAnswerOk);
        TApplication::SetExceptionHandler(recordError);
    }
    void init()
    {
        boxes().clear();
        shownErrors().clear();
        // Some tests put a folder at the settings path to make it unreadable. remove() fails on a
        // folder and rmdir() fails on a file, so both are tried and their results ignored.
        QFile::remove(SettingsPath());
        QDir().rmdir(SettingsPath());
    }
    void cleanupTestCase()
    {
        QFile::remove(SettingsPath());
        QDir().rmdir(SettingsPath());
    }

    // What creating the dialog loads, and the tool check's one box.
    void load_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no settings file
        QTest::addColumn<QString>("demux");
        QTest::addColumn<QString>("mux");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("missing"); // the path the box names; null: no box

        // Defaults for keys the file does not hold: tools lying beside the program. The names are
        // appended without a separator, so the returned folder must end in one. The rows that
        // expect a box for the default demuxer rely on no such file being there.
        const QString here = QString::fromStdString(Paths::ExtractFilePath(Paths::ProgramPath()));
        QTest::newRow("no file") << QByteArray() << here + "bbdmux" << here + "mplex" << here + "dvdauthor"
                                 << "PAL" << here + "bbdmux";
        QTest::newRow("all tools present")
            << QByteArray(
                   "[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\nauthoring=@/dvdauthor\r\n"
                   "[various]\r\nstandard=NTSC\r\n")
            << "@/bbdmux"
            << "@/mplex"
            << "@/dvdauthor"
            << "NTSC" << QString();
        // A key with nothing after "=" differs from an absent key: it loads as an empty path
        // instead of the default beside the program.
        QTest::newRow("empty demuxing value")
            << QByteArray("[software path]\r\ndemuxing=\r\nmuxing=@/mplex\r\nauthoring=@/dvdauthor\r\n") << ""
            << "@/mplex"
            << "@/dvdauthor"
            << "PAL"
            << "";
        // Section and key names match regardless of case, and blanks or tabs around them, around
        // "=" and after the value are dropped. The value keeps its case: "secam" is neither
        // capitalised nor replaced for being absent from the list.
        QTest::newRow("capitals, blanks, LF")
            << QByteArray(
                   "[SOFTWARE PATH]\nDEMUXING =  @/bbdmux  \n Muxing=@/mplex\nauthoring\t=\t@/dvdauthor\n"
                   "[Various]\nStandard = secam \n")
            << "@/bbdmux"
            << "@/mplex"
            << "@/dvdauthor"
            << "secam" << QString();
        QTest::newRow("muxer missing")
            << QByteArray(
                   "[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/none\r\nauthoring=@/dvdauthor\r\n")
            << "@/bbdmux"
            << "@/none"
            << "@/dvdauthor"
            << "PAL"
            << "@/none";
        QTest::newRow("a folder is no tool")
            << QByteArray("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\nauthoring=@/folder\r\n")
            << "@/bbdmux"
            << "@/mplex"
            << "@/folder"
            << "PAL"
            << "@/folder";
        QTest::newRow("only the first missing one")
            << QByteArray("[software path]\r\ndemuxing=@/x\r\nmuxing=@/y\r\nauthoring=@/z\r\n") << "@/x"
            << "@/y"
            << "@/z"
            << "PAL"
            << "@/x";
        // Both lines that would set demuxing must be ignored, the first for standing ahead of its
        // section, the second for its ";". Their value names an existing tool, so reading either
        // would show up as a wrong path and a box that fails to appear.
        QTest::newRow("comment and keys before the section")
            << QByteArray("demuxing=@/mplex\r\n[software path]\r\n;demuxing=@/mplex\r\nmuxing=@/mplex\r\n"
                          "authoring=@/dvdauthor\r\n")
            << here + "bbdmux"
            << "@/mplex"
            << "@/dvdauthor"
            << "PAL" << here + "bbdmux";
    }
    void load()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, demux);
        QFETCH(QString, mux);
        QFETCH(QString, author);
        QFETCH(QString, standard);
        QFETCH(QString, missing);
        const auto expand = [this](QString s) { return s.replace('@', tools.path()); };
        if (!file.isNull())
            WriteSettings(Expand(file));
        TFormOptions dialog(nullptr);
        QCOMPARE(Str(DemuxExePath), expand(demux));
        QCOMPARE(Str(MuxExePath), expand(mux));
        QCOMPARE(Str(AuthorExePath), expand(author));
        QCOMPARE(Str(VideoStandard), standard);
        // The dialog shows what was loaded.
        QCOMPARE(dialog.ui->txt_demuxExe->text(), expand(demux));
        QCOMPARE(dialog.ui->txt_muxExe->text(), expand(mux));
        QCOMPARE(dialog.ui->txt_authorExe->text(), expand(author));
        QCOMPARE(dialog.ui->lst_standard->currentText(), standard);
        // isNull() and not isEmpty(), because a box that names an empty path is also a valid
        // expectation.
        if (missing.isNull()) {
            QCOMPARE(boxes().size(), size_t(0));
        } else {
            QCOMPARE(boxes().size(), size_t(1));
            QCOMPARE(Str(boxes()[0].text), expand(missing) + Str(Msg(msg_programMissing)));
            QCOMPARE(boxes()[0].icon, MessageBox::Icon::Error);
            QCOMPARE(boxes()[0].buttons, MessageBox::Buttons::Ok);
        }
        // Loading never writes.
        QCOMPARE(ReadSettings(), file.isNull() ? QByteArray() : Expand(file));
    }

    // What OK writes.
    void ok_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("standard");  // typed into the combo box
        QTest::addColumn<QByteArray>("after");
        // With no file to start from, the order is the dialog's own: the tools, then [various],
        // with an empty line after each section, the last one included.
        QTest::newRow("new file") << QByteArray() << "PAL"
                                  << QByteArray(
                                         "[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                                         "authoring=@/dvdauthor\r\n\r\n[various]\r\nstandard=PAL\r\n\r\n");
        // Rewriting keeps foreign sections and keys but drops comments. "demuxing" is replaced
        // where it stood, ahead of "extra"; the two absent keys go to the end of their section,
        // and [various] goes to the end of the file.
        QTest::newRow("unknown keys and comments")
            << QByteArray(
                   "; written by hand\r\n[window]\r\nleft=3\r\n\r\n[software path]\r\n; the demuxer\r\n"
                   "demuxing=/old/bbdmux\r\nextra=1\r\n")
            << "NTSC"
            << QByteArray(
                   "[window]\r\nleft=3\r\n\r\n[software path]\r\ndemuxing=@/bbdmux\r\nextra=1\r\n"
                   "muxing=@/mplex\r\nauthoring=@/dvdauthor\r\n\r\n[various]\r\nstandard=NTSC\r\n\r\n");
        // A section header keeps its spelling and loses the blanks around it, while a written key
        // gets its lower-case name: "  STANDARD  =  NTSC  " becomes "standard=pal". Authoring
        // stays first because it was there already; demuxing and muxing follow.
        QTest::newRow("odd case and spaces")
            << QByteArray(
                   "  [Various]  \r\n  STANDARD  =  NTSC  \r\n[Software Path]\r\nAuthoring = /old \r\n")
            << "pal"
            << QByteArray("[Various]\r\nstandard=pal\r\n\r\n[Software Path]\r\nauthoring=@/dvdauthor\r\n"
                          "demuxing=@/bbdmux\r\nmuxing=@/mplex\r\n\r\n");
        QTest::newRow("free text standard")
            << QByteArray() << "SECAM (France)"
            << QByteArray("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                          "authoring=@/dvdauthor\r\n\r\n[various]\r\n"
                          "standard=SECAM (France)\r\n\r\n");
    }
    void ok()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, standard);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            WriteSettings(before);
        TFormOptions dialog(nullptr);
        dialog.show();
        dialog.ui->txt_demuxExe->setText(bb);
        dialog.ui->txt_muxExe->setText(mp);
        dialog.ui->txt_authorExe->setText(da);
        dialog.ui->lst_standard->setEditText(standard);
        // Creating the dialog may already have shown a box, for instance when no settings file
        // exists and the default paths lead nowhere. Clearing here makes the later check speak for
        // the OK click alone.
        boxes().clear();
        QTest::mouseClick(dialog.ui->btn_ok, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(boxes().empty());
        QCOMPARE(ReadSettings(), Expand(after));
        QCOMPARE(Str(DemuxExePath), bb);
        QCOMPARE(Str(VideoStandard), standard);
        // A new dialog reads back what was stored.
        TFormOptions again(nullptr);
        QCOMPARE(again.ui->lst_standard->currentText(), standard);
        QCOMPARE(again.ui->txt_authorExe->text(), da);
    }

    // OK with a missing tool: its box only, the typed paths in effect, nothing else changed.
    void okWithMissingTool()
    {
        const QByteArray earlier = Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                                          "authoring=@/dvdauthor\r\n\r\n[various]\r\nstandard=NTSC\r\n\r\n");
        WriteSettings(earlier);
        TFormOptions dialog(nullptr);
        dialog.show();
        const QString typedDemux = tools.filePath("mplex");
        dialog.ui->txt_demuxExe->setText(typedDemux);
        dialog.ui->txt_muxExe->setText(tools.filePath("gone"));
        dialog.ui->lst_standard->setEditText("PAL");
        QTest::mouseClick(dialog.ui->btn_ok, Qt::LeftButton);
        // The earlier file names three existing tools, so creating the dialog added no box and
        // this one comes from OK.
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(Str(boxes()[0].text), tools.filePath("gone") + Str(Msg(msg_programMissing)));
        QVERIFY(dialog.isVisible());
        QCOMPARE(Str(DemuxExePath), typedDemux);
        QCOMPARE(Str(MuxExePath), tools.filePath("gone"));
        // OK takes over the paths before checking them, but the standard after the check has
        // passed. Hence the typed "PAL" has no effect while the typed paths are in force.
        QCOMPARE(Str(VideoStandard), QStringLiteral("NTSC"));
        QCOMPARE(ReadSettings(), earlier);

        // Cancel afterwards changes nothing more.
        QTest::mouseClick(dialog.ui->btn_cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Str(DemuxExePath), typedDemux);
        QCOMPARE(Str(VideoStandard), QStringLiteral("NTSC"));
        QCOMPARE(ReadSettings(), earlier);
    }

    // What the user types stays as typed, neither completed to "PAL" nor added to the list.
    void typedStandard()
    {
        TFormOptions dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.ui->txt_demuxExe->setText(bb);
        dialog.ui->txt_muxExe->setText(mp);
        dialog.ui->txt_authorExe->setText(da);
        QLineEdit *edit = dialog.ui->lst_standard->lineEdit();
        dialog.ui->lst_standard->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "pal");
        // Return is when an editable combo box by default inserts its text as a new entry, so the
        // count of 2 below shows that insertion is off. The dialog staying visible shows that
        // Return did not press OK either.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(dialog.ui->lst_standard->currentText(), QStringLiteral("pal"));
        QCOMPARE(dialog.ui->lst_standard->count(), 2);
        QVERIFY(dialog.isVisible());
        QTest::mouseClick(dialog.ui->btn_ok, Qt::LeftButton);
        QCOMPARE(Str(VideoStandard), QStringLiteral("pal"));
        QVERIFY(ReadSettings().contains("\r\nstandard=pal\r\n"));
    }

    void emptyPathOnOk()
    {
        TFormOptions dialog(nullptr);
        // Without a settings file the constructor has already complained about the default path;
        // that box must not be counted. The check in the handler fails ahead of the write, which
        // is why no settings file comes into being.
        boxes().clear();
        dialog.ui->txt_demuxExe->clear();
        dialog.btn_okClick();
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(boxes()[0].text, Msg(msg_programMissing));
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    void cancelChangesNothing()
    {
        // There is no [various] section, so the standard loads as PAL and a typed "NTSC" that
        // slipped through on Cancel would be noticed.
        const QByteArray earlier = Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                                          "authoring=@/dvdauthor\r\n");
        WriteSettings(earlier);
        TFormOptions dialog(nullptr);
        dialog.show();
        dialog.ui->txt_demuxExe->setText("/elsewhere");
        dialog.ui->lst_standard->setEditText("NTSC");
        QTest::mouseClick(dialog.ui->btn_cancel, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(Str(DemuxExePath), bb);
        QCOMPARE(Str(VideoStandard), QStringLiteral("PAL"));
        QCOMPARE(ReadSettings(), earlier);
    }

    // A settings file that cannot be read: the platform's error, no dialog, nothing changed.
    void unreadableFile()
    {
        QVERIFY(QDir().mkdir(SettingsPath()));
        // Marker values that loading would not yield: had the constructor changed a global before
        // raising the error, a comparison below would fail.
        DemuxExePath = "before";
        VideoStandard = "before";
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TFormOptions(nullptr));
        QCOMPARE(DemuxExePath, std::string("before"));
        QCOMPARE(VideoStandard, std::string("before"));
        QVERIFY(boxes().empty());
    }

    // A write that fails part-way (as on a full disk): the platform's error, the dialog stays
    // open, the settings hold the new values and the file keeps its earlier content. Through
    // the button the error reaches the error box, not Qt's signal code.
    void failedWrite_data()
    {
        // The handler row calls btn_okClick() itself and expects the exception to come out. The
        // button row goes through Qt's signal delivery, which exceptions must not cross, so there
        // the error has to be caught earlier and handed to the exception handler.
        QTest::addColumn<bool>("button");
        QTest::newRow("handler") << false;
        QTest::newRow("button") << true;
    }
    void failedWrite()
    {
        QFETCH(bool, button);
        const QByteArray earlier = Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                                          "authoring=@/dvdauthor\r\n\r\n[various]\r\nstandard=NTSC\r\n\r\n");
        WriteSettings(earlier);
        TFormOptions dialog(nullptr);
        dialog.show();
        dialog.ui->lst_standard->setEditText("PAL");
        bool raised = false;
        {
            // In force for this block alone, so the comparisons after it run without the limit.
            // The new content is far longer than 16, so the write cannot finish.
            const FileSizeLimit limit(16);
            try {
                if (button)
                    QTest::mouseClick(dialog.ui->btn_ok, Qt::LeftButton);
                else
                    dialog.btn_okClick();
            } catch (const EFCreateError &) {
                raised = true;
            }
        }
        QCOMPARE(raised, !button);
        if (button) {
            QCOMPARE(shownErrors().size(), size_t(1));
            QVERIFY2(Str(shownErrors()[0]).contains(SettingsPath()), shownErrors()[0].c_str());
        }
        QVERIFY(dialog.isVisible());
        // The new standard is in force although saving failed, because the settings are changed
        // first and written afterwards.
        QCOMPARE(Str(VideoStandard), QStringLiteral("PAL"));
        QCOMPARE(ReadSettings(), earlier);
    }

    // A text with a line break (a paste, a tool file whose name holds one) must not reach the
    // file, where it would read back as further lines or a section of its own: OK shows the
    // error box, the dialog stays open, the file keeps its earlier content.
    void okRefusesLineBreaks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text"); // "@" stands for the tools' folder
        QTest::addColumn<QString>("key");
        // Written unchanged, this text would give the file a second [software path] section with a
        // "demuxing" line of its own.
        QTest::newRow("pasted standard") << "standard"
                                         << "NTSC\n[software path]\ndemuxing=/elsewhere"
                                         << "standard";
        QTest::newRow("standard, CR") << "standard"
                                      << "PAL\r"
                                      << "standard";
        QTest::newRow("tool whose name holds a line break") << "author"
                                                            << "@/dvd\nauthor"
                                                            << "authoring";
    }
    void okRefusesLineBreaks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, key);
        text.replace('@', tools.path());
        // The tool has to exist under this odd name. Otherwise the tool check would stop OK with a
        // message box, and the refusal of the line break would not be reached.
        if (field == "author") {
            QFile tool(text);
            QVERIFY(tool.open(QIODevice::WriteOnly));
        }
        const QByteArray earlier = Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\n"
                                          "authoring=@/dvdauthor\r\n\r\n[various]\r\nstandard=NTSC\r\n\r\n");
        WriteSettings(earlier);
        TFormOptions dialog(nullptr);
        dialog.show();
        if (field == "standard")
            dialog.ui->lst_standard->setEditText(text);
        else
            dialog.ui->txt_authorExe->setText(text);
        QTest::mouseClick(dialog.ui->btn_ok, Qt::LeftButton);
        QCOMPARE(shownErrors().size(), size_t(1));
        QVERIFY2(Str(shownErrors()[0]).contains(SettingsPath()), shownErrors()[0].c_str());
        QVERIFY2(Str(shownErrors()[0]).contains("\"" + key + "\""), shownErrors()[0].c_str());
        QVERIFY(boxes().empty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(ReadSettings(), earlier);
        const QFileInfo settings(SettingsPath());
        // The pattern also matches names that merely begin with the settings file's name, hidden
        // ones included, so a helper file left beside it would be found.
        QCOMPARE(
            QDir(settings.absolutePath()).entryList({settings.fileName() + "*"}, QDir::Files | QDir::Hidden),
            QStringList{settings.fileName()});
    }

    void layoutAndFocus()
    {
        TFormOptions dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
        QCOMPARE(dialog.ui->GroupBox1->title(), QStringLiteral("External command line software locations"));
        QCOMPARE(dialog.ui->Label1->text() + dialog.ui->Label2->text(),
                 QStringLiteral("bbDMUX.exe file location (it is included inside the bbTool 1.9 package) :"));
        QCOMPARE(dialog.ui->Label4->text() + dialog.ui->Label3->text(),
                 QStringLiteral("mplex.exe file location (it is included inside the DVDStyler package) :"));
        QCOMPARE(
            dialog.ui->Label6->text() + dialog.ui->Label5->text(),
            QStringLiteral("dvdauthor.exe file location (it is included inside the DVDStyler package) :"));
        QCOMPARE(dialog.ui->Label7->text(), QStringLiteral("Standard"));
        QCOMPARE(dialog.ui->Label8->text(),
                 QStringLiteral("(to convert chapters in fps into time if needed)"));
        QVERIFY(dialog.ui->lst_standard->isEditable());
        QCOMPARE(dialog.ui->lst_standard->count(), 2);
        QCOMPARE(dialog.ui->lst_standard->itemText(0), QStringLiteral("PAL"));
        QCOMPARE(dialog.ui->lst_standard->itemText(1), QStringLiteral("NTSC"));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // would then press one. The Return check near the end of this test depends on these being
        // off.
        QVERIFY(!dialog.ui->btn_ok->isDefault() && !dialog.ui->btn_ok->autoDefault());
        QVERIFY(!dialog.ui->btn_cancel->isDefault() && !dialog.ui->btn_cancel->autoDefault());
        // Each label's second part follows its bold first part on the same line.
        QCOMPARE(dialog.ui->Label2->y(), dialog.ui->Label1->y());
        // QRect::right() is x + width - 1: a label at 10 with width 50 has right() 59, and its
        // neighbour begins at 60.
        QCOMPARE(dialog.ui->Label2->x(), dialog.ui->Label1->geometry().right() + 1);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.focusWidget(), dialog.ui->btn_ok);
        const QList<QWidget *> order{dialog.ui->btn_ok,       dialog.ui->btn_cancel,
                                     dialog.ui->lst_standard, dialog.ui->txt_demuxExe,
                                     dialog.ui->txt_muxExe,   dialog.ui->txt_authorExe};
        QList<QWidget *> chain;
        QWidget *w = dialog.ui->btn_ok;
        // The focus chain is a ring that also holds other widgets; these are passed over, as is
        // one met again. The walk ends once the six are found. The guard of 100 steps ends it when
        // one of them is not in the ring, so the comparison fails instead of the loop running on.
        for (int guard = 0; guard < 100 && chain.size() < order.size(); ++guard, w = w->nextInFocusChain())
            if (order.contains(w) && !chain.contains(w))
                chain << w;
        QCOMPARE(chain, order);

        // The buttons follow the right edge.
        const QRect ok = dialog.ui->btn_ok->geometry();
        const QRect group = dialog.ui->GroupBox1->geometry();
        dialog.resize(dialog.width() + 60, dialog.height() + 30);
        // Growing by 60 across and 30 down shifts the button by 60 to the right and 0 down: it is
        // tied to the right edge and the top.
        QCOMPARE(dialog.ui->btn_ok->geometry(), ok.translated(60, 0));
        QCOMPARE(dialog.ui->GroupBox1->geometry(), group);
        dialog.resize(dialog.width() - 60, dialog.height() - 30);
        screenshot(dialog, "options.png");

        // Neither Escape nor Enter in an edit ends the dialog.
        dialog.ui->txt_muxExe->setFocus();
        QTest::keyClick(dialog.ui->txt_muxExe, Qt::Key_Escape);
        QTest::keyClick(dialog.ui->txt_muxExe, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The close box ends it like Cancel.
        dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Options with a settings file that cannot be read: the platform's error is the only effect.
    void optionsWithUnreadableFile()
    {
        // The main window loads the settings when it is created and needs a readable file for
        // that; the folder takes the file's place afterwards.
        WriteSettings(
            Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\nauthoring=@/dvdauthor\r\n"));
        TForm1 form;
        QVERIFY(QFile::remove(SettingsPath()));
        QVERIFY(QDir().mkdir(SettingsPath()));
        ModalDriver modal;
        QVERIFY_THROWS_EXCEPTION(EFOpenError, form.ShowOptions());
        QVERIFY(shownErrors().empty());
        // The menu entry shows the error in the error box.
        form.ui->menu_Options->trigger();
        QCOMPARE(shownErrors().size(), size_t(1));
        QVERIFY2(Str(shownErrors()[0]).contains(SettingsPath()), shownErrors()[0].c_str());
        QVERIFY(modal.unexpected().isEmpty());
        QVERIFY(form.findChildren<TFormOptions *>().isEmpty());
        QCOMPARE(Str(DemuxExePath), bb);
        QVERIFY(boxes().empty());
    }

    // The Options entry creates a new dialog, which reads the file again.
    void optionsFromTheMainWindow()
    {
        WriteSettings(
            Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\nauthoring=@/dvdauthor\r\n"));
        TForm1 form;
        QVERIFY(boxes().empty());
        QCOMPARE(Str(VideoStandard), QStringLiteral("PAL"));
        // Changed after the window has loaded its settings, so the new values can appear only if
        // the Options entry reads the file once more.
        WriteSettings(Expand("[software path]\r\ndemuxing=@/bbdmux\r\nmuxing=@/mplex\r\nauthoring=@/none\r\n"
                             "[various]\r\nstandard=NTSC\r\n"));
        ModalDriver modal;
        QString shownStandard;
        // Must be set up before trigger(), which returns when the dialog has been closed.
        // shownStandard carries the text out, because the dialog no longer exists by then.
        modal.expect<TFormOptions>([&](TFormOptions *dialog) {
            shownStandard = dialog->ui->lst_standard->currentText();
            dialog->ui->btn_cancel->click();
        });
        form.findChild<QAction *>("menu_Options")->trigger();
        QVERIFY2(modal.allAnswered(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(shownStandard, QStringLiteral("NTSC"));
        // Cancel does not take this back: the value was set when the dialog loaded the file, not
        // by a button.
        QCOMPARE(Str(VideoStandard), QStringLiteral("NTSC"));
        // The box for the missing tool came first, then the dialog opened all the same.
        QCOMPARE(boxes().size(), size_t(1));
        QCOMPARE(Str(boxes()[0].text), tools.filePath("none") + Str(Msg(msg_programMissing)));
        QVERIFY(form.findChildren<TFormOptions *>().isEmpty());
    }
};

// Supplies main() with a QApplication and runs the class. The moc include beneath is needed
// because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_MAIN(TestOption)
#include "tst_option.moc"
