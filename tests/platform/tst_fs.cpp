/*
 * Checks the file helpers and the free-space query against real files in one temporary folder. The
 * setup creates a file, a folder, a good link and a dangling one, and the later tests look these
 * up by name. Tests that need to change or delete something create their own file for it, so the
 * shared entries stay as the setup left them. The last free-space tests use a small mounted file
 * system, where the exact figure is known in advance.
 */
#include "platform/diskspace.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "support/core/files.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

class TestFs : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class and removed with everything in it when the test object is
    // destroyed.
    QTemporaryDir dir;
    std::string P(const char *name) { return dir.filePath(name).toStdString(); }

private slots:
    // Qt Test runs this slot once, before the others. The name "gone" is never created, which is
    // what makes the second link dangle.
    void initTestCase()
    {
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'x'));
        f.close();
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(QFile::link(dir.filePath("file"), dir.filePath("link")));
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    }

    void existenceAndLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<qint64>("length");
        QTest::newRow("file") << "file" << true << qint64(3000);
        QTest::newRow("link to a file") << "link" << true << qint64(3000);
        // A folder counts as no file: existence is false and the length is -1, the same answer as
        // for a missing name.
        QTest::newRow("folder") << "folder" << false << qint64(-1);
        QTest::newRow("missing") << "missing" << false << qint64(-1);
        QTest::newRow("dangling link") << "dangling" << false << qint64(-1);
        QTest::newRow("empty path") << "" << false << qint64(-1);
    }
    void existenceAndLength()
    {
        QFETCH(QString, name);
        QFETCH(bool, exists);
        QFETCH(qint64, length);
        // An empty name has to stay an empty path. Passed through filePath() it would name the
        // temporary folder instead, and the row would test something else.
        const std::string path = name.isEmpty() ? std::string() : dir.filePath(name).toStdString();
        QCOMPARE(Fs::FileExists(path), exists);
        QCOMPARE(Fs::TryFileLength(path), int64_t(length));
        // The two length calls differ only in how they report failure: TryFileLength gives -1
        // where FileLength raises EFOpenError.
        if (length < 0)
            QVERIFY_THROWS_EXCEPTION(EFOpenError, Fs::FileLength(path));
        else
            QCOMPARE(Fs::FileLength(path), int64_t(length));
    }

    void deletion()
    {
        QFile f(dir.filePath("victim"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(Fs::DeleteFile(P("victim")));
        QVERIFY(!QFile::exists(dir.filePath("victim")));
        QVERIFY(!Fs::DeleteFile(P("victim")));
        // The folder is empty at this point, so a delete built on a call that also removes empty
        // folders, such as remove() of the C library, would fail here.
        QVERIFY(!Fs::DeleteFile(P("folder")));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        QVERIFY(!Fs::DeleteFile(""));
    }

    // A file's state tells a file that was written from one that was left alone. The file is
    // dated back first, so a rewrite within the same clock tick still shows.
    void fileState_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("left alone") << "none" << true;
        QTest::newRow("read") << "read" << true;
        QTest::newRow("rewritten with the same bytes") << "rewrite" << false;
        // Size and modification time both match the old file in this row, so a state made of these
        // two alone could not tell the files apart.
        QTest::newRow("replaced by a copy of the same size and date") << "replace" << false;
        QTest::newRow("grown") << "append" << false;
        QTest::newRow("deleted") << "delete" << false;
    }
    void fileState()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        const QString path = dir.filePath("state");
        const QByteArray bytes(5000, 'a');
        writeFile(path, bytes);
        // The first entry is the access time and the second the modification time. Both lie far in
        // the past, so any later write gives a clearly different date.
        const timespec old[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
        QVERIFY(::utimensat(AT_FDCWD, path.toUtf8().constData(), old, 0) == 0);

        const Fs::FileState before = Fs::StateOf(path.toStdString());
        QVERIFY(before.exists);
        QCOMPARE(before.size, int64_t(5000));
        QCOMPARE(before.modifiedSeconds, int64_t(1000000000));
        QCOMPARE(before.modifiedNanoseconds, int64_t(123456789));
        if (change == "read") {
            // Reading may move the access time, so the state must not depend on it.
            QCOMPARE(readFile(path), bytes);
        } else if (change == "rewrite") {
            writeFile(path, bytes);
        } else if (change == "replace") {
            const QString copy = dir.filePath("state copy");
            writeFile(copy, bytes);
            QVERIFY(::utimensat(AT_FDCWD, copy.toUtf8().constData(), old, 0) == 0);
            // rename() puts the copy in place of the old file in one step and keeps the copy's own
            // date, which was set just above.
            QVERIFY(::rename(copy.toUtf8().constData(), path.toUtf8().constData()) == 0);
        } else if (change == "append") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("b");
        } else if (change == "delete") {
            QVERIFY(QFile::remove(path));
        }
        QCOMPARE(Fs::StateOf(path.toStdString()) == before, same);
        // Lets the next row start from a new file. The result is ignored because the "delete" row
        // has already removed it.
        QFile::remove(path);
    }

    void fileStateOfWhatCannotBeStated()
    {
        QVERIFY(!Fs::StateOf(P("missing")).exists);
        // A dangling link gives the same state as a name that does not exist at all, since the
        // link is followed and nothing is found.
        QVERIFY(Fs::StateOf(P("missing")) == Fs::StateOf(P("dangling")));
        QVERIFY(!Fs::StateOf("").exists);
        // A link is judged by the file it names.
        QVERIFY(Fs::StateOf(P("link")) == Fs::StateOf(P("file")));
    }

    // Free space is that of the nearest existing folder; an empty path names none.
    void freeSpace_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("existing folder") << "{dir}/folder";
        QTest::newRow("file to be written") << "{dir}/folder/out.m2v";
        QTest::newRow("several missing levels") << "{dir}/a/b/c/VIDEO_TS/";
        QTest::newRow("relative") << "no/such/relative/path";
        QTest::newRow("root") << "/";
    }
    void freeSpace()
    {
        QFETCH(QString, destination);
        destination.replace("{dir}", dir.path());
        QVERIFY(DiskSpace::FreeBytes(destination.toStdString()) > 0);
        // Asking about a/b/c must not create any of the missing folders on the way.
        QVERIFY(!QFileInfo::exists(dir.filePath("a")));
    }

    // The figure is that of the file system that holds the destination: a tmpfs of 1 MiB, then
    // with a quarter of it taken by a file.
    void freeSpaceOfTheDestinationsFileSystem_data()
    {
        QTest::addColumn<QString>("destination"); // in the tmpfs
        QTest::newRow("its root folder") << "";
        QTest::newRow("file to be written") << "out.m2v";
        QTest::newRow("several missing levels") << "a/b/c/VIDEO_TS/";
    }
    void freeSpaceOfTheDestinationsFileSystem()
    {
        QFETCH(QString, destination);
        const TmpfsMount small("1m");
        // Mounting needs rights that an ordinary user lacks, so the test is skipped then, not
        // failed.
        if (!small.mounted())
            QSKIP(qPrintable("cannot mount a tmpfs of known size (needs root): " + small.why()));
        const std::string path = (small.path() + QLatin1Char('/') + destination).toStdString();
        // The new file system is empty, so all of its 1 MiB, 1048576 bytes, must be reported as
        // free.
        QCOMPARE(DiskSpace::FreeBytes(path), int64_t(1024 * 1024));
        writeFile(small.path() + QStringLiteral("/taken"), QByteArray(256 * 1024, 'x'));
        // 1048576 - 262144 = 786432 bytes, or 768 KiB. The figure is exact because tmpfs counts
        // whole pages and 256 KiB fills them evenly, for example 64 pages of 4 KiB.
        QCOMPARE(DiskSpace::FreeBytes(path), int64_t(768 * 1024));
    }

    void emptyDestinationRaises() { QVERIFY_THROWS_EXCEPTION(EInOutError, DiskSpace::FreeBytes("")); }
};

QTEST_APPLESS_MAIN(TestFs)
#include "tst_fs.moc"
