/*
 * Checks how text is read as a time of day, held as a fraction of a day, under different
 * separators and half-day names. The two large tests are table driven: a _data slot lists texts
 * with the expected outcome, and the slot of the same name parses one row and compares in whole
 * milliseconds. Smaller tests cover separators inside half-day names, the exception on unreadable
 * text and the program-wide settings, which are shared state that the last test changes and puts
 * back.
 */
#include "platform/convert.h"
#include "platform/errors.h"

#include <QTest>

class TestTimeOfDay : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this first, then read() once per row. QFETCH finds columns by name and type, so
    // both functions must change together.
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("timeSeparator");
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<QString>("am");
        QTest::addColumn<QString>("pm");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("msecs"); // of the day, when ok

        const QString c = QStringLiteral(":"), d = QStringLiteral(".");
        const QString am = QStringLiteral("AM"), pm = QStringLiteral("PM");
        // Rows in the usual format: colon, dot, AM and PM. The expected value is built from the
        // parts, so 13, 2, 3 gives ((13 * 60 + 2) * 60 + 3) * 1000 = 46923000. Rows that must fail
        // leave the parts at 0, which read() does not look at.
        auto row = [&](const char *name, const char *text, bool ok, int h = 0, int m = 0, int s = 0,
                       int ms = 0) {
            QTest::newRow(name) << QString::fromUtf8(text) << c << d << am << pm << ok
                                << (((h * 60 + m) * 60 + s) * 1000 + ms);
        };
        row("h:m:s", "00:05:00", true, 0, 5);
        row("short fields", "0:5", true, 0, 5);
        row("last moment", "23:59:59.999", true, 23, 59, 59, 999);
        // The digits after the decimal separator are a count of milliseconds, not a decimal
        // fraction: .5 adds 5 ms, giving 1005 and not 1500.
        row("fraction read as msecs", "00:00:01.5", true, 0, 0, 1, 5);
        row("marker after", "1:02:03 PM", true, 13, 2, 3);
        row("marker before", "PM 1:02:03", true, 13, 2, 3);
        row("marker any case, no blank", "pm1:02", true, 13, 2);
        // With a marker, hour 12 wraps: 12 AM is hour 0 and 12 PM stays 12, while 1 PM becomes 13.
        row("twelve am is midnight", "12:00 am", true, 0, 0);
        row("twelve pm is noon", "12:30 PM", true, 12, 30);
        // Fails for its hour alone: the next row has similar blanks with hour 1 and is read as
        // 13:05:00.012.
        row("blanks, hour 0 with marker", "  00 : 05 : 00 . 12  PM ", false);
        row("blanks around parts", "  1 : 05 : 00 . 12  PM ", true, 13, 5, 0, 12);
        row("hour 24", "24:00:00", false);
        row("minute 60", "00:60:00", false);
        row("second 60", "00:00:60", false);
        row("fraction 1000", "00:05:00.1000", false);
        row("fraction after minutes", "00:05.12", false);
        row("marker with hour 0", "0:30 PM", false);
        row("marker with hour 13", "13:00 PM", false);
        row("two markers", "AM 1:02 PM", false);
        row("marker twice after", "1:02 PM PM", false);
        row("no minutes", "5 PM", false);
        row("separator without minutes", "1:", false);
        row("separator without seconds", "1:02:", false);
        row("decimal separator without digits", "1:02:03.", false);
        row("four fields", "1:2:3:4", false);
        row("sign", "-1:00", false);
        row("trailing junk", "1:00x", false);
        row("tab", "\t1:00", false);
        row("letters", "abc", false);
        row("empty", "", false);
        row("blanks only", "   ", false);

        QTest::newRow("comma decimal, comma fraction")
            << "00:05:00,12" << c << QStringLiteral(",") << am << pm << true << 300012;
        QTest::newRow("comma decimal, dot fraction")
            << "00:05:00.12" << c << QStringLiteral(",") << am << pm << false << 0;
        QTest::newRow("dot time separator")
            << "10.30" << d << QStringLiteral(",") << am << pm << true << 37800000;
        // TryStrToTime holds to the given separator. In withColons the colon is an accepted
        // alternative, so similar input passes there.
        QTest::newRow("dot time separator, colon typed")
            << "10:30" << d << QStringLiteral(",") << am << pm << false << 0;
        const QString vorm = QStringLiteral("vorm."), nachm = QStringLiteral("nachm.");
        QTest::newRow("own afternoon name") << "3:00 nachm." << c << d << vorm << nachm << true << 54000000;
        QTest::newRow("own name, other case") << "3:00 NACHM." << c << d << vorm << nachm << true << 54000000;
        // AM and PM stay valid when the user has other names: 3 PM is hour 15, and 15 * 3600000 =
        // 54000000.
        QTest::newRow("AM/PM besides own names") << "3:00 PM" << c << d << vorm << nachm << true << 54000000;
        QTest::newRow("own morning name before")
            << "vorm. 12:15" << c << d << vorm << nachm << true << 900000;
        QTest::newRow("non-ASCII name")
            << QString::fromUtf8("午後3:00") << c << d << QString::fromUtf8("午前")
            << QString::fromUtf8("午後") << true << 54000000;
        QTest::newRow("empty own names") << "3:00" << c << d << QString() << QString() << true << 10800000;
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QString, timeSeparator);
        QFETCH(QString, decimalSeparator);
        QFETCH(QString, am);
        QFETCH(QString, pm);
        QFETCH(bool, ok);
        QFETCH(int, msecs);
        TFormatSettings formats;
        formats.TimeSeparator = timeSeparator.toStdString();
        formats.DecimalSeparator = decimalSeparator.toStdString();
        formats.TimeAMString = am.toStdString();
        formats.TimePMString = pm.toStdString();

        // No time of day is negative, so -1 still standing after a failed parse shows that the
        // output was left alone.
        double time = -1;
        QCOMPARE(TryStrToTime(text.toStdString(), time, formats), ok);
        // A day has 86400000 ms, so 0.5 becomes 43200000. Rounding removes the small error of a
        // fraction held in a double.
        if (ok)
            QCOMPARE(qRound64(time * 86400000.0), qint64(msecs));
        else
            QCOMPARE(time, -1.0);
    }

    // ":" reads beside the user's own time separator, one of them throughout a time; the text
    // comes back with ":" as its time separators and all else as typed.
    void withColons_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("timeSeparator");
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("withColons");
        QTest::addColumn<int>("msecs");

        const QString c = QStringLiteral(":"), d = QStringLiteral(".");
        QTest::newRow("colon user, colon") << "00:05:00" << c << d << true << "00:05:00" << 300000;
        QTest::newRow("colon user, dot typed") << "00.05.00" << c << d << false << "" << 0;
        QTest::newRow("dot user, dot") << "00.15.00" << d << "," << true << "00:15:00" << 900000;
        QTest::newRow("dot user, colon") << "00:15:00" << d << "," << true << "00:15:00" << 900000;
        QTest::newRow("dot user, short") << "0.5" << d << "," << true << "0:5" << 300000;
        // Only the two dots between the fields change; blanks, comma and marker stay. 13:02:03 is
        // 46923000 ms and the fraction adds 5.
        QTest::newRow("dot user, fraction and blanks")
            << " 1 . 02 . 03 , 5 PM " << d << "," << true << " 1 : 02 : 03 , 5 PM " << 46923005;
        QTest::newRow("dot user, colon with fraction")
            << "1:02:03,5" << d << "," << true << "1:02:03,5" << 3723005;
        QTest::newRow("dot user, mixed") << "00.15:00" << d << "," << false << "" << 0;
        QTest::newRow("dot user, mixed the other way") << "00:15.00" << d << "," << false << "" << 0;
        QTest::newRow("dot user, out of range") << "24.00" << d << "," << false << "" << 0;
        // With one character in both roles its position decides: the first two dots part hours,
        // minutes and seconds and turn into colons, the third starts the fraction and stays.
        QTest::newRow("dot user, dot decimal too") << "1.02.03.5" << d << d << true << "1:02:03.5" << 3723005;
        QTest::newRow("dot user, colon, dot decimal")
            << "1:02:03.5" << d << d << true << "1:02:03.5" << 3723005;
        QTest::newRow("dot user, junk") << "abc" << d << "," << false << "" << 0;
    }
    void withColons()
    {
        QFETCH(QString, text);
        QFETCH(QString, timeSeparator);
        QFETCH(QString, decimalSeparator);
        QFETCH(bool, ok);
        QFETCH(QString, withColons);
        QFETCH(int, msecs);
        TFormatSettings formats;
        formats.TimeSeparator = timeSeparator.toStdString();
        formats.DecimalSeparator = decimalSeparator.toStdString();
        double time = -1;
        // A marker value, so that failing rows can show out is written on success only.
        std::string out = "untouched";
        QCOMPARE(TryStrToTimeWithColons(text.toStdString(), time, out, formats), ok);
        if (ok) {
            QCOMPARE(QString::fromStdString(out), withColons);
            QCOMPARE(qRound64(time * 86400000.0), qint64(msecs));
        } else {
            QCOMPARE(out, std::string("untouched"));
        }
    }

    // A half-day name that holds the user's time separator keeps it.
    void withColonsKeepsTheNames()
    {
        TFormatSettings formats;
        formats.TimeSeparator = ".";
        formats.DecimalSeparator = ",";
        formats.TimeAMString = "ap.";
        formats.TimePMString = "ip.";
        double time = 0;
        std::string out;
        // The dot that ends the name stays and the one between 1 and 02 becomes a colon, so a
        // plain replacement of dots over the whole text would fail here.
        QVERIFY(TryStrToTimeWithColons("ip. 1.02", time, out, formats));
        QCOMPARE(out, std::string("ip. 1:02"));
        QVERIFY(TryStrToTimeWithColons("1.02.03 ip.", time, out, formats));
        QCOMPARE(out, std::string("1:02:03 ip."));
        QVERIFY(TryStrToTimeWithColons("ap.1:02", time, out, formats));
        QCOMPARE(out, std::string("ap.1:02"));
    }

    void raisesConvertError()
    {
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToTime("25:00", TFormatSettings()));
        QCOMPARE(StrToTime("12:00", TFormatSettings()), 0.5);
    }

    void usesProgramFormatsByDefault()
    {
        // FormatSettings() hands out the program's own settings by reference, so the assignment
        // below changes what later calls read. This copy is what restores them.
        const TFormatSettings saved = FormatSettings();
        FormatSettings().TimeSeparator = ".";
        double time = 0;
        QVERIFY(TryStrToTime("06.00", time));
        QVERIFY(!TryStrToTime("06:00", time));
        FormatSettings() = saved;
    }
};

// Makes no application object. The moc include below is needed because the Q_OBJECT class is
// defined in this source file.
QTEST_APPLESS_MAIN(TestTimeOfDay)
#include "tst_timeofday.moc"
