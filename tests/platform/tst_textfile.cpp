/*
 * Exercises Fs::ReadFile and Fs::SaveToFile against real files, folders and devices in temporary
 * directories. A table row describes what stands at the path and the limit that applies; the test
 * sets that up, makes the call, and checks either the bytes or the full error text. Success and
 * failure share one test body: the try block covers the first, the catch block the second, and
 * each checks that the row expected it. Saves are also checked for what they leave in the folder.
 */
#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/core/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// A file of the given size that takes no room on the disk.
void writeSparseFile(const QString &path, qint64 size)
{
    // A failing QVERIFY here leaves just this helper; the calling test records the failure but
    // carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Growing an empty file this way leaves a hole, which reads as zeros.
    QVERIFY(file.resize(size));
}

QString readError(const QString &path, const QString &why)
{
    return "Cannot open file \"" + path + "\". " + why;
}

QString systemText(int error)
{
    // The expected reason is taken from the same system call table at run time, so it follows the
    // locale in use.
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name with a non-ASCII letter, markup and a line break: error messages must repeat it
// unaltered. The escape \xA9 ends by itself because g is not a hex digit.
const char *const OddName = "r\xC3\xA9glages <b>one\nline.txt";

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at the path
        QTest::addColumn<qint64>("size");  // of a file made there
        QTest::addColumn<qint64>("bound"); // -1: none
        QTest::addColumn<QString>("why");  // the failure's reason; empty when it is read
        const qint64 none = -1;
        const QString tooLarge = QStringLiteral("It is larger than 16 bytes.");
        QTest::newRow("missing") << "missing" << qint64(0) << none << systemText(ENOENT);
        QTest::newRow("a folder") << "folder" << qint64(0) << none << systemText(EISDIR);
        QTest::newRow("a folder, bounded") << "folder" << qint64(0) << qint64(16) << systemText(EISDIR);
        QTest::newRow("unreadable, also as root") << "unreadable" << qint64(5) << none << systemText(EACCES);
        QTest::newRow("empty") << "file" << qint64(0) << none << QString();
        QTest::newRow("no bound") << "file" << qint64(200000) << none << QString();
        QTest::newRow("under the bound") << "file" << qint64(15) << qint64(16) << QString();
        QTest::newRow("at the bound") << "file" << qint64(16) << qint64(16) << QString();
        QTest::newRow("one byte over") << "file" << qint64(17) << qint64(16) << tooLarge;
        // A bound of 0 is a real limit and not another way to say "none": an empty file passes and
        // a single byte is refused.
        QTest::newRow("bound 0, empty file") << "file" << qint64(0) << qint64(0) << QString();
        QTest::newRow("bound 0, one byte")
            << "file" << qint64(1) << qint64(0) << QStringLiteral("It is larger than 0 bytes.");
        // Sparse: refused without the disk filling or the bytes being read.
        QTest::newRow("a 300 MB video stream") << "sparse" << qint64(300'000'000) << qint64(16) << tooLarge;
        // This is 4294967296 bytes. A size cut to 32 bits would become 0 and slip under the bound
        // of 16.
        QTest::newRow("4 GiB") << "sparse" << (qint64(4) << 30) << qint64(16) << tooLarge;
        // A device has no size before it is read: what is read of it is bounded.
        QTest::newRow("an endless device") << "/dev/zero" << qint64(0) << qint64(16) << tooLarge;
        // Opens, but reading it fails.
        QTest::newRow("a read that fails") << "/proc/self/mem" << qint64(0) << none << systemText(EIO);
    }
    void read()
    {
        QFETCH(QString, kind);
        QFETCH(qint64, size);
        QFETCH(qint64, bound);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QString::fromUtf8(OddName));
        // Every byte a file can hold, CR LF and CR as they are.
        QByteArray bytes;
        // The six bytes repeat, so the CR at index 5 is followed by the "a" at index 6 and stands
        // alone, while indexes 1 and 2 form a CR LF. Sparse rows skip this: they expect a refusal,
        // so no content is compared.
        for (qint64 i = 0; i < size && kind != QLatin1String("sparse"); ++i)
            bytes += "a\r\n\0\xff\r"[i % 6];
        if (kind.startsWith(QLatin1Char('/'))) {
            if (!QFile::exists(kind))
                QSKIP("needs the device");
            path = kind;
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("sparse")) {
            writeSparseFile(path, size);
        } else if (kind != QLatin1String("missing")) {
            // Also reached for "unreadable", which needs a real file before its permissions are
            // reduced.
            writeFile(path, bytes);
        }
        if (kind == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
        // The table's -1 is translated here; 0 and above go through as they are.
        const std::int64_t maxSize = bound < 0 ? Fs::Unbounded : bound;
        const std::string name = path.toStdString();
        try {
            // Held in an optional so that it exists for the one kind that needs it. It is
            // destroyed when the try block is left, also by an exception, so it is gone before the
            // handler runs and before dir is cleaned up.
            std::optional<PermissionBitsBind> bind;
            if (kind == QLatin1String("unreadable"))
                bind.emplace();
            const std::string read = Fs::ReadFile<EInOutError>(name, maxSize);
            // Returning at all is wrong for a row that names a reason.
            QVERIFY2(why.isEmpty(), "read");
            QCOMPARE(QByteArray::fromStdString(read), bytes);
        } catch (const EInOutError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), readError(path, why));
        }
    }

    // The error class is the caller's.
    void errorClassIsTheCallers()
    {
        QTemporaryDir dir;
        const std::string missing = dir.filePath("missing").toStdString();
        // The path and the failure are the same in both reads; just the template argument decides
        // what is thrown.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, Fs::ReadFile<EFOpenError>(missing));
        QVERIFY_THROWS_EXCEPTION(EInOutError, Fs::ReadFile<EInOutError>(missing));
        // The parent folder does not exist, so creating the file must fail.
        QVERIFY_THROWS_EXCEPTION(EFCreateError, Fs::SaveToFile<EFCreateError>(missing + "/x", "x"));
        QVERIFY_THROWS_EXCEPTION(EInOutError, Fs::SaveToFile<EInOutError>(missing + "/x", "x"));
    }

    // The file is replaced whole, or, where the save stops short as on a full disk, left as it
    // was, the error naming the system's reason.
    void save_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("limit"); // the bytes a file may hold; -1: no limit
        const QByteArray old("old\r\n");
        QTest::newRow("new file") << QByteArray() << QByteArray("[a]\r\nx=1\r\n\r\n") << -1;
        // 70000 bytes give way to 3: writing over the old file without shortening it would leave a
        // tail of "o".
        QTest::newRow("longer file replaced by a shorter")
            << QByteArray(70000, 'o') << QByteArray("1\r\n") << -1;
        QTest::newRow("by nothing") << old << QByteArray("") << -1;
        QTest::newRow("large") << old << QByteArray("line\r\n").repeated(200000) << -1;
        // Eight of the 12 bytes fit. So small a write may sit in a buffer, in which case the error
        // shows up only on flush or close.
        QTest::newRow("cut short: the last bytes do not fit") << old << QByteArray(12, 'x') << 8;
        // Far more than the limit, so here the failure can come while data is still being written.
        QTest::newRow("cut short on its way") << old << QByteArray(300000, 'x') << 4096;
        QTest::newRow("cut short: no byte fits") << old << QByteArray(100, 'x') << 0;
    }
    void save()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString name = QString::fromUtf8(OddName);
        const QString path = dir.filePath(name);
        // Null and empty differ: QByteArray() means that no file exists beforehand, whereas an
        // empty but non-null value would create an empty one.
        if (!before.isNull())
            writeFile(path, before);
        try {
            // Set up after the old content is written, which would not fit under a limit of 0
            // either. It ends with the try block, before the handler reads the file back.
            std::optional<FileSizeLimit> sizeLimit;
            if (limit >= 0)
                sizeLimit.emplace(rlim_t(limit));
            Fs::SaveToFile<EFCreateError>(path.toStdString(), bytes.toStdString());
            QVERIFY2(limit < 0, "the save did not fail");
            QCOMPARE(readFile(path), bytes);
        } catch (const EFCreateError &error) {
            QVERIFY2(limit >= 0, error.what());
            QCOMPARE(QString::fromUtf8(error.what()),
                     "Cannot create file \"" + path + "\". " + systemText(EFBIG));
            QCOMPARE(readFile(path), before);
        }
        // Holds after success and failure alike: the target is the sole file, hidden ones
        // included, so no temporary file may stay behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    }

    void saveIntoAMissingFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gone/") + QString::fromUtf8(OddName));
        try {
            Fs::SaveToFile<EInOutError>(path.toStdString(), "x");
            QFAIL("the save did not fail");
        } catch (const EInOutError &error) {
            const QString what = QString::fromUtf8(error.what());
            const QString start = "Cannot create file \"" + path + "\". ";
            // The reason must not be empty, but its wording is left open here.
            QVERIFY2(what.startsWith(start) && what.size() > start.size(), error.what());
        }
        // A failed save must not create the missing folder on its way.
        QVERIFY(!QFileInfo::exists(dir.filePath("gone")));
    }
};

QTEST_APPLESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
