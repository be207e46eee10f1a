/*
 * Checks the float reader against a table of texts, once for each row, with "." or "," as the
 * decimal separator. Each row gives the text, the separator, whether it must be accepted and the
 * value expected. The last test covers the raising variant, which reports bad text by exception
 * instead of by return value.
 */
#include "platform/convert.h"
#include "platform/errors.h"

#include <QTest>

class TestFloatReader : public QObject
{
    Q_OBJECT
private slots:
    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimalSeparator");
        QTest::addColumn<bool>("ok");
        // Only accepted rows use this column; the 0.0 in refused rows is a filler that is not
        // compared.
        QTest::addColumn<double>("value");

        const QString d = QStringLiteral("."), c = QStringLiteral(",");
        QTest::newRow("integer") << "7500" << d << true << 7500.0;
        QTest::newRow("blanks around") << "  7500  " << d << true << 7500.0;
        QTest::newRow("plus and fraction") << "+12.5" << d << true << 12.5;
        QTest::newRow("minus") << "-25" << d << true << -25.0;
        QTest::newRow("exponent") << "1e3" << d << true << 1000.0;
        QTest::newRow("exponent with sign") << "1E+3" << d << true << 1000.0;
        QTest::newRow("negative exponent") << "2.5e-1" << d << true << 0.25;
        QTest::newRow("lone separator") << "." << d << true << 0.0;
        QTest::newRow("separator last") << "5." << d << true << 5.0;
        QTest::newRow("separator first") << ".5" << d << true << 0.5;
        // Too small for a double, yet accepted as 0, while 1e400 further down, too large for one,
        // is refused.
        QTest::newRow("underflow reads as zero") << "1e-400" << d << true << 0.0;
        QTest::newRow("comma separator") << "12,5" << c << true << 12.5;
        QTest::newRow("dot where comma is the separator") << "12.5" << c << false << 0.0;
        QTest::newRow("thousands separator") << "1,000" << d << false << 0.0;
        QTest::newRow("empty") << "" << d << false << 0.0;
        QTest::newRow("blanks only") << "   " << d << false << 0.0;
        QTest::newRow("sign only") << "+" << d << false << 0.0;
        QTest::newRow("exponent without digits") << "1e" << d << false << 0.0;
        QTest::newRow("exponent without mantissa") << "e3" << d << false << 0.0;
        QTest::newRow("two signs") << "--1" << d << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << d << false << 0.0;
        QTest::newRow("tab") << "\t1" << d << false << 0.0;
        QTest::newRow("hex") << "0x10" << d << false << 0.0;
        QTest::newRow("inf") << "inf" << d << false << 0.0;
        QTest::newRow("nan") << "nan" << d << false << 0.0;
        QTest::newRow("overflow") << "1e400" << d << false << 0.0;
        QTest::newRow("time") << "00:05:00" << d << false << 0.0;
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(QString, decimalSeparator);
        QFETCH(bool, ok);
        QFETCH(double, value);
        TFormatSettings formats;
        formats.DecimalSeparator = decimalSeparator.toStdString();
        // A marker that no row expects as a value. After a refusal it must still be there, so the
        // reader may not write to its result unless it succeeds.
        double result = -99;
        QCOMPARE(TryStrToFloat(text.toStdString(), result, formats), ok);
        QCOMPARE(result, ok ? value : -99.0);
    }

    void raisesConvertError()
    {
        // Both calls pass default formats explicitly, so the outcome does not hang on the global
        // settings.
        QVERIFY_THROWS_EXCEPTION(EConvertError, StrToFloat("abc", TFormatSettings()));
        QCOMPARE(StrToFloat(" -1.5e1 ", TFormatSettings()), -15.0);
    }
};

QTEST_APPLESS_MAIN(TestFloatReader)
#include "tst_floatreader.moc"
