/*
 * Drives TLogForm, a window that shows a log file, through controls found by object name and files
 * written into a temporary folder. init() gives each test an empty error record, a new owner
 * widget and a path where no file exists yet. A test then writes the file before it creates the
 * viewer, which reads it in its constructor and again on Refresh. A failed read is expected as a
 * thrown EFOpenError when the code is called directly, and as an entry in shownErrors() when a
 * button was clicked.
 */
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "support/core/files.h"
#include "support/gui/recorders.h"
#include "support/gui/testmain.h"
#include "ui/LogFormUnit.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Recorders::shownErrors;

// Looks the control up by object name, so renaming it in the form makes this return null and the
// tests that use the result fail.
QPlainTextEdit *textBox(QWidget *form)
{
    return form->findChild<QPlainTextEdit *>(QStringLiteral("edt_textFile"));
}

QPushButton *button(QWidget *form, const char *name)
{
    return form->findChild<QPushButton *>(QLatin1String(name));
}

// Limits this process's address space to what it uses now plus headroom while it lives, so that
// a large allocation fails as when memory runs out.
class AddressSpaceLimit
{
public:
    // The first number in /proc/self/statm is the program's total size in pages, which is the
    // quantity RLIMIT_AS bounds. Measuring it at this moment makes the headroom independent of how
    // much the libraries have already mapped.
    explicit AddressSpaceLimit(rlim_t headroom)
    {
        getrlimit(RLIMIT_AS, &saved);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit = saved;
        // With 50,000 pages of 4096 bytes and 64 MiB of headroom the limit is 204,800,000 +
        // 67,108,864 = 271,908,864 bytes. Only the soft limit changes; the hard one stays as
        // saved, which is what lets the destructor raise the soft limit again without privileges.
        limit.rlim_cur = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + headroom;
        active = setrlimit(RLIMIT_AS, &limit) == 0;
    }
    // Puts the old limit back also when a failed check leaves the block early, so later tests do
    // not run short of memory.
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &saved); }
    // A copy would restore the limit a second time, possibly while another object still relies on
    // it.
    AddressSpaceLimit(const AddressSpaceLimit &) = delete;
    AddressSpaceLimit &operator=(const AddressSpaceLimit &) = delete;

    bool active = false;

private:
    rlimit saved{};
};

// A file of the given size that takes no room on the disk.
void writeSparseFile(const QString &path, qint64 size)
{
    // Growing a new file by resize() writes no data, so reading it gives zero bytes up to the full
    // size. A QVERIFY that fails here records the failure but returns only from this helper, not
    // from the calling test.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size));
}

} // namespace

class TestLogForm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The record is shared by the whole program, so errors left by an earlier test would spoil
        // the counts in this one.
        shownErrors().clear();
        owner = std::make_unique<QWidget>();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        path = dir->filePath(QStringLiteral("quillfen.log"));
    }
    void cleanup()
    {
        // Deleting the owner also deletes the viewers still parented to it, before the folder with
        // their file is removed.
        owner.reset();
        dir.reset();
    }

    void loadsTheFileLineForLine_data();
    void loadsTheFileLineForLine();
    void unreadableFileMakesNoViewer_data();
    void unreadableFileMakesNoViewer();
    void windowLayout();
    void tabOrder();
    void refreshShowsNewEntriesAndDropsTypedText();
    void refreshOfAVanishedFileKeepsTheText();
    void memoryRunningOutIsAnError_data();
    void memoryRunningOutIsAnError();
    void okAndCloseBoxReleaseTheViewer_data();
    void okAndCloseBoxReleaseTheViewer();
    void longLinesAreNotWrapped();
    void severalViewersAtOnce();
    void resizingFollowsTheEdges();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
    std::unique_ptr<QWidget> owner;
};

void TestLogForm::loadsTheFileLineForLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("CR LF") << QByteArray("\r\n\r\nline 3\r\n    indented\r\n")
                           << QStringLiteral("\n\nline 3\n    indented\n");
    QTest::newRow("LF") << QByteArray("a\nb") << QStringLiteral("a\nb");
    QTest::newRow("empty") << QByteArray() << QString();
    // The bytes C2 B0 are one character in UTF-8, so two bytes of the file become the single
    // degree sign.
    QTest::newRow("UTF-8") << QByteArray("task N\xC2\xB0 0\r\n") << QStringLiteral("task N\u00B0 0\n");
    // A CR alone breaks the line too; CR CR LF is one line break.
    QTest::newRow("lone CR") << QByteArray("a\rb") << QStringLiteral("a\nb");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << QStringLiteral("a\nb");
    // In this order the two characters are not a pair: LF breaks the line, then the CR breaks it
    // again and leaves an empty line between a and b.
    QTest::newRow("LF CR") << QByteArray("a\n\rb") << QStringLiteral("a\n\nb");
    QTest::newRow("CR at the end") << QByteArray("a\r") << QStringLiteral("a\n");
    // The CR is byte 65,536 and the LF byte 65,537, so the pair straddles a 64 KiB boundary. A
    // reader that treated blocks separately would show two breaks instead of one.
    QTest::newRow("CR LF across a read block")
        << QByteArray(65535, 'x') + "\r\ny" << QString(65535, u'x') + QStringLiteral("\ny");
    QTest::newRow("thousands of lines")
        << QByteArray("line\r\n").repeated(3000) << QStringLiteral("line\n").repeated(3000);
}

void TestLogForm::loadsTheFileLineForLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    writeFile(path, bytes);
    // A viewer on the stack may still have an owner: it is destroyed when the test function ends,
    // before cleanup(), and takes itself off the owner's list of children.
    TLogForm form(path.toStdString(), owner.get());
    QCOMPARE(form.FileName, path.toStdString());
    QCOMPARE(textBox(&form)->toPlainText(), shown);
    // Showing the file must not rewrite it, not even to unify its line ends.
    QCOMPARE(readFile(path), bytes);
}

void TestLogForm::unreadableFileMakesNoViewer_data()
{
    QTest::addColumn<bool>("asFolder");
    QTest::newRow("missing") << false;
    QTest::newRow("a folder") << true;
}

void TestLogForm::unreadableFileMakesNoViewer()
{
    QFETCH(bool, asFolder);
    // For the missing case nothing has to be done, as init() only makes the name. For the other
    // case a folder takes the log's name, so the path exists but cannot be read as a file.
    if (asFolder)
        QVERIFY(QDir().mkpath(path));
    try {
        TLogForm form(path.toStdString(), owner.get());
        QFAIL("the viewer was created");
    } catch (const EFOpenError &error) {
        QVERIFY2(std::string(error.what()).find(path.toStdString()) != std::string::npos, error.what());
    }
    // When the constructor throws, the base part already built is destroyed and leaves the owner,
    // so no half-made viewer remains among its children.
    QVERIFY(owner->findChildren<TLogForm *>().isEmpty());
}

void TestLogForm::windowLayout()
{
    writeFile(path, "x");
    TLogForm form(path.toStdString(), owner.get());
    QCOMPARE(form.windowTitle(), QStringLiteral("Quillfen Log"));
    // The viewer has a parent for ownership, yet must be a window of its own and not be embedded
    // in the owner.
    QVERIFY(form.isWindow());
    QCOMPARE(form.windowModality(), Qt::NonModal);
    QCOMPARE(button(&form, "btn_OK")->text(), QStringLiteral("OK"));
    QCOMPARE(button(&form, "btn_refresh")->text(), QStringLiteral("Refresh"));
    QCOMPARE(form.font().pixelSize(), 11);
    // Refresh is the smaller button, in the bottom left corner, lower than OK.
    const QRect ok = button(&form, "btn_OK")->geometry();
    const QRect refresh = button(&form, "btn_refresh")->geometry();
    QVERIFY(refresh.left() < ok.left());
    QVERIFY(refresh.bottom() > ok.bottom());
    QVERIFY(refresh.width() * refresh.height() < ok.width() * ok.height());
    QVERIFY(textBox(&form)->geometry().bottom() < ok.top());
}

void TestLogForm::tabOrder()
{
    writeFile(path, "x");
    TLogForm form(path.toStdString(), owner.get());
    form.show();
    // Keyboard focus is given only within the active window, so the Tab checks wait for activation
    // first.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    textBox(&form)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), textBox(&form));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(&form, "btn_OK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button(&form, "btn_refresh"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), textBox(&form));
}

void TestLogForm::refreshShowsNewEntriesAndDropsTypedText()
{
    writeFile(path, "first\r\n");
    TLogForm form(path.toStdString(), owner.get());
    form.show();
    QTest::keyClicks(textBox(&form), "typed");
    QVERIFY(textBox(&form)->toPlainText().contains(QStringLiteral("typed")));
    // Typing changes the text box alone; the log on disk keeps its bytes.
    QCOMPARE(readFile(path), QByteArray("first\r\n"));

    writeFile(path, "first\r\nsecond\r\n");
    QTest::mouseClick(button(&form, "btn_refresh"), Qt::LeftButton);
    QCOMPARE(textBox(&form)->toPlainText(), QStringLiteral("first\nsecond\n"));
    QVERIFY(shownErrors().empty());
    QVERIFY(form.isVisible());
}

void TestLogForm::refreshOfAVanishedFileKeepsTheText()
{
    writeFile(path, "kept\r\n");
    TLogForm form(path.toStdString(), owner.get());
    form.show();
    QVERIFY(QFile::remove(path));
    QTest::mouseClick(button(&form, "btn_refresh"), Qt::LeftButton);
    // An exception raised in the click handler does not reach the test; it is reported once, and
    // the recorder holds the message.
    QCOMPARE(shownErrors().size(), std::size_t(1));
    QVERIFY2(shownErrors()[0].find(path.toStdString()) != std::string::npos, shownErrors()[0].c_str());
    QCOMPARE(textBox(&form)->toPlainText(), QStringLiteral("kept\n"));
    QVERIFY(form.isVisible());
    // Called directly, the same handler lets the exception out, which shows that the click's error
    // came from here and was not swallowed inside the form.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, form.btn_refreshClick());
}

void TestLogForm::memoryRunningOutIsAnError_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("atCreation");
    // The limit leaves 64 MiB: the first file's bytes do not fit, the second's do but its text
    // (two bytes a character) does not.
    QTest::newRow("bytes, at creation") << qint64(512) << true;
    // 40 MiB of bytes fit into the 64 MiB, but as 40 Mi characters of two bytes they need 80 MiB,
    // so the failure comes in the conversion, after the read has succeeded.
    QTest::newRow("text, at creation") << qint64(40) << true;
    QTest::newRow("bytes, on Refresh") << qint64(512) << false;
}

void TestLogForm::memoryRunningOutIsAnError()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer needs the address space that this test limits");
#endif
    QFETCH(qint64, size);
    QFETCH(bool, atCreation);
    const std::string file = path.toStdString();
    // Stays null in the creation cases. In the Refresh cases the owner holds the viewer and this
    // pointer only watches it.
    QPointer<TLogForm> form;
    if (!atCreation) {
        writeFile(path, "kept\r\n");
        form = new TLogForm(file, owner.get());
        form->show();
    }
    // The size is in MiB, so shifting by 20 gives bytes: 40 << 20 is 41,943,040. The file is
    // written before the limit is set, so that only the viewer's own work runs under it.
    writeSparseFile(path, size << 20);
    {
        // The limit lasts just for this block; the checks after it allocate memory themselves and
        // need the normal limit back.
        AddressSpaceLimit limit(64 << 20);
        QVERIFY(limit.active);
        if (atCreation) {
            QVERIFY_THROWS_EXCEPTION(EFOpenError, form = new TLogForm(file, owner.get()));
        } else {
            QTest::mouseClick(button(form, "btn_refresh"), Qt::LeftButton);
        }
    }
    if (atCreation) {
        QVERIFY(owner->findChildren<TLogForm *>().isEmpty());
    } else {
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QVERIFY2(shownErrors()[0].find(file) != std::string::npos, shownErrors()[0].c_str());
        // A failed Refresh must leave the old text in place, so the new text has to be complete
        // before it replaces anything.
        QCOMPARE(textBox(form)->toPlainText(), QStringLiteral("kept\n"));
        QVERIFY(form->isVisible());
    }
}

void TestLogForm::okAndCloseBoxReleaseTheViewer_data()
{
    QTest::addColumn<bool>("byOk");
    QTest::newRow("OK") << true;
    QTest::newRow("close box") << false;
}

void TestLogForm::okAndCloseBoxReleaseTheViewer()
{
    QFETCH(bool, byOk);
    writeFile(path, "x");
    // These viewers are created with new because closing one deletes it; on the stack it would be
    // destroyed twice. QPointer turns null once its object is gone.
    QPointer<TLogForm> closed = new TLogForm(path.toStdString(), owner.get());
    QPointer<TLogForm> open = new TLogForm(path.toStdString(), owner.get());
    closed->show();
    open->show();
    QVERIFY(QTest::qWaitForWindowExposed(closed));
    if (byOk)
        QTest::mouseClick(button(closed, "btn_OK"), Qt::LeftButton);
    else
        QVERIFY(closed->close());
    QVERIFY(!closed->isVisible());
    // The deletion is only posted when the window closes, and without a running event loop such
    // events wait. Sending them by hand makes it happen before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(closed.isNull());

    // The viewer still shown stays, and reads the file again.
    QVERIFY(!open.isNull());
    QVERIFY(open->isVisible());
    writeFile(path, "x\r\ny");
    QTest::mouseClick(button(open, "btn_refresh"), Qt::LeftButton);
    QCOMPARE(textBox(open)->toPlainText(), QStringLiteral("x\ny"));
    QCOMPARE(owner->findChildren<TLogForm *>(), QList<TLogForm *>{open.data()});
    QVERIFY(shownErrors().empty());
}

void TestLogForm::longLinesAreNotWrapped()
{
    const QByteArray line = "    \"/usr/bin/mplex\" -f 8 -V -o " + QByteArray(400, 'x') + "\r\n";
    writeFile(path, line + "short\r\n");
    TLogForm form(path.toStdString(), owner.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QPlainTextEdit *edit = textBox(&form);
    QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Two written lines count as three, because the break at the end of the file opens an empty
    // last line.
    QCOMPARE(edit->document()->lineCount(), 3);
    // The long line scrolls sideways, as far as its end.
    const QScrollBar *bar = edit->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // chopped(2) removes the CR LF, leaving the characters that are drawn.
    const int lineWidth = edit->fontMetrics().horizontalAdvance(QString::fromLatin1(line.chopped(2)));
    // The furthest scroll position plus the visible width is the reachable width. If it were less
    // than the line's width, the end of the line could never be seen.
    QVERIFY2(bar->maximum() + edit->viewport()->width() >= lineWidth,
             qPrintable(QStringLiteral("%1 + %2 < %3")
                            .arg(bar->maximum())
                            .arg(edit->viewport()->width())
                            .arg(lineWidth)));
}

void TestLogForm::severalViewersAtOnce()
{
    writeFile(path, "x");
    auto *first = new TLogForm(path.toStdString(), owner.get());
    auto *second = new TLogForm(path.toStdString(), owner.get());
    first->show();
    second->show();
    QVERIFY(first->isVisible() && second->isVisible());
    QCOMPARE(owner->findChildren<TLogForm *>().size(), 2);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void TestLogForm::resizingFollowsTheEdges()
{
    writeFile(path, "x");
    TLogForm form(path.toStdString(), owner.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QSize before = form.size();
    const QRect text = textBox(&form)->geometry();
    const QRect ok = button(&form, "btn_OK")->geometry();
    const QRect refresh = button(&form, "btn_refresh")->geometry();
    // Growing by 100 by 50 separates the anchors: the text box gains both amounts, while the
    // buttons only move down 50 and keep their distance from the left edge.
    form.resize(before + QSize(100, 50));
    QTRY_COMPARE(form.size(), before + QSize(100, 50));
    QCOMPARE(textBox(&form)->geometry(), text.adjusted(0, 0, 100, 50));
    QCOMPARE(button(&form, "btn_OK")->geometry(), ok.translated(0, 50));
    QCOMPARE(button(&form, "btn_refresh")->geometry(), refresh.translated(0, 50));
}

QUILLFEN_TEST_MAIN(TestLogForm)

#include "tst_logform.moc"
