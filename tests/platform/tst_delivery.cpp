#include "platform/delivery.h"
#include "platform/errors.h"

#include <QtTest>

#include <stdexcept>
#include <thread>

class TestDelivery : public QObject
{
    Q_OBJECT

private slots:
    // Calls from several threads all run on the main thread, each thread's in its own order,
    // and each caller sees its call's effect when Synchronize returns.
    void orderAndThread()
    {
        constexpr int threads = 4, calls = 50;
        QList<QPair<int, int>> seen;
        bool allOnMain = true;
        std::atomic<int> finished{0};
        bool effectSeen = true;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < calls; ++i) {
                    int mark = 0;
                    Delivery::Synchronize([&] {
                        allOnMain = allOnMain && Delivery::IsMainThread();
                        seen << qMakePair(t, i);
                        mark = 1;
                    });
                    if (mark != 1)
                        effectSeen = false;
                }
                ++finished;
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(finished == threads, 60000);
        for (auto &w : workers)
            w.join();
        QVERIFY(allOnMain);
        QVERIFY(effectSeen);
        QCOMPARE(seen.size(), threads * calls);
        QList<int> next(threads, 0);
        for (const auto &[t, i] : seen) {
            QCOMPARE(i, next[t]);
            ++next[t];
        }
    }

    // What the call throws is thrown again in the caller, type and text intact.
    void errorReachesCaller()
    {
        std::string caught;
        bool typeKept = false;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            try {
                Delivery::Synchronize([] { throw EInOutError("disk gone"); });
            } catch (const EInOutError &e) {
                typeKept = true;
                caught = e.what();
            } catch (...) {
            }
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        worker.join();
        QVERIFY(typeKept);
        QCOMPARE(caught, std::string("disk gone"));
    }

    // A nested loop on the main thread (a modal window, a message box) serves other calls
    // while one delivered call is still open.
    void servedInNestedLoop()
    {
        std::atomic<bool> done{false};
        bool secondRanInside = false;
        std::thread first([&] {
            Delivery::Synchronize([&] {
                QEventLoop modal;
                std::thread second([&] {
                    Delivery::Synchronize([&] {
                        secondRanInside = true;
                        modal.quit();
                    });
                });
                modal.exec();
                second.join();
            });
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        first.join();
        QVERIFY(secondRanInside);
    }

    void onMainThreadRunsAtOnce()
    {
        bool ran = false;
        Delivery::Synchronize([&] { ran = true; });
        QVERIFY(ran);
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 Delivery::Synchronize([] { throw std::logic_error("x"); }));
    }

    // The main thread waiting for a thread serves that thread's calls meanwhile.
    void waitServicing()
    {
        std::atomic<bool> finished{false};
        int value = 0;
        std::thread worker([&] {
            Delivery::Synchronize([&] { value = 42; });
            finished = true;
            Delivery::NotifyWaiters();
        });
        Delivery::WaitServicing([&] { return finished.load(); });
        worker.join();
        QCOMPARE(value, 42);
    }
};

QTEST_GUILESS_MAIN(TestDelivery)
#include "tst_delivery.moc"
