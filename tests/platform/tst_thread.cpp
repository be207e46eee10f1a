#include "platform/delivery.h"
#include "platform/errors.h"
#include "platform/priority_linux.h"
#include "platform/thread.h"

#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class Body : public TThread
{
public:
    std::function<void(Body &)> run;
    using TThread::Synchronize;
    using TThread::WaitForTerminate;

    explicit Body(std::function<void(Body &)> f) : run(std::move(f)) {}
    ~Body() override
    {
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override { run(*this); }
};

} // namespace

Q_DECLARE_METATYPE(TThreadPriority)

class TestThread : public QObject
{
    Q_OBJECT

private slots:
    // The body runs on its own thread at the priority's niceness; the end notification follows
    // on the main thread.
    void priorityAndEnd_data()
    {
        QTest::addColumn<TThreadPriority>("priority");
        QTest::addColumn<int>("niceness");
        QTest::newRow("normal") << tpNormal << 0;
        QTest::newRow("lower") << tpLower << 5;
        QTest::newRow("lowest") << tpLowest << 10;
        QTest::newRow("idle") << tpIdle << 19;
    }
    void priorityAndEnd()
    {
        QFETCH(TThreadPriority, priority);
        QFETCH(int, niceness);
        const int mainNiceness = Priority::ThreadNiceness(Priority::CurrentThreadId());
        std::atomic<int> seen{-100};
        std::atomic<bool> bodyOnMain{true};
        bool endOnMain = false, ended = false;
        Body t([&](Body &) {
            bodyOnMain = Delivery::IsMainThread();
            seen = Priority::ThreadNiceness(Priority::CurrentThreadId());
        });
        t.SetPriority(priority);
        t.OnTerminate = [&](TObject *sender) {
            QVERIFY(sender == &t);
            endOnMain = Delivery::IsMainThread();
            ended = true;
        };
        t.Start();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(!bodyOnMain);
        QVERIFY(endOnMain);
        // Without privileges a thread cannot go below the niceness it started with.
        QCOMPARE(seen.load(), geteuid() == 0 ? niceness : std::max(niceness, mainNiceness));
        // The main thread keeps its own priority.
        QCOMPARE(Priority::ThreadNiceness(Priority::CurrentThreadId()), mainNiceness);
        QVERIFY(!t.FatalException);
    }

    void terminatedBeforeStart()
    {
        bool ran = false, ended = false;
        Body t([&](Body &) { ran = true; });
        t.OnTerminate = [&](TObject *) { ended = true; };
        t.Terminate();
        t.Start();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(!ran);
    }

    // An error in the body is kept and goes no further; the end notification still runs.
    void bodyThrows()
    {
        bool ended = false;
        Body t([](Body &b) { b.Synchronize([] { throw EInOutError("from a handler"); }); });
        t.OnTerminate = [&](TObject *) { ended = true; };
        t.Start();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(t.FatalException);
        QVERIFY_THROWS_EXCEPTION(EInOutError, std::rethrow_exception(t.FatalException));
    }

    // A stop request ends a long timed wait at once.
    void terminateEndsWait()
    {
        std::atomic<bool> waiting{false};
        bool stopped = false, ended = false;
        Body t([&](Body &b) {
            waiting = true;
            stopped = b.WaitForTerminate(std::chrono::hours(1));
        });
        t.OnTerminate = [&](TObject *) { ended = true; };
        t.Start();
        QTRY_VERIFY_WITH_TIMEOUT(waiting, 60000);
        t.Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QVERIFY(stopped);
        QVERIFY(t.Terminated());
    }

    // Destroying a thread whose body is about to deliver waits for it and serves the delivery.
    void destroyWhileDelivering()
    {
        std::atomic<bool> delivered{false}, waiting{false};
        auto t = std::make_unique<Body>([&](Body &b) {
            waiting = true;
            b.WaitForTerminate(std::chrono::hours(1));
            b.Synchronize([&] { delivered = true; });
        });
        t->Start();
        QTRY_VERIFY_WITH_TIMEOUT(waiting, 60000);
        t.reset();
        QVERIFY(delivered);
    }

    // A thread never started is released at once: its body never runs and no end notification
    // comes, then or later.
    void neverStartedIsReleased()
    {
        std::atomic<bool> ran{false};
        bool ended = false;
        auto t = std::make_unique<Body>([&](Body &) { ran = true; });
        t->OnTerminate = [&](TObject *) { ended = true; };
        t->WaitFor();
        QVERIFY(!t->Finished());
        t.reset();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        QVERIFY(!ended);
    }
};

QTEST_GUILESS_MAIN(TestThread)
#include "tst_thread.moc"
