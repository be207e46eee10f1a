/*
 * Feeds a table of patterns and values to FormatFloat and compares the resulting text exactly.
 * QtTest calls patterns() once for each row that patterns_data() adds. The two shared patterns
 * have optional digits before a quoted suffix, which is why zero leaves just the space and the
 * suffix.
 */
#include "platform/numberformat.h"

#include <QtTest>

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        const QString ko = "#,### \"Ko\"", pc = "##.## \"%\"";
        QTest::newRow("zero writes no digit") << ko << 0.0 << " Ko";
        QTest::newRow("below a half") << ko << 0.4 << " Ko";
        QTest::newRow("half away from zero") << ko << 0.5 << "1 Ko";
        QTest::newRow("grouping") << ko << 1234567.0 << "1,234,567 Ko";
        // Rounding has to come before grouping: 999999.5 has six integer digits, but the rounded
        // 1000000 needs a second comma.
        QTest::newRow("carry into a new group") << ko << 999999.5 << "1,000,000 Ko";
        QTest::newRow("beyond 15 digits") << ko << 1e18 << "1,000,000,000,000,000,000 Ko";
        QTest::newRow("negative") << ko << -1500.0 << "-1,500 Ko";
        QTest::newRow("whole percent") << pc << 5.0 << "5 %";
        QTest::newRow("trailing zero dropped") << pc << 12.5 << "12.5 %";
        QTest::newRow("two decimals") << pc << 12.345 << "12.35 %";
        // 0.125 is exact in binary, so this is a true tie; rounding half to even would give .12.
        QTest::newRow("decimal half away on its decimal form") << pc << 0.125 << ".13 %";
        QTest::newRow("no zero before the point") << pc << 0.5 << ".5 %";
        // At two decimals this is 60.00, whose optional zeros and point then drop out.
        QTest::newRow("rounds to whole") << pc << 59.999 << "60 %";
        QTest::newRow("zero percent") << pc << 0.0 << " %";
        QTest::newRow("hundreds keep their digits") << pc << 150.0 << "150 %";
        QTest::newRow("forced digits") << "#,##0.00" << 0.0 << "0.00";
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(double, value);
        QFETCH(QString, text);
        TFormatSettings settings;
        settings.ThousandSeparator = ",";
        settings.DecimalSeparator = ".";
        QCOMPARE(QString::fromStdString(FormatFloat(pattern.toStdString(), value, settings)), text);
    }
};

QTEST_APPLESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
