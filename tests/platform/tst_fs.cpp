#include "platform/diskspace.h"
#include "platform/errors.h"
#include "platform/fs.h"

#include <QtTest>

class TestFs : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    std::string P(const char *name) { return dir.filePath(name).toStdString(); }

private slots:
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
        const std::string path = name.isEmpty() ? std::string() : dir.filePath(name).toStdString();
        QCOMPARE(Fs::FileExists(path), exists);
        QCOMPARE(Fs::TryFileLength(path), int64_t(length));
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
        QVERIFY(!Fs::DeleteFile(P("folder")));
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
        QVERIFY(!Fs::DeleteFile(""));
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
        QVERIFY(!QFileInfo::exists(dir.filePath("a")));
    }

    void emptyDestinationRaises() { QVERIFY_THROWS_EXCEPTION(EInOutError, DiskSpace::FreeBytes("")); }
};

QTEST_APPLESS_MAIN(TestFs)
#include "tst_fs.moc"
