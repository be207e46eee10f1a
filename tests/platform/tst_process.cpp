/*
 * Starts a helper program through Process::Spawn and checks what reached it: arguments,
 * environment, session and standard input. The usual path is to spawn, wait with WaitForExit, then
 * read the helper's record through FakeTool or look at its output file. The wait has to come
 * first, since the child writes while the test runs on. Failed starts and the different ways a
 * child can end have tables of their own.
 */
#include "platform/process.h"
#include "support/core/faketool.h"

#include <QtTest>

#include <cerrno>
#include <memory>
#include <sys/wait.h>

class TestProcess : public QObject
{
    Q_OBJECT

private:
    // Declared before tool, so the folder is destroyed after the FakeTool that was given its path.
    QTemporaryDir dir;
    std::unique_ptr<FakeTool> tool;

private slots:
    // Runs before each data row, giving it a FakeTool of its own; the tests rely on finding
    // exactly one start per row.
    void init() { tool = std::make_unique<FakeTool>(dir.path()); }

    // Each argv item reaches the program as it was given: no shell, no splitting, no quoting.
    void argumentsArriveUnchanged_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::newRow("blanks") << QByteArray("a  b c ");
        QTest::newRow("double quotes") << QByteArray("say \"hi\" \"");
        QTest::newRow("leading dash") << QByteArray("--output=/etc/passwd");
        QTest::newRow("shell syntax") << QByteArray("$(touch pwned); `id` | > x & *");
        QTest::newRow("non-ASCII") << QByteArray("\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
        QTest::newRow("backslashes") << QByteArray("C:\\dvd\\a.vob");
        QTest::newRow("empty") << QByteArray("");
    }
    void argumentsArriveUnchanged()
    {
        QFETCH(QByteArray, argument);
        // The output path is awkward as well: "--output=/etc/passwd" gives "out --o". Three
        // characters end before the first slash in these rows, so the file stays directly in dir.
        const std::string out = dir.filePath("out " + QString::fromUtf8(argument).left(3)).toStdString();
        // Starts at -1 so that the 0 expected below proves Spawn wrote it on success.
        int error = -1;
        const pid_t pid =
            Process::Spawn({QUILLFEN_FAKETOOL, argument.toStdString(), "0xe0", out}, {}, &error);
        QVERIFY(pid > 0);
        QCOMPARE(error, 0);
        Process::WaitForExit(pid);
        const auto starts = tool->starts();
        QCOMPARE(starts.size(), std::size_t(1));
        // Four items were passed and three are expected, as the program itself is not counted. The
        // empty argument must still take its place, or this would be 2.
        QCOMPARE(starts[0].args.size(), std::size_t(3));
        QCOMPARE(QByteArray::fromStdString(starts[0].args[0]), argument);
        QCOMPARE(starts[0].args[1], std::string("0xe0"));
        QCOMPARE(starts[0].args[2], out);
        QCOMPARE(starts[0].session, std::string("own"));    // a session of its own
        QCOMPARE(starts[0].stdinKind, std::string("null")); // no input
    }

    void cannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "/nonexistent/tool" << ENOENT;
        QTest::newRow("not executable") << "{dir}/plain" << EACCES;
        QTest::newRow("folder") << "{dir}" << EACCES;
    }
    void cannotStart()
    {
        QFETCH(QString, program);
        QFETCH(int, error);
        // QFile creates this without execute permission, so starting it is refused with EACCES,
        // for root too.
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("echo should not run\n");
        plain.close();
        program.replace("{dir}", dir.path());
        int got = 0;
        // The failure must show in this very call, as -1 and an errno value, not later as a child
        // that exits early.
        QCOMPARE(Process::Spawn({program.toStdString()}, {}, &got), pid_t(-1));
        QCOMPARE(got, error);
    }

    // The extra variables are added, replacing one of the same name; the rest is inherited.
    void environment_data()
    {
        QTest::addColumn<QByteArray>("inherited"); // empty: unset
        QTest::addColumn<QByteArray>("extra");     // empty: none
        QTest::addColumn<QByteArray>("seen");
        QTest::newRow("inherited") << QByteArray("NTSC") << QByteArray() << QByteArray("NTSC");
        QTest::newRow("added") << QByteArray() << QByteArray("VIDEO_FORMAT=PAL") << QByteArray("PAL");
        // Replacing matters: if both entries were passed on, a lookup would usually find the first
        // one, NTSC.
        QTest::newRow("replaced") << QByteArray("NTSC") << QByteArray("VIDEO_FORMAT=PAL")
                                  << QByteArray("PAL");
        QTest::newRow("none") << QByteArray() << QByteArray() << QByteArray("<unset>");
    }
    void environment()
    {
        QFETCH(QByteArray, inherited);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, seen);
        if (inherited.isEmpty())
            qunsetenv("VIDEO_FORMAT");
        else
            qputenv("VIDEO_FORMAT", inherited);
        std::vector<std::string> extras;
        if (!extra.isEmpty())
            extras.push_back(extra.toStdString());
        const pid_t pid =
            Process::Spawn({QUILLFEN_FAKETOOL, "src", "0xe0", dir.filePath("env.out").toStdString()}, extras);
        // Unset before the checks, because a failing QVERIFY returns at once and would leave the
        // variable for later rows. The child already has its own copy.
        qunsetenv("VIDEO_FORMAT");
        QVERIFY(pid > 0);
        Process::WaitForExit(pid);
        const auto starts = tool->starts();
        QCOMPARE(starts.size(), std::size_t(1));
        QCOMPARE(QByteArray::fromStdString(starts[0].videoFormat), seen);
    }

    // The wait returns however the program ends.
    void waitForExit_data()
    {
        QTest::addColumn<QByteArray>("ending");
        QTest::newRow("exit 0") << QByteArray("exit=0");
        QTest::newRow("exit 3") << QByteArray("exit=3");
        QTest::newRow("killed") << QByteArray("signal=9");
        QTest::newRow("after a pause") << QByteArray("sleep=300");
    }
    void waitForExit()
    {
        QFETCH(QByteArray, ending);
        // Written before Spawn so that the instructions are there when the child starts.
        tool->control("video bytes=10 " + ending.toStdString() + "\n");
        const QString out = dir.filePath("wait.out");
        const pid_t pid = Process::Spawn({QUILLFEN_FAKETOOL, "src", "0xe0", out.toStdString()}, {});
        QVERIFY(pid > 0);
        // Must reap the child as well as wait: the WNOHANG call below would return the pid for a
        // zombie and 0 for a child still running. Only a child already collected gives -1.
        Process::WaitForExit(pid);
        QCOMPARE(QFileInfo(out).size(), 10);
        // The child has been reaped.
        QCOMPARE(::waitpid(pid, nullptr, WNOHANG), pid_t(-1));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
