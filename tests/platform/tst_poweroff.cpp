/*
 * Checks the power-off message and how PowerOff::Request() hands it to the installed transport.
 * The transport is state shared by the whole process, so the tests swap in lambdas that store or
 * count messages and return a chosen answer. Request() is expected to pass that answer back
 * unchanged.
 */
#include "platform/dbus/poweroff_linux.h"

#include <QTest>

#include <vector>

// Every test sends through a recorder: the system bus transport is never installed here.
class TestPowerOff : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so a recorder is in place before anything can be sent.
    void initTestCase() { PowerOff::SetTransport(recorder(false)); }
    // QtTest runs this before each data row too, so a count of one call holds per row.
    void init() { calls.clear(); }

    void theCallAsksLogindToPowerOffWithoutAuthenticationPrompt();
    void requestSendsOneCallAndReportsTheAnswer_data();
    void requestSendsOneCallAndReportsTheAnswer();
    void setTransportReturnsThePreviousOne();

private:
    PowerOff::Transport recorder(bool answer)
    {
        // The lambda keeps a pointer to this fixture and its own copy of the answer, so it must
        // not be called once the fixture is gone.
        return [this, answer](const QDBusMessage &call) {
            calls.push_back(call);
            return answer;
        };
    }

    std::vector<QDBusMessage> calls;
};

void TestPowerOff::theCallAsksLogindToPowerOffWithoutAuthenticationPrompt()
{
    const QDBusMessage call = PowerOff::PowerOffCall();
    QCOMPARE(call.type(), QDBusMessage::MethodCallMessage);
    QCOMPARE(call.service(), QStringLiteral("org.freedesktop.login1"));
    QCOMPARE(call.path(), QStringLiteral("/org/freedesktop/login1"));
    QCOMPARE(call.interface(), QStringLiteral("org.freedesktop.login1.Manager"));
    QCOMPARE(call.member(), QStringLiteral("PowerOff"));
    // One boolean: logind's "interactive" flag, off.
    QCOMPARE(call.arguments().size(), 1);
    // The type is checked apart from the value because toBool() would also turn an integer 0 into
    // false, while D-Bus would send it as another type.
    QCOMPARE(call.arguments()[0].typeId(), QMetaType::Bool);
    QCOMPARE(call.arguments()[0].toBool(), false);
}

void TestPowerOff::requestSendsOneCallAndReportsTheAnswer_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused") << false;
}

void TestPowerOff::requestSendsOneCallAndReportsTheAnswer()
{
    QFETCH(bool, accepted);
    PowerOff::SetTransport(recorder(accepted));
    QCOMPARE(PowerOff::Request(), accepted);
    QCOMPARE(calls.size(), std::size_t(1));
    QCOMPARE(calls[0].member(), QStringLiteral("PowerOff"));
    QCOMPARE(calls[0].arguments(), QVariantList{QVariant(false)});
}

void TestPowerOff::setTransportReturnsThePreviousOne()
{
    int firstCalls = 0;
    PowerOff::SetTransport([&firstCalls](const QDBusMessage &) {
        ++firstCalls;
        return true;
    });
    // This also takes the counting lambda out of use before firstCalls, which it holds by
    // reference, goes out of scope.
    PowerOff::Transport previous = PowerOff::SetTransport(recorder(false));
    QVERIFY(!PowerOff::Request());
    QCOMPARE(calls.size(), std::size_t(1));
    QCOMPARE(firstCalls, 0);
    QVERIFY(previous(PowerOff::PowerOffCall()));
    QCOMPARE(firstCalls, 1);
    PowerOff::SetTransport(recorder(false));
}

QTEST_GUILESS_MAIN(TestPowerOff)
#include "tst_poweroff.moc"
