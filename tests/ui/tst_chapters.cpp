/*
 * Tests the Chapters functions that turn typed or imported chapter positions into a stored,
 * comma-separated list of times. A line is a frame number, converted with the frame rate of the
 * video standard, or a time; lines that are neither are dropped. An import chains ReadTextFile,
 * SplitLines and FromLines, and DisplayForm turns the stored list back into lines. Reading numbers
 * and times depends on the global FormatSettings(), which init() resets before each test and row
 * and cleanupTestCase() restores at the end.
 */
#include "platform/errors.h"
#include "platform/formatsettings.h"
#include "support/core/memory.h"
#include "ui/chapters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::vector<std::string> lines(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &l : list)
        out.push_back(l.toStdString());
    return out;
}

// Resets all settings before setting the separator, so a time separator left by an earlier row is
// gone. A test that needs its own time separator must therefore set it after this call.
void setFormats(const char *decimalSeparator)
{
    FormatSettings() = TFormatSettings();
    FormatSettings().DecimalSeparator = decimalSeparator;
}

} // namespace

class TestChapters : public QObject
{
    Q_OBJECT
private slots:
    void init() { setFormats("."); }
    void cleanupTestCase() { FormatSettings() = TFormatSettings(); }

    // One line at a time: what it becomes in the stored form ("" when dropped).
    void singleLine_data()
    {
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("stored");

        // A line, the video standard it is read with, and the expected stored text, empty when the
        // line is dropped.
        struct Row
        {
            const char *line, *standard, *stored;
        };
        // "PAL" divides by 25, any other text here by 29.97: 7500 gives 300 s or about 250.25 s,
        // hence 00:05:00 or 00:04:10. Fractions of a second are cut, so 7499 / 25 = 299.96 s gives
        // 00:04:59. The sign and whole days fall away: -25 gives one second, and 2160025 / 25 =
        // 86401 s does too. Valid times stay as typed, blanks included, except that a fourth field
        // becomes a fraction.
        const Row rows[] = {
            {"7500", "PAL", "00:05:00"},
            {"7500", "NTSC", "00:04:10"},
            {"8991", "NTSC", "00:05:00"},
            {"7499", "PAL", "00:04:59"},
            {"37", "PAL", "00:00:01"},
            {"24", "PAL", "00:00:00"},
            {"-25", "PAL", "00:00:01"},
            {"1e3", "PAL", "00:00:40"},
            {"2160025", "PAL", "00:00:01"},  // a day and a second
            {"2589408", "NTSC", "00:00:00"}, // exactly one day
            {"7500", "pal", "00:04:10"},     // only "PAL" itself means 25 fps
            {"7500", " PAL", "00:04:10"},
            {"7500", "", "00:04:10"},
            {"0", "PAL", "00:00:00"},
            {" 7500 ", "PAL", "00:05:00"},
            {"1080000000000", "PAL", "00:00:00"}, // 500,000 days
            {"1e20", "PAL", ""},                  // past 2^32 days: left alone, then dropped
            {"00:05:00", "PAL", "00:05:00"},
            {"0:5", "NTSC", "0:5"},
            {"00:05:00:12", "PAL", "00:05:00.12"},
            {"1:02:03 PM", "PAL", "1:02:03 PM"},
            {"  00:10:00  ", "PAL", "  00:10:00  "},
            {"24:00:00", "PAL", ""},
            {"00:60:00", "PAL", ""},
            {"00:05:00:1000", "PAL", ""},
            {"1:2:3:4", "PAL", ""},
            {"5 PM", "PAL", ""},
            {"abc", "PAL", ""},
            {"", "PAL", ""},
            {"1,5", "PAL", ""},
        };
        // The standard is part of the row name because the same line, such as 7500, occurs with
        // several standards.
        for (const Row &r : rows)
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2").arg(QString::fromUtf8(r.line), QString::fromUtf8(r.standard))))
                << "." << r.line << r.standard << r.stored;

        // With a "," decimal separator: frame numbers take it, and the "." that a frames
        // suffix becomes no longer reads as a fraction.
        QTest::newRow("comma: 12,5 frames") << ","
                                            << "12,5"
                                            << "PAL"
                                            << "00:00:00";
        // 187.5 / 25 = 7.5 s, and the half second is cut.
        QTest::newRow("comma: 187,5 frames") << ","
                                             << "187,5"
                                             << "PAL"
                                             << "00:00:07";
        QTest::newRow("comma: dot frames are no number") << ","
                                                         << "12.5"
                                                         << "PAL"
                                                         << "";
        QTest::newRow("comma: frames suffix dropped") << ","
                                                      << "00:05:00:12"
                                                      << "PAL"
                                                      << "";
        QTest::newRow("comma: typed fraction") << ","
                                               << "00:05:00,12"
                                               << "PAL"
                                               << "00:05:00.12";
        QTest::newRow("comma: plain time") << ","
                                           << "00:05:00"
                                           << "NTSC"
                                           << "00:05:00";
        QTest::newRow("comma: frames") << ","
                                       << "7500"
                                       << "PAL"
                                       << "00:05:00";
    }
    void singleLine()
    {
        QFETCH(QString, decimalSeparator);
        QFETCH(QString, line);
        QFETCH(QString, standard);
        QFETCH(QString, stored);
        // Replaces the "." set by init() before the line is read.
        setFormats(qPrintable(decimalSeparator));
        QCOMPARE(QString::fromStdString(Chapters::FromLines(lines({line}), standard.toStdString())), stored);
    }

    // A typed fraction must not split one position into two in the stored form.
    void commaFractionKeepsPositionsApart()
    {
        setFormats(",");
        const std::string stored = Chapters::FromLines(lines({"00:05:00,12", "00:10:00"}), "PAL");
        QCOMPARE(QString::fromStdString(stored), QStringLiteral("00:05:00.12,00:10:00"));
        // Each comma becomes a line break, so a fraction stored with a comma would show up as a
        // line of its own.
        QCOMPARE(QString::fromStdString(Chapters::DisplayForm(stored)),
                 QStringLiteral("00:05:00.12\r\n00:10:00"));
    }

    // The same lines under regional settings with ":" and "." as time separators: the times
    // that frame numbers become, and ":" typed, are read everywhere; the user's own separator
    // too; every stored time has ":" between its fields and "." before a fraction.
    void regionalSeparators_data()
    {
        QTest::addColumn<QString>("timeSeparator");
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("stored");

        struct Region
        {
            const char *name, *time, *decimal;
        };
        // The index of a region here is also the index into Row::stored, so the order of both must
        // match.
        const Region regions[] = {{"en", ":", "."}, {"de", ":", ","}, {"fi", ".", ","}};
        struct Row
        {
            const char *name;
            QStringList input;
            const char *stored[3]; // en, de, fi
        };
        // "10.30" shows the difference between regions: with "." as decimal separator it is 10.3
        // frames, about 0.4 s, stored as 00:00:00; where "." means nothing it is dropped; with "."
        // as time separator it is the time 10:30. Likewise "24.00" is 24 frames, 0.96 s, in the
        // first region, but an hour out of range in the last. A time that mixes both separators is
        // dropped in all three.
        const Row rows[] = {
            {"frames", {"7500"}, {"00:05:00", "00:05:00", "00:05:00"}},
            {"CellTimes",
             {"0", "7500", "9000"},
             {"00:00:00,00:05:00,00:06:00", "00:00:00,00:05:00,00:06:00", "00:00:00,00:05:00,00:06:00"}},
            {"colon typed", {"00:05:00"}, {"00:05:00", "00:05:00", "00:05:00"}},
            {"dot typed", {"00.15.00"}, {"", "", "00:15:00"}},
            {"dot, short", {"10.30"}, {"00:00:00", "", "10:30"}}, // "." decimal: 10.3 frames
            {"dot, blanks and marker", {" 1 . 02 . 03 PM "}, {"", "", " 1 : 02 : 03 PM "}},
            {"dot, comma fraction", {"00.05.00,12"}, {"", "", "00:05:00.12"}},
            {"colon, comma fraction", {"00:05:00,12"}, {"", "00:05:00.12", "00:05:00.12"}},
            {"frames suffix", {"00:05:00:12"}, {"00:05:00.12", "", ""}},
            {"mixed separators", {"00.15:00"}, {"", "", ""}},
            {"dot, out of range", {"24.00"}, {"00:00:00", "", ""}}, // "." decimal: 24 frames
            {"comma frames", {"37,5"}, {"", "00:00:01", "00:00:01"}},
        };
        for (const Row &r : rows) {
            // Makes one row for each region from each input; the 3 is the length of both regions
            // and Row::stored.
            for (int i = 0; i < 3; ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(regions[i].name, r.name)))
                    << regions[i].time << regions[i].decimal << r.input << r.stored[i];
        }
    }
    void regionalSeparators()
    {
        QFETCH(QString, timeSeparator);
        QFETCH(QString, decimalSeparator);
        QFETCH(QStringList, input);
        QFETCH(QString, stored);
        setFormats(qPrintable(decimalSeparator));
        // Must follow setFormats(), which would put the default time separator back.
        FormatSettings().TimeSeparator = timeSeparator.toStdString();
        QCOMPARE(QString::fromStdString(Chapters::FromLines(lines(input), "PAL")), stored);
    }

    // The time is rounded to whole milliseconds before the seconds are cut: 1.99940 s becomes
    // 1.999 and shows 00:00:01, while 1.99960 s becomes 2.000 and shows 00:00:02. Cutting straight
    // away would give 00:00:01 for both.
    void millisecondRounding_data()
    {
        // 29.97 fps: frame 59.922 is 1.99940 s, 59.928 is 1.99960 s.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("stored");
        QTest::newRow("1.9994 s") << "59.922"
                                  << "00:00:01";
        QTest::newRow("1.9996 s") << "59.928"
                                  << "00:00:02";
        QTest::newRow("12.5 frames PAL is 0.5 s") << "12.5"
                                                  << "00:00:00";
    }
    void millisecondRounding()
    {
        QFETCH(QString, line);
        QFETCH(QString, stored);
        // The standard is not a data column but follows from the line's text, so a new PAL row
        // needs a change here too.
        const char *standard = line == QLatin1String("12.5") ? "PAL" : "NTSC";
        QCOMPARE(QString::fromStdString(Chapters::FromLines(lines({line}), standard)), stored);
    }

    // Lines keep their order, and a dropped line leaves neither an empty entry nor an extra comma.
    // "25:00" is dropped because its hour is out of range.
    void severalLines_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("mixed") << QStringList{"0", "7500", "00:10:00", "junk", ""}
                               << "00:00:00,00:05:00,00:10:00";
        QTest::newRow("three times") << QStringList{"00:00:00", "00:05:00", "00:10:00"}
                                     << "00:00:00,00:05:00,00:10:00";
        QTest::newRow("all dropped") << QStringList{"junk", "", "25:00"} << "";
        QTest::newRow("no lines") << QStringList{} << "";
        QTest::newRow("dropped between") << QStringList{"1:00", "x", "2:00"} << "1:00,2:00";
    }
    void severalLines()
    {
        QFETCH(QStringList, input);
        QFETCH(QString, stored);
        QCOMPARE(QString::fromStdString(Chapters::FromLines(lines(input), "PAL")), stored);
    }

    void displayForm()
    {
        QCOMPARE(Chapters::DisplayForm("00:00:00,00:05:00"), std::string("00:00:00\r\n00:05:00"));
        QCOMPARE(Chapters::DisplayForm(""), std::string());
    }

    // A final line break ends the last line rather than starting another, so a lone break is one
    // empty line, while an empty text has no lines at all.
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("LF, no final break") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("empty lines kept") << "a\n\nb\n" << QStringList{"a", "", "b"};
        QTest::newRow("single break") << "\r\n" << QStringList{""};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(Chapters::SplitLines(text.toStdString()), lines(expected));
    }

    // A chapter file read and converted as an import does it.
    void importFile_data()
    {
        // "text" is what ReadTextFile returns: each line ends in CR LF, whichever break the file
        // used, and a last line without a break gets one. "stored" is the result of splitting and
        // converting that text as PAL.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
        QTest::newRow("junk") << QByteArray("junk\r\n\r\n99:99\r\n") << "junk\r\n\r\n99:99\r\n"
                              << "";
        QTest::newRow("mixed LF") << QByteArray("0\n7500\n00:10:00\nxx\n")
                                  << "0\r\n7500\r\n00:10:00\r\nxx\r\n"
                                  << "00:00:00,00:05:00,00:10:00";
        // 1500 / 25 = 60 s, the same time as the line before it; equal positions are both kept.
        QTest::newRow("no final break") << QByteArray("00:01:00\r\n1500") << "00:01:00\r\n1500\r\n"
                                        << "00:01:00,00:01:00";
    }
    void importFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("chapters.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing writes out the buffered bytes, so the read below sees the whole file.
        f.close();
        const std::string read = Chapters::ReadTextFile(path.toStdString());
        QCOMPARE(QString::fromStdString(read), text);
        QCOMPARE(QString::fromStdString(Chapters::FromLines(Chapters::SplitLines(read), "PAL")), stored);
    }

    void unreadableFileRaises()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 Chapters::ReadTextFile(dir.filePath("missing.txt").toStdString()));
        // A folder exists but has no text to read; it must raise the same error type as a missing
        // file.
        QVERIFY(QDir(dir.path()).mkdir("folder.txt"));
        QVERIFY_THROWS_EXCEPTION(EInOutError,
                                 Chapters::ReadTextFile(dir.filePath("folder.txt").toStdString()));
    }

    // A file larger than a chapter file can be is refused, naming it; a sparse file, so that no
    // disk is filled. Far larger files and devices are cases of tests/platform/tst_textfile.cpp.
    void sizeBound_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        // The bound itself is still accepted; one byte more is refused.
        QTest::newRow("at the bound") << qint64(Chapters::MaxFileSize) << true;
        QTest::newRow("one byte over") << qint64(Chapters::MaxFileSize + 1) << false;
    }
    void sizeBound()
    {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Blanks, angle brackets and non-ASCII letters in the name must come back unchanged in the
        // error message.
        const QString path = dir.filePath(QString::fromUtf8("chapitres <b> \u00e9t\u00e9.m2v"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Growing the file by resize sets its length without writing data; the added part reads as
        // NUL bytes.
        QVERIFY(file.resize(size));
        file.close();
        try {
            const std::string text = Chapters::ReadTextFile(path.toStdString());
            // Fails when a file over the bound was read; the check in the handler covers the
            // opposite case, a refused file that should have been read.
            QVERIFY2(read, "read");
            QCOMPARE(qint64(text.size()), size + 2); // one line of NUL bytes and its CR LF
        } catch (const EInOutError &error) {
            QVERIFY2(!read, error.what());
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1Char('"') + path + QLatin1Char('"')),
                     error.what());
            // The message must also state the limit in bytes.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QString::number(Chapters::MaxFileSize)),
                     error.what());
        }
    }

    // Memory that runs out while a chapter file is read is an input/output error naming the
    // file, which the application's error box reports; it does not end the program.
    void outOfMemoryIsAnInputOutputError()
    {
        // Under AddressSanitizer the limit cannot be set, so the test is skipped rather than
        // failed.
        if (!addressSpaceCanBeCapped())
            QSKIP("the address space cannot be capped under AddressSanitizer");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string path = dir.filePath(QStringLiteral("CellTimes.txt")).toStdString();
        QByteArray content;
        // Adds lines of 10 bytes until another would pass the bound, which leaves the file less
        // than 10 bytes short of the largest accepted size.
        while (content.size() + 10 <= Chapters::MaxFileSize)
            content += "00:00:00\r\n";
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();
        // The file is first read with normal memory, which shows that a failure in the child comes
        // from the lack of memory and not from the file. The lines already end in CR LF, so the
        // length does not change.
        QCOMPARE(QString::fromStdString(Chapters::ReadTextFile(path)).size(), content.size());

        // The child reports through a number: 0 for the expected error, 1 if the read succeeded, 2
        // if the message lacks the quoted path or the word "memory", and 3 if the allocation
        // failure came through unconverted.
        const int result = inChildWithLittleMemory([&path] {
            try {
                Chapters::ReadTextFile(path);
                return 1;
            } catch (const EInOutError &error) {
                const std::string text = error.what();
                if (text.find('"' + path + '"') == std::string::npos ||
                    text.find("memory") == std::string::npos)
                    return 2;
                return 0;
            } catch (const std::bad_alloc &) {
                return 3;
            }
        });
        QCOMPARE(result, 0);
    }
};

// Runs the tests without an application object, so nothing here may depend on an event loop.
QTEST_APPLESS_MAIN(TestChapters)
#include "tst_chapters.moc"
