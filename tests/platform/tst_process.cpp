#include "platform/process.h"

#include <QtTest>
#include <cerrno>
#include <sys/wait.h>

namespace {

// The fake tool's log: one line per start, fields separated by \x1f.
QList<QByteArrayList> ReadLog(const QString &path)
{
    QList<QByteArrayList> out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << line.split('\x1f');
    return out;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

private slots:
    void init()
    {
        QFile::remove(dir.filePath("log"));
        qputenv("FAKETOOL_LOG", dir.filePath("log").toUtf8());
        qputenv("FAKETOOL_CONTROL", dir.filePath("control").toUtf8());
    }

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
        const std::string out = dir.filePath("out " + QString::fromUtf8(argument).left(3)).toStdString();
        int error = -1;
        const pid_t pid =
            Process::Spawn({QUILLFEN_FAKETOOL, argument.toStdString(), "0xe0", out}, {}, &error);
        QVERIFY(pid > 0);
        QCOMPARE(error, 0);
        Process::WaitForExit(pid);
        const auto log = ReadLog(dir.filePath("log"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].mid(5), (QByteArrayList{argument, "0xe0", QByteArray::fromStdString(out)}));
        QCOMPARE(log[0][2], QByteArray("own"));  // a session of its own
        QCOMPARE(log[0][3], QByteArray("null")); // no input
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
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("echo should not run\n");
        plain.close();
        program.replace("{dir}", dir.path());
        int got = 0;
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
        qunsetenv("VIDEO_FORMAT");
        QVERIFY(pid > 0);
        Process::WaitForExit(pid);
        const auto log = ReadLog(dir.filePath("log"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0][1], seen);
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
        QFile control(dir.filePath("control"));
        QVERIFY(control.open(QIODevice::WriteOnly | QIODevice::Truncate));
        control.write("video bytes=10 " + ending + "\n");
        control.close();
        const QString out = dir.filePath("wait.out");
        const pid_t pid = Process::Spawn({QUILLFEN_FAKETOOL, "src", "0xe0", out.toStdString()}, {});
        QVERIFY(pid > 0);
        Process::WaitForExit(pid);
        QCOMPARE(QFileInfo(out).size(), 10);
        // The child has been reaped.
        QCOMPARE(::waitpid(pid, nullptr, WNOHANG), pid_t(-1));
        QFile::remove(dir.filePath("control"));
    }
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
