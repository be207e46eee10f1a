/*
 * Checks the texts and file operations of the run log against literal results. The data functions
 * build rows that pair an input with its expected output, and the matching test functions fetch a
 * row and compare. The file tests work on one path that is cleared before each row, so a row
 * starts without a log and can put a file, folder or pipe there itself. Stamps depend on shared
 * format settings, so the tests that make them set the formats first.
 */
#include "platform/errors.h"
#include "platform/formatsettings.h"
#include "support/core/files.h"
#include "ui/runLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>
#include <system_error>

namespace {

QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 3, 7), QTime(h, m, s, ms));
}

} // namespace

class TestRunLog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. They share one temporary
    // folder, so whatever the last row left at path has to go.
    void init()
    {
        QVERIFY(dir.isValid());
        path = dir.filePath(QStringLiteral("run.log"));
        // remove() takes away a file or a pipe, removeRecursively() a folder.
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    void dateTimeStamp_data();
    void dateTimeStamp();
    void stampWithTheSystemFormatsHasNoTimeZone();
    void elapsedWholeSeconds_data();
    void elapsedWholeSeconds();
    void toDays();
    void entryTexts_data();
    void entryTexts();
    void clearCreatesOrEmptiesTheFile();
    void appendAddsOneEntryAndCrLf();
    void failuresRaiseTheSystemText_data();
    void failuresRaiseTheSystemText();

private:
    QTemporaryDir dir;
    QString path;
};

void TestRunLog::dateTimeStamp_data()
{
    QTest::addColumn<QString>("dateFormat");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("stamp");
    const QString dmy = QStringLiteral("dd/MM/yyyy");
    const QString hms = QStringLiteral("HH:mm:ss");
    QTest::newRow("afternoon") << dmy << hms << at(20, 51, 7) << QStringLiteral("07/03/2026 20:51:07");
    // The time is left out when hour, minute and second are all zero; the 999 ms do not count. A
    // single second or minute brings it back, as the next two rows show.
    QTest::newRow("first second after midnight")
        << dmy << hms << at(0, 0, 0, 999) << QStringLiteral("07/03/2026");
    QTest::newRow("one second after midnight")
        << dmy << hms << at(0, 0, 1) << QStringLiteral("07/03/2026 00:00:01");
    QTest::newRow("one minute after midnight")
        << dmy << hms << at(0, 1, 0) << QStringLiteral("07/03/2026 00:01:00");
    QTest::newRow("noon") << dmy << hms << at(12, 0, 0) << QStringLiteral("07/03/2026 12:00:00");
    QTest::newRow("other formats") << QStringLiteral("yyyy-M-d") << QStringLiteral("H.mm.ss") << at(9, 5, 3)
                                   << QStringLiteral("2026-3-7 9.05.03");
}

void TestRunLog::dateTimeStamp()
{
    QFETCH(QString, dateFormat);
    QFETCH(QString, timeFormat);
    QFETCH(QDateTime, moment);
    QFETCH(QString, stamp);
    // FormatSettings() gives access to shared settings, so these formats stay set after the row
    // has ended.
    FormatSettings().ShortDateFormat = dateFormat.toStdString();
    FormatSettings().LongTimeFormat = timeFormat.toStdString();
    QCOMPARE(QString::fromStdString(RunLog::DateTimeStamp(moment)), stamp);
}

void TestRunLog::stampWithTheSystemFormatsHasNoTimeZone()
{
    // Loading overwrites the shared settings. They are put back before the checks, since a failing
    // QVERIFY2 returns from the function at once.
    const TFormatSettings saved = FormatSettings();
    LoadFormatSettingsFromSystem();
    // With a UTC moment, a time format that has a zone field would print the zone as a name the
    // check can look for.
    const QDateTime moment(QDate(2026, 3, 7), QTime(20, 51, 7), QTimeZone::utc());
    const QString stamp = QString::fromStdString(RunLog::DateTimeStamp(moment));
    FormatSettings() = saved;
    QVERIFY2(!stamp.contains(QStringLiteral("UTC")) && !stamp.contains(QStringLiteral("GMT")),
             qPrintable(stamp));
    QVERIFY2(stamp.contains(QStringLiteral("51")) && stamp.contains(QStringLiteral("07")), qPrintable(stamp));
    QVERIFY2(!stamp.endsWith(QLatin1Char(' ')), qPrintable(stamp));
}

void TestRunLog::elapsedWholeSeconds_data()
{
    QTest::addColumn<qint64>("microseconds");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("59.9 s") << qint64(59900000) << qint64(59);
    // Fractions are cut off, not rounded: 59.999999 s gives 59.
    QTest::newRow("a microsecond short of a minute") << qint64(59999999) << qint64(59);
    QTest::newRow("under a second") << qint64(400000) << qint64(0);
    QTest::newRow("exactly a minute") << qint64(60000000) << qint64(60);
    // A negative span counts by its size, so -2.5 s gives 2. The result cannot be mistaken for the
    // -1 that StepEndEntry takes as no time.
    QTest::newRow("backwards") << qint64(-2500000) << qint64(2);
    QTest::newRow("one second") << qint64(1000000) << qint64(1);
    QTest::newRow("a day and an hour") << qint64(90000) * 1000000 << qint64(90000);
}

void TestRunLog::elapsedWholeSeconds()
{
    QFETCH(qint64, microseconds);
    QFETCH(qint64, seconds);
    QCOMPARE(RunLog::ElapsedWholeSeconds(std::chrono::microseconds(microseconds)), seconds);
}

void TestRunLog::toDays()
{
    // Day 0 is 30 December 1899. 1 January 1900 is two days later and 18:00 is 18/24 = 0.75 of a
    // day, hence 2.75.
    QCOMPARE(RunLog::ToDays(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    QCOMPARE(RunLog::ToDays(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
}

void TestRunLog::entryTexts_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray u22(22, '_');
    QTest::newRow("banner") << QByteArray::fromStdString(RunLog::TaskBannerEntry("", 0))
                            << "\r\n\r\n\r\n" + QByteArray(90, '_') +
                                   "\r\n    New Task started, task N\xC2\xB0 0\r\n";
    QTest::newRow("banner, task 12") << QByteArray::fromStdString(RunLog::TaskBannerEntry("", 12))
                                     << "\r\n\r\n\r\n" + QByteArray(90, '_') +
                                            "\r\n    New Task started, task N\xC2\xB0 12\r\n";
    QTest::newRow("step start") << QByteArray::fromStdString(RunLog::StepStartEntry(
                                       "07/03/2026 20:51:07", "REMUX in progress...\r\n    \"m\" -f 8"))
                                << QByteArray(
                                       "    07/03/2026 20:51:07 : REMUX in progress...\r\n    \"m\" -f 8");
    // The text brings its own trailing blank, which separates it from "after". No line end follows
    // the underscores, because Append adds one.
    QTest::newRow("step end") << QByteArray::fromStdString(RunLog::StepEndEntry("Done ", 59))
                              << "    Done after 59s \r\n    " + u22;
    QTest::newRow("deletion") << QByteArray::fromStdString(RunLog::StepEndEntry("/v/a.vob deleted ", 0))
                              << "    /v/a.vob deleted after 0s \r\n    " + u22;
    // With -1 the "after" part and the line break are dropped and the underscores follow on the
    // same line. 0 is a real time and is printed, as in the deletion row.
    QTest::newRow("step end before any tool run")
        << QByteArray::fromStdString(RunLog::StepEndEntry("Done ", -1)) << "    Done     " + u22;
    QTest::newRow("error") << QByteArray::fromStdString(RunLog::TaskErrorEntry("x file doesn't exists !"))
                           << QByteArray("ERROR !!!! ==>>> x file doesn't exists !\r\n\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("abort") << QByteArray::fromStdString(RunLog::AbortEntry())
                           << QByteArray("==>> Tasks process aborted by user !!!!!!!!!!!\r\n");
    QTest::newRow("end of run") << QByteArray::fromStdString(RunLog::EndOfRunEntry())
                                << QByteArray(66, '_') + "\r\n      ---   All Tasks finished !!!   ---";
}

void TestRunLog::entryTexts()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, expected);
    QCOMPARE(entry, expected);
}

void TestRunLog::clearCreatesOrEmptiesTheFile()
{
    // The first Clear finds no file and has to create it; the second finds one with content and
    // has to empty it.
    RunLog::Clear(path.toStdString());
    QVERIFY(QFile::exists(path));
    QCOMPARE(readFile(path), QByteArray());
    RunLog::Append(path.toStdString(), "old entry");
    RunLog::Clear(path.toStdString());
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestRunLog::appendAddsOneEntryAndCrLf()
{
    RunLog::Clear(path.toStdString());
    RunLog::Append(path.toStdString(), "first");
    // Append adds one CR LF to the entry and trims nothing, so line ends inside the entry remain
    // and show up as blank lines.
    RunLog::Append(path.toStdString(), "\r\nsecond\r\n");
    QCOMPARE(readFile(path), QByteArray("first\r\n\r\nsecond\r\n\r\n"));
}

void TestRunLog::failuresRaiseTheSystemText_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("error");
    QTest::newRow("clear: a folder in its place") << true << QStringLiteral("folder") << EISDIR;
    QTest::newRow("clear: no such folder") << true << QStringLiteral("no parent") << ENOENT;
    QTest::newRow("append: a folder in its place") << false << QStringLiteral("folder") << EISDIR;
    // No setup is needed, as init has removed the file. Append does not create one, so a log has
    // to be cleared before its first entry.
    QTest::newRow("append: the file is gone") << false << QStringLiteral("") << ENOENT;
    // Opening a pipe for writing without a reader fails with ENXIO only in non-blocking mode; a
    // blocking open would wait here.
    QTest::newRow("clear: a pipe nobody reads") << true << QStringLiteral("pipe") << ENXIO;
    QTest::newRow("append: a pipe nobody reads") << false << QStringLiteral("pipe") << ENXIO;
}

void TestRunLog::failuresRaiseTheSystemText()
{
    QFETCH(bool, clear);
    QFETCH(QString, setup);
    QFETCH(int, error);
    QString target = path;
    if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (setup == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    else if (setup == QLatin1String("no parent"))
        target = dir.filePath(QStringLiteral("missing/run.log"));
    try {
        if (clear)
            RunLog::Clear(target.toStdString());
        else
            RunLog::Append(target.toStdString(), "entry");
        QFAIL("no error raised");
    } catch (const EInOutError &e) {
        QCOMPARE(std::string(e.what()), std::generic_category().message(error));
    }
    // A failed call must not leave a new log behind. The folder and the pipe pass because neither
    // is a regular file.
    QVERIFY(!QFileInfo(target).isFile());
}

QTEST_GUILESS_MAIN(TestRunLog)
#include "tst_runlog.moc"
