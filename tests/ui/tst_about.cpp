/*
 * Tests the about box: its layout, credit text, licence text, closing, resizing and the program
 * name it shows. Most tests write a licence file into a temporary folder, build TFAbout directly
 * on that path with a throwaway owner widget, and read its child widgets. The program name depends
 * on the running executable, so that test copies this program under another name, puts a gpl.txt
 * beside it and starts the copy with an environment variable set. The copy sees the variable in
 * initMain, runs probeAboutBox instead of the tests, and prints what the box showed for the parent
 * process to compare.
 */
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/core/files.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/screenshot.h"
#include "support/gui/testmain.h"
#include "ui/AboutDialog.h"
#include "ui/main.h"

#include "ui_AboutDialog.h"
#include "ui_main.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Recorders::shownErrors;

// Run as a copy of this program under another name (see TestAbout::initMain): opens the about
// box from a main window the way the menu does and prints what it showed, or the error.
int probeAboutBox()
{
    // QApplication keeps references to argc and argv, so both are declared before it and outlive
    // it.
    int argc = 1;
    char *argv[] = {program_invocation_name, nullptr};
    QApplication app(argc, argv);
    // Nobody can click in the probe, so message boxes are answered with OK at once instead of
    // blocking it.
    MessageBox::SetHandler(
        [](const std::string &, MessageBox::Icon, MessageBox::Buttons) { return MessageBox::Result::Ok; });
    // A failure to open the box becomes a line starting with "error: " on standard output, which
    // is the prefix the row without gpl.txt looks for.
    TApplication::SetExceptionHandler(
        [](const std::exception &error) { std::printf("error: %s\n", error.what()); });
    TForm1 window;
    window.show();
    QTimer poll;
    // The timer must be connected and started before the menu action is triggered: the box runs
    // its own event loop inside trigger(), so code after that call cannot reach it while it is
    // open. The timer fires in that inner loop.
    QObject::connect(&poll, &QTimer::timeout, [] {
        // The cast gives null both when no modal window is open and when it is another type, so
        // such ticks do nothing.
        if (auto *about = qobject_cast<TFAbout *>(QApplication::activeModalWidget())) {
            // nameOfTheProgramFile compares this output character by character, so the two formats
            // must change together.
            std::printf("name: %s\nlicence: %s\n", qPrintable(about->ui->lblProgramNameVersion->text()),
                        qPrintable(about->ui->RichEdit1->toPlainText()));
            // Closing the box ends its event loop, which lets trigger() return and the probe
            // finish.
            about->ui->btnOK->click();
        }
    });
    poll.start(10);
    window.ui->menu_About->trigger();
    std::fflush(stdout);
    return 0;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

public:
    // A copy of this program started as the probe does only that, before any application object.
    static void initMain()
    {
        // Only the presence of the variable counts, not its value. Leaving through std::exit keeps
        // the test runner from starting in the copy, and the probe's return value becomes the exit
        // code that the parent checks.
        if (qEnvironmentVariableIsSet("QUILLFEN_ABOUT_PROBE"))
            std::exit(probeAboutBox());
    }

private slots:
    // Runs before each test function and each data row. It sets the licence path but creates no
    // file there: tests that need a licence write it themselves, and missingLicenceMakesNoBox
    // relies on the path being free.
    void init()
    {
        shownErrors().clear();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        licence = dir->filePath(QStringLiteral("gpl.txt"));
        owner = std::make_unique<QWidget>();
    }
    void cleanup()
    {
        // The boxes are locals of the test functions, so they are gone before their owner is
        // deleted here. A box that outlived its test would be deleted by the owner as its child.
        owner.reset();
        dir.reset();
    }

    void layout();
    void creditText();
    void licenceTextEachTimeItOpens();
    void missingLicenceMakesNoBox_data();
    void missingLicenceMakesNoBox();
    void closesWithOkAndCloseBoxButNotEsc_data();
    void closesWithOkAndCloseBoxButNotEsc();
    void resizingFollowsTheEdges();
    void nameOfTheProgramFile_data();
    void nameOfTheProgramFile();
    void licenceLiesBesideTheBuiltProgram();

private:
    std::unique_ptr<QTemporaryDir> dir;
    // Path of the licence file inside dir; nameOfTheProgramFile points it at its own folder
    // instead.
    QString licence;
    // Parent given to the boxes, also searched for leftovers after a failed construction.
    std::unique_ptr<QWidget> owner;
};

void TestAbout::layout()
{
    // Written with CR LF; the text box is expected to give back plain LF.
    writeFile(licence, "GNU GENERAL PUBLIC LICENSE\r\nVersion 3\r\n");
    TFAbout about(licence.toStdString(), owner.get());
    // A fixed text, so that the label's size and the screenshot do not depend on what this test
    // program is called.
    about.ui->lblProgramNameVersion->setText(QStringLiteral("quillfen 2.0.0"));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    screenshot(about, "about.png");

    QCOMPARE(about.windowTitle(), QStringLiteral("About Quillfen"));
    QCOMPARE(about.parentWidget(), owner.get());
    QCOMPARE(about.font().pointSize(), 8);
    QVERIFY(about.ui->lblProgramNameVersion->font().bold());
    QCOMPARE(about.ui->lblProgramNameVersion->font().pointSize(), 10);
    QCOMPARE(about.ui->RichEdit1->toPlainText(), QStringLiteral("GNU GENERAL PUBLIC LICENSE\nVersion 3\n"));
    QVERIFY(about.ui->RichEdit1->isReadOnly());
    QCOMPARE(about.ui->RichEdit1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(about.ui->Label2->wordWrap());

    const QPixmap icon = about.ui->Image1->pixmap();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(48, 48));
    QCOMPARE(about.ui->Image1->size(), QSize(48, 48));

    QPushButton *ok = about.ui->btnOK;
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->size(), QSize(60, 25));
    // With neither property set, QDialog does not press this button when Enter is typed elsewhere
    // in the box.
    QVERIFY(!ok->isDefault());
    QVERIFY(!ok->autoDefault());

    // From top to bottom: name, icon with the credits to its right, licence text, OK.
    const QRect name = about.ui->lblProgramNameVersion->geometry();
    const QRect image = about.ui->Image1->geometry();
    const QRect credits = about.ui->Label2->geometry();
    const QRect text = about.ui->RichEdit1->geometry();
    QVERIFY(name.left() < about.width() / 2);
    QVERIFY(name.bottom() < image.top());
    QVERIFY(image.right() < credits.left());
    // The tops may differ by two pixels, since a label and an icon need not align exactly.
    QVERIFY(image.top() <= credits.top() + 2);
    QVERIFY(credits.bottom() < text.top());
    QVERIFY(text.bottom() < ok->geometry().top());
    QVERIFY(qAbs(ok->geometry().center().x() - about.width() / 2) < 10);
    // The licence text must take more than nine tenths of the width: in a box 500 pixels wide,
    // more than 450.
    QVERIFY(text.width() > about.width() * 9 / 10);

    // The focus starts in the licence text; Tab goes to OK and back.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // hasFocus() is true only in the active window, hence the wait before it.
    QVERIFY(about.ui->RichEdit1->hasFocus());
    // An editable QPlainTextEdit takes Tab as input by default; being read-only lets this one pass
    // the focus on. Two presses returning here show that OK is the only other stop.
    QTest::keyClick(about.ui->RichEdit1, Qt::Key_Tab);
    QVERIFY(ok->hasFocus());
    QTest::keyClick(ok, Qt::Key_Tab);
    QVERIFY(about.ui->RichEdit1->hasFocus());
}

void TestAbout::creditText()
{
    writeFile(licence, "x");
    TFAbout about(licence.toStdString(), owner.get());
    const QString text = about.ui->Label2->text();
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // The credits end in an empty line, so the text has two line breaks at its end. One is chopped
    // here and the other yields the empty lines[9]; without the chop the split would give eleven
    // parts instead of ten.
    const QStringList lines = text.chopped(1).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 10);
    QVERIFY(lines[0].contains(QLatin1String("Quillfen developers")));
    // A year from 2000 to 2099 standing as a word of its own, so the test need not change with the
    // year.
    QVERIFY(lines[0].contains(QRegularExpression(QStringLiteral("\\b20\\d\\d\\b"))));
    QVERIFY(lines[1].startsWith(QLatin1String("Contact : ")) && lines[1].contains(QLatin1Char('@')));
    QVERIFY(lines[2].startsWith(QLatin1String("Web Site : https://")));
    QCOMPARE(lines[3], QString());
    QCOMPARE(lines[4], QStringLiteral("Many thanks to authors and contributors to projects :"));
    // The project lines are matched from start to end by shape, leaving the addresses themselves
    // free to change.
    QVERIFY(lines[5].contains(
        QRegularExpression(QStringLiteral("^bbDMUX => https?://\\S+ \\(download at https?://\\S+\\)$"))));
    QVERIFY(lines[6].contains(QRegularExpression(QStringLiteral("^mplex => https?://\\S+$"))));
    QVERIFY(lines[7].contains(QRegularExpression(QStringLiteral("^dvdauthor => https?://\\S+$"))));
    QVERIFY(lines[8].contains(QRegularExpression(
        QStringLiteral("^compiled version of both mplex and dvdauthor can be obtained, for example, by "
                       "installing \\S+ => https?://\\S+$"))));
    QCOMPARE(lines[9], QString());
    // QLabel's default format guesses whether text is markup; plain text shows the credits
    // literally.
    QCOMPARE(about.ui->Label2->textFormat(), Qt::PlainText);
}

void TestAbout::licenceTextEachTimeItOpens()
{
    // The file is rewritten between two boxes in the same process, so a text kept from the first
    // opening would show up as a failure in the second.
    writeFile(licence, "first\r\n");
    {
        TFAbout about(licence.toStdString(), owner.get());
        QCOMPARE(about.ui->RichEdit1->toPlainText(), QStringLiteral("first\n"));
    }
    // The bytes C2 A9 are the UTF-8 form of U+00A9, so this also checks how the file is decoded.
    writeFile(licence, "second\nlicence \xC2\xA9\n");
    TFAbout about(licence.toStdString(), owner.get());
    QCOMPARE(about.ui->RichEdit1->toPlainText(), QStringLiteral("second\nlicence \u00A9\n"));
}

void TestAbout::missingLicenceMakesNoBox_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::newRow("missing") << false;
    QTest::newRow("a folder") << true;
}

void TestAbout::missingLicenceMakesNoBox()
{
    QFETCH(bool, asFolder);
    // With a folder at the path, something exists there but cannot be read as a text; it must
    // raise the same error as a missing file.
    if (asFolder)
        QVERIFY(QDir().mkpath(licence));
    try {
        TFAbout about(licence.toStdString(), owner.get());
        // Reached only if the constructor did not throw; QFAIL records the failure and returns
        // from the test.
        QFAIL("a box was made");
    } catch (const EFOpenError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(licence), error.what());
    }
    // The failed constructor must not leave a box behind among the owner's children.
    QVERIFY(owner->findChildren<TFAbout *>().isEmpty());
}

void TestAbout::closesWithOkAndCloseBoxButNotEsc_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << "OK";
    QTest::newRow("close box") << "close box";
}

void TestAbout::closesWithOkAndCloseBoxButNotEsc()
{
    QFETCH(QString, how);
    writeFile(licence, "x");
    TFAbout about(licence.toStdString(), owner.get());
    bool escLeftItOpen = false;
    // exec() blocks until the box closes, so the key presses and the closing are queued first and
    // run inside its event loop. Esc is sent to both widgets that can hold the focus, because an
    // unhandled key travels up to the dialog, where QDialog would normally reject on it.
    QTimer::singleShot(0, &about, [&] {
        QTest::keyClick(about.ui->RichEdit1, Qt::Key_Escape);
        QTest::keyClick(about.ui->btnOK, Qt::Key_Escape);
        // Noted here and checked after exec(), because a failing QVERIFY inside the lambda would
        // return only from the lambda.
        escLeftItOpen = about.isVisible();
        if (how == QLatin1String("OK"))
            QTest::mouseClick(about.ui->btnOK, Qt::LeftButton);
        else
            about.close();
    });
    const int result = about.exec();
    QVERIFY(escLeftItOpen);
    QVERIFY(!about.isVisible());
    // QDialog treats closing the window as a rejection, so the two ways out differ in their
    // result.
    QCOMPARE(result, how == QLatin1String("OK") ? int(QDialog::Accepted) : int(QDialog::Rejected));
}

void TestAbout::resizingFollowsTheEdges()
{
    // The full licence is used here, so the box is measured with a text of realistic length.
    writeFile(licence, readFile(QStringLiteral(QUILLFEN_TEST_SOURCE_DIR "/../resources/gpl.txt")));
    TFAbout about(licence.toStdString(), owner.get());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    const QSize before = about.size();
    const QRect text = about.ui->RichEdit1->geometry();
    const QRect credits = about.ui->Label2->geometry();
    // QRect::bottom() is top + height - 1, so this is one more than the visible gap; that does not
    // matter, as it is compared only with the same expression.
    const int okFromBottom = about.height() - about.ui->btnOK->geometry().bottom();

    about.resize(before + QSize(200, 150));
    // The layout reacts to the resize through events, so the first check waits. Once this width is
    // right, the remaining geometry is read directly.
    QTRY_COMPARE(about.ui->RichEdit1->width(), text.width() + 200);
    QCOMPARE(about.ui->Label2->width(), credits.width() + 200);
    QVERIFY(about.ui->RichEdit1->height() > text.height() + 100);
    QCOMPARE(about.height() - about.ui->btnOK->geometry().bottom(), okFromBottom);
    QVERIFY(qAbs(about.ui->btnOK->geometry().center().x() - about.width() / 2) < 10);
    screenshot(about, "about-wide.png");

    // Narrower: the credits wrap onto more lines and the licence box gives way.
    about.resize(before - QSize(150, 0));
    QTRY_COMPARE(about.ui->Label2->width(), credits.width() - 150);
    QVERIFY(about.ui->Label2->height() > credits.height());
    QVERIFY(about.ui->RichEdit1->height() < text.height());
    QCOMPARE(about.height() - about.ui->btnOK->geometry().bottom(), okFromBottom);
    screenshot(about, "about-narrow.png");
}

void TestAbout::nameOfTheProgramFile_data()
{
    QTest::addColumn<QString>("programName");
    QTest::addColumn<bool>("withLicence");
    QTest::addColumn<QString>("shown");
    // The version is written out in these rows, so they must change along with the program's
    // version.
    QTest::newRow("the program's own name") << "quillfen" << true << "quillfen 2.0.0";
    QTest::newRow("another name") << "dvdbatch" << true << "dvdbatch 2.0.0";
    QTest::newRow("an extension is cut") << "quillfen.exe" << true << "quillfen 2.0.0";
    // Only the part from the last dot on is cut: "quill.fen.bin" gives "quill.fen", not "quill".
    QTest::newRow("only the last extension") << "quill.fen.bin" << true << "quill.fen 2.0.0";
    QTest::newRow("no gpl.txt beside it") << "quillfen" << false << "";
}

// The name comes from the program file itself, so the test runs a renamed copy of itself.
void TestAbout::nameOfTheProgramFile()
{
    QFETCH(QString, programName);
    QFETCH(bool, withLicence);
    QFETCH(QString, shown);
    // Beside this program rather than in the temporary folder, which may forbid running programs.
    QTemporaryDir programDir(QCoreApplication::applicationDirPath() + QStringLiteral("/about-XXXXXX"));
    QVERIFY(programDir.isValid());
    const QString program = programDir.filePath(programName);
    // From here on the licence belongs to programDir, which removes it together with the program
    // copy when the test ends.
    licence = programDir.filePath(QStringLiteral("gpl.txt"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The text names the copy, so the output proves that the gpl.txt beside that copy was read.
    if (withLicence)
        writeFile(licence, "licence beside " + programName.toUtf8() + "\n");

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the copy open its windows without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QUILLFEN_ABOUT_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    probe.setWorkingDirectory(programDir.path());
    probe.setStandardInputFile(QProcess::nullDevice());
    probe.start(program, {});
    QVERIFY2(probe.waitForFinished(120000), qPrintable(probe.errorString()));
    // The probe returns 0 even when the box could not be made; the output below tells the two
    // cases apart.
    QCOMPARE(probe.exitCode(), 0);
    const QString out = QString::fromUtf8(probe.readAllStandardOutput());
    if (withLicence) {
        // For "dvdbatch" this is "name: dvdbatch 2.0.0", then "licence: licence beside dvdbatch"
        // and two line breaks: one from the file, one from the probe's own format.
        QCOMPARE(out, QStringLiteral("name: %1\nlicence: licence beside %2\n\n").arg(shown, programName));
    } else {
        // Without a licence no box appears, so the probe's timer has nothing to print and the
        // error line stands alone.
        QVERIFY2(out.startsWith(QLatin1String("error: ")) && out.contains(licence), qPrintable(out));
        QVERIFY2(!out.contains(QLatin1String("name: ")), qPrintable(out));
    }
}

void TestAbout::licenceLiesBesideTheBuiltProgram()
{
    const QByteArray shipped = readFile(QStringLiteral(QUILLFEN_TEST_SOURCE_DIR "/../resources/gpl.txt"));
    // Checking the heading first keeps two empty or equally wrong files from passing the
    // comparison below.
    QVERIFY(shipped.startsWith(
        "                    GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    QCOMPARE(readFile(QStringLiteral(QUILLFEN_BIN_DIR "/gpl.txt")), shipped);
}

QUILLFEN_TEST_MAIN(TestAbout)

#include "tst_about.moc"
