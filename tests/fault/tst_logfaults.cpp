// The run log goes away in the middle of a run: deleted, replaced by a folder, or made
// unwritable. Root ignores permission bits, so "unwritable" is the immutable attribute
// (FS_IMMUTABLE_FL, as chattr +i sets it), which stops root too. The entry that cannot be
// written ends the run and fails its task's row; the end of the run shows the system's error in
// the error box once and opens no viewer; no input is deleted; Start works again once the log
// can be written.
#include "engine/language.h"
#include "engine/task.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>

using namespace Recorders;

namespace {

constexpr int kWait = RunWindow::kWait;

// Sets or clears the immutable attribute; false with the reason when the file system or the
// process's rights do not allow it.
bool setImmutable(const QString &path, bool on, QString *why = nullptr)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!ok && why)
        *why = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Undoes whatever was done to the log, also when a check fails half-way: an immutable file
// left in the build folder could not be removed by anyone.
struct LogRestorer
{
    ~LogRestorer()
    {
        setImmutable(logPath(), false);
        QDir(logPath()).removeRecursively();
    }
};

} // namespace

class TestLogFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        install(recordBoxAnswerOk);
        LogRestorer{}; // what a run killed half-way may have left
    }

    void logGoesAwayDuringARun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("stays");
        QTest::newRow("deleted") << "delete" << ENOENT << false;
        QTest::newRow("replaced by a folder") << "folder" << EISDIR << true;
        QTest::newRow("made unwritable") << "immutable" << EPERM << true;
    }
    void logGoesAwayDuringARun()
    {
        QFETCH(QString, fault);
        QFETCH(int, error);
        QFETCH(bool, stays);
        RunWindow w(QUILLFEN_FAKETOOL);
        LogRestorer restorer;
        const std::string go = w.path("go").toStdString();
        w.tool.control("audio ratio=0.065 hold=" + go + "\nvideo ratio=0.9\nremux ratio=1.04\n");
        const Ttask *first = w.add(w.task("a").Steps(TaskBuilder::Demux).DeleteSource().Source(200000));
        const Ttask *second =
            w.add(w.task("b").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        QTest::mouseClick(w.startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(first->AudioStreamPath)), kWait);

        // The tool is running: its step-start entry is in the log.
        const QByteArray before = readLog();
        QVERIFY(before.contains(QByteArray::fromStdString(Msg(msg_audioDemux))));
        if (fault == "immutable") {
            QString why;
            if (!setImmutable(logPath(), true, &why)) {
                w.release();
                QSKIP(qPrintable("the build folder's file system cannot make the log immutable: " + why));
            }
        } else {
            QVERIFY(QFile::remove(logPath()));
            if (fault == "folder")
                QVERIFY(QDir().mkdir(logPath()));
        }
        w.release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->TasksRunning, kWait);

        // The audio run's step end could not be logged: the run ended there.
        QCOMPARE(w.tool.kinds(), QStringList{"audio"});
        QCOMPARE(sizeOf(first->SourceVobPath), 200000);
        QVERIFY(sizeOf(second->VideoStreamPath) > 0);
        QVERIFY(sizeOf(second->AudioStreamPath) > 0);
        QCOMPARE(sizeOf(second->RemuxedVobPath), -1);
        // Only the end of the run shows an error, the system's own text.
        QCOMPARE(shownErrors().size(), std::size_t(1));
        QCOMPARE(shownErrors()[0], std::generic_category().message(error));
        QVERIFY(boxes().empty());
        QCOMPARE(visibleViewers(*w.form).size(), 0);
        // The task was cut short: its row shows the failure.
        QCOMPARE(w.picture(0), int(TForm1::ImageFailed));
        QCOMPARE(w.picture(1), int(TForm1::ImageNone));
        QVERIFY(w.startButton()->isEnabled());
        if (fault == "immutable")
            QCOMPARE(readLog(), before);

        if (stays) {
            // While the log cannot be emptied, Start shows why and starts nothing.
            QTest::mouseClick(w.startButton(), Qt::LeftButton);
            QCOMPARE(shownErrors().size(), std::size_t(2));
            QCOMPARE(shownErrors()[1], std::generic_category().message(error));
            QVERIFY(!w.form->TasksRunning);
            QCOMPARE(w.tool.kinds(), QStringList{"audio"});
            QVERIFY(setImmutable(logPath(), false) || fault != "immutable");
            QDir(logPath()).removeRecursively();
        }

        // The program goes on: the next Start runs everything and logs it.
        w.tool.control(RunWindow::kExpectedOutputs);
        shownErrors().clear();
        QVERIFY(w.run());
        QCOMPARE(w.tool.kinds(), (QStringList{"audio", "audio", "video", "remux"}));
        QVERIFY(shownErrors().empty());
        QVERIFY(readLog().endsWith(
            QByteArray::fromStdString(std::string(66, '_') + "\r\n" + Msg(msg_allTasksFinished) + "\r\n")));
        QCOMPARE(w.picture(0), int(TForm1::ImageDone));
        QCOMPARE(w.picture(1), int(TForm1::ImageDone));
        QCOMPARE(visibleViewers(*w.form).size(), 1);
    }
};

QUILLFEN_TEST_MAIN(TestLogFaults)

#include "tst_logfaults.moc"
