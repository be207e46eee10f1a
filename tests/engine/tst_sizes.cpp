/*
 * Checks how file and VOB-set sizes are measured in units of 1024 bytes, how much free space a
 * source calls for, and how a size mismatch is worded. Apart from folderAndGrowingFile, the slots
 * come in pairs: Qt Test runs the _data slot first, then the slot it is named after once per row,
 * with QFETCH reading that row's columns. The size tests work on real files in a temporary folder
 * made afresh for each run, so rows cannot affect one another. The wording test changes the shared
 * format settings and puts them back.
 */
#include "engine/globalMethods.h"
#include "engine/processThreadUnit.h"
#include "platform/formatsettings.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Truncate drops old content, so 512 bytes written over a 1024-byte file leave 512. The file is
// flushed and closed as f goes out of scope, before the caller measures it.
void Write(const QString &path, qint64 bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(QByteArray(bytes, 'x')) == bytes);
}

} // namespace

// File and VOB-set sizes, the free-space rule and the figures of a size mismatch.
class TestSizes : public QObject
{
    Q_OBJECT

private slots:
    void fileSize_data()
    {
        QTest::addColumn<qint64>("bytes"); // -1: no file
        QTest::addColumn<double>("kilobytes");
        // The casts matter: a row value must have exactly the column's type, and a plain 1024
        // would be an int.
        QTest::newRow("1024 bytes") << qint64(1024) << 1.0;
        QTest::newRow("empty") << qint64(0) << 0.0;
        QTest::newRow("missing") << qint64(-1) << 0.0;
        // 1000000 / 1024 = 976.5625, which a double holds exactly, so a result cut to whole
        // kilobytes fails here.
        QTest::newRow("not rounded") << qint64(1000000) << 976.5625;
    }
    void fileSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(double, kilobytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("f.bin");
        // Zero creates an empty file and -1 creates none; both must measure 0.0.
        if (bytes >= 0)
            Write(path, bytes);
        QCOMPARE(GetFileSizeKB(path.toStdString()), kilobytes);
    }

    void folderAndGrowingFile()
    {
        QTemporaryDir dir;
        QCOMPARE(GetFileSizeKB(dir.path().toStdString()), 0.0);

        // A file another program still writes is measured at its current length.
        const QByteArray path = dir.filePath("growing.m2v").toUtf8();
        // Plain descriptor writes bypass any buffer in the program, so the length grows while the
        // file stays open: 2048 bytes give 2.0, then 3072 give 3.0.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, QByteArray(2048, 'x').constData(), 2048) == 2048);
        QCOMPARE(GetFileSizeKB(path.toStdString()), 2.0);
        QVERIFY(::write(fd, QByteArray(1024, 'x').constData(), 1024) == 1024);
        QCOMPARE(GetFileSizeKB(path.toStdString()), 3.0);
        ::close(fd);
    }

    void vobSet_data()
    {
        QTest::addColumn<QStringList>("files"); // name:bytes
        QTest::addColumn<double>("kilobytes");
        QTest::newRow("one") << QStringList{"VTS_01_1.VOB:2048"} << 2.0;
        QTest::newRow("run of three")
            << QStringList{"VTS_01_1.VOB:1024", "VTS_01_2.VOB:1024", "VTS_01_3.VOB:512"} << 2.5;
        // Counting runs on from file 1: with file 2 absent, the 4096 bytes of file 3 are left out.
        QTest::newRow("gap stops the count") << QStringList{"VTS_01_1.VOB:1024", "VTS_01_3.VOB:4096"} << 1.0;
        QTest::newRow("no first file") << QStringList{"VTS_01_2.VOB:1024"} << 0.0;
        QTest::newRow("menu, IFO and other title sets do not count")
            << QStringList{"VTS_01_0.VOB:1024", "VTS_01_1.VOB:1024", "VTS_01_0.IFO:1024", "VTS_02_1.VOB:1024",
                           "VIDEO_TS.VOB:1024"}
            << 1.0;
        QTest::newRow("empty folder") << QStringList{} << 0.0;
    }
    void vobSet()
    {
        QFETCH(QStringList, files);
        QFETCH(double, kilobytes);
        QTemporaryDir dir;
        for (const QString &f : files)
            Write(dir.filePath(f.section(':', 0, 0)), f.section(':', 1).toLongLong());
        QCOMPARE(GetVobSetSizeKB(dir.path().toStdString() + "/"), kilobytes);
        // The size check's doubled separator names the same folder.
        QCOMPARE(GetVobSetSizeKB(dir.path().toStdString() + "//"), kilobytes);
    }

    // After a tool run, only the files of the set that the run wrote count. The files are
    // dated back once made, so a rewrite shows even within the clock tick that made them.
    void writtenVobSet_data()
    {
        QTest::addColumn<QStringList>("before"); // name:bytes
        QTest::addColumn<QStringList>("run");    // name:bytes written by the run, name:- deleted
        QTest::addColumn<double>("kilobytes");
        const QStringList two{"VTS_01_1.VOB:1024", "VTS_01_2.VOB:1024"};
        QTest::newRow("nothing before") << QStringList{} << QStringList{"VTS_01_1.VOB:2048"} << 2.0;
        QTest::newRow("left alone") << two << QStringList{} << 0.0;
        QTest::newRow("all rewritten with the same size")
            << two << QStringList{"VTS_01_1.VOB:1024", "VTS_01_2.VOB:1024"} << 2.0;
        QTest::newRow("first rewritten, second left") << two << QStringList{"VTS_01_1.VOB:2048"} << 2.0;
        // An untouched file is skipped but does not end the count as a missing one does: file 2
        // alone gives 512 / 1024 = 0.5.
        QTest::newRow("first left, second rewritten") << two << QStringList{"VTS_01_2.VOB:512"} << 0.5;
        QTest::newRow("a file added after the old ones") << two << QStringList{"VTS_01_3.VOB:4096"} << 4.0;
        QTest::newRow("a second title set beside the first")
            << two << QStringList{"VTS_02_1.VOB:4096"} << 0.0;
        QTest::newRow("rewritten shorter, the rest deleted")
            << two << QStringList{"VTS_01_1.VOB:512", "VTS_01_2.VOB:-"} << 0.5;
    }
    void writtenVobSet()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, run);
        QFETCH(double, kilobytes);
        QTemporaryDir dir;
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        for (const QString &f : before) {
            const QString path = dir.filePath(f.section(':', 0, 0));
            Write(path, f.section(':', 1).toLongLong());
            // This must follow the write, which sets the modification time to now.
            QVERIFY(::utimensat(AT_FDCWD, path.toUtf8().constData(), longAgo, 0) == 0);
        }
        const std::string folder = dir.path().toStdString() + "/";
        // Taken after the back-dating and before the run, because the later measure is judged
        // against this state.
        const TOutputSnapshot snapshot = TakeOutputSnapshot(folder, true);
        QCOMPARE(snapshot.vobSet.size(), size_t(before.size()));
        for (const QString &f : run) {
            const QString path = dir.filePath(f.section(':', 0, 0));
            // The dash is caught before toLongLong, which would turn it into 0 and leave an empty
            // file instead of none.
            if (f.section(':', 1) == "-")
                QVERIFY(QFile::remove(path));
            else
                Write(path, f.section(':', 1).toLongLong());
        }
        // The snapshot was taken with one trailing slash and the measure gets two; the result must
        // not depend on that.
        QCOMPARE(GetWrittenVobSetSizeKB(folder + "/", snapshot.vobSet), kilobytes);
    }

    void freeSpace_data()
    {
        QTest::addColumn<qint64>("source");
        QTest::addColumn<qint64>("needed");
        // The figures fit whole kilobytes times 1.15, turned back into bytes with the fraction
        // dropped: 976 * 1.15 = 1122.4, and 1122.4 * 1024 = 1149337.6, giving 1149337.
        QTest::newRow("1,000,000 bytes") << qint64(1000000) << qint64(1149337);
        QTest::newRow("716,800 KB") << qint64(734003200) << qint64(844103680);
        QTest::newRow("under a kilobyte") << qint64(1023) << qint64(0);
        // The cast on the first factor makes the whole product 64-bit; 5368709120 does not fit in
        // 32 bits.
        QTest::newRow("5 GiB, full length") << qint64(5) * 1024 * 1024 * 1024 << qint64(6174015488);
    }
    void freeSpace()
    {
        QFETCH(qint64, source);
        QFETCH(qint64, needed);
        QCOMPARE(FreeSpaceNeeded(source), needed);
        // The limit is strict: exactly the needed amount is refused and one byte more passes. A
        // free space of -1 is refused even where 0 is needed.
        QVERIFY(!EnoughFreeSpace(source, needed));
        QVERIFY(EnoughFreeSpace(source, needed + 1));
        QVERIFY(!EnoughFreeSpace(source, -1));
    }

    void mismatchFigures_data()
    {
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QString>("thousands");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("audio example") << 1200.4 << 4000.0 << 60.0 << ","
                                       << "."
                                       << "1,200 Ko/4,000 Ko (60 %) )";
        QTest::newRow("at the threshold") << 949.9 << 1000.0 << 5.0 << ","
                                          << "."
                                          << "950 Ko/1,000 Ko (5 %) )";
        // A size of zero yields no digit at all, so the text starts with the space before the
        // unit.
        QTest::newRow("missing output") << 0.0 << 6500.0 << 60.0 << ","
                                        << "."
                                        << " Ko/6,500 Ko (60 %) )";
        QTest::newRow("half rounds up") << 2.5 << 1234567.5 << 5.0 << ","
                                        << "."
                                        << "3 Ko/1,234,568 Ko (5 %) )";
        QTest::newRow("user's separators") << 1234567.0 << 2000.0 << 12.345 << "."
                                           << ","
                                           << "1.234.567 Ko/2.000 Ko (12,35 %) )";
        QTest::newRow("fraction below one") << 10.0 << 20.0 << 0.5 << ","
                                            << "."
                                            << "10 Ko/20 Ko (.5 %) )";
        // U+202F takes three bytes in UTF-8, so the separator has to go in as a whole string, not
        // as one char.
        QTest::newRow("multi-byte separator") << 1234.0 << 5.0 << 5.0 << "\u202f"
                                              << ","
                                              << "1\u202f234 Ko/5 Ko (5 %) )";
    }
    void mismatchFigures()
    {
        QFETCH(double, actual);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        QFETCH(QString, thousands);
        QFETCH(QString, decimal);
        QFETCH(QString, text);
        // This is a copy, while FormatSettings() gives access to the shared object that the next
        // lines change.
        const TFormatSettings saved = FormatSettings();
        FormatSettings().ThousandSeparator = thousands.toStdString();
        FormatSettings().DecimalSeparator = decimal.toStdString();
        const std::string got = SizeMismatchFigures(actual, expected, tolerance);
        // Restored before the compare, because a failing QCOMPARE returns from the slot at once
        // and would leave the row's separators in force.
        FormatSettings() = saved;
        QCOMPARE(QString::fromStdString(got), text);
    }
};

QTEST_APPLESS_MAIN(TestSizes)
#include "tst_sizes.moc"
