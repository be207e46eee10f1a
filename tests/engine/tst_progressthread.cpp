#include "engine/progressThreadUnit.h"

#include <QtTest>

namespace {

void Write(const QString &path, qint64 bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(f.write(QByteArray(bytes, 'x')) == bytes);
}

// A progress thread with its events recorded on the main thread.
struct Watch
{
    std::unique_ptr<TprogressThread> thread;
    QList<int> percents;
    bool ended = false;

    Watch(const QString &path, double expectedKB, bool folder, bool start = true)
        : thread(std::make_unique<TprogressThread>(path.toStdString(), expectedKB, folder))
    {
        thread->OnProgress = [this](TObject *sender, int32_t percent) {
            QVERIFY(sender == thread.get());
            percents << percent;
        };
        thread->OnTerminate = [this](TObject *) { ended = true; };
        if (start)
            thread->Start();
    }
};

} // namespace

class TestProgressThread : public QObject
{
    Q_OBJECT

private slots:
    void percent_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("percent");
        QTest::newRow("nothing yet") << 0.0 << 100.0 << 0;
        QTest::newRow("12.5 to even") << 12.5 << 100.0 << 12;
        QTest::newRow("13.5 to even") << 13.5 << 100.0 << 14;
        QTest::newRow("99.5 to even") << 99.5 << 100.0 << 100;
        QTest::newRow("just under a half") << 0.49 << 1.0 << 49;
        QTest::newRow("capped") << 250.0 << 100.0 << 100;
        QTest::newRow("two thirds") << 2.0 << 3.0 << 67;
    }
    void percent()
    {
        QFETCH(double, size);
        QFETCH(double, expected);
        QFETCH(int, percent);
        QCOMPARE(ProgressPercent(size, expected), percent);
    }

    // Measures of a file or a VOB set, percentages capped; the thread ends on a stop request.
    void measures_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("files"); // name:bytes
        QTest::addColumn<double>("expectedKB");
        QTest::addColumn<int>("percent");
        QTest::newRow("missing file") << false << QStringList{} << 10.0 << 0;
        QTest::newRow("file") << false << QStringList{"out.m2v:2560"} << 10.0 << 25;
        QTest::newRow("larger than expected") << false << QStringList{"out.m2v:20480"} << 10.0 << 100;
        QTest::newRow("VOB set only") << true
                                      << QStringList{"VTS_01_0.VOB:10240", "VTS_01_1.VOB:1024",
                                                     "VTS_01_2.VOB:1024", "VTS_01_0.IFO:10240"}
                                      << 4.0 << 50;
    }
    void measures()
    {
        QFETCH(bool, folder);
        QFETCH(QStringList, files);
        QFETCH(double, expectedKB);
        QFETCH(int, percent);
        QTemporaryDir dir;
        for (const QString &f : files)
            Write(dir.filePath(f.section(':', 0, 0)), f.section(':', 1).toLongLong());
        Watch w(folder ? dir.path() + "/" : dir.filePath("out.m2v"), expectedKB, folder);
        QTRY_VERIFY_WITH_TIMEOUT(w.percents.size() >= 2, 30000);
        w.thread->Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(w.ended, 30000);
        for (int p : w.percents)
            QCOMPARE(p, percent);
    }

    // The output grows between measures; each measure sees its size at that time.
    void followsGrowth()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.vob");
        Watch w(path, 4.0, false);
        QTRY_VERIFY_WITH_TIMEOUT(!w.percents.isEmpty(), 30000);
        Write(path, 2048);
        QTRY_VERIFY_WITH_TIMEOUT(w.percents.contains(50), 30000);
        Write(path, 4096);
        QTRY_VERIFY_WITH_TIMEOUT(w.percents.contains(100), 30000);
        w.thread->Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(w.ended, 30000);
        QCOMPARE(w.percents.first(), 0);
    }

    // Expected 0 raises nothing, and the thread still ends on a stop request.
    void expectedZero()
    {
        QTemporaryDir dir;
        Write(dir.filePath("out.m2v"), 1024);
        Watch w(dir.filePath("out.m2v"), 0.0, false);
        QTest::qWait(2500);
        w.thread->Terminate();
        QTRY_VERIFY_WITH_TIMEOUT(w.ended, 30000);
        QVERIFY(w.percents.isEmpty());
    }

    // A stop that comes while an event is handled ends the thread after it: the next wait ends
    // at once, with no further measure.
    void stopDuringEvent()
    {
        QTemporaryDir dir;
        Watch w(dir.filePath("out.m2v"), 10.0, false, false);
        w.thread->OnProgress = [&](TObject *, int32_t percent) {
            w.percents << percent;
            w.thread->Terminate();
        };
        w.thread->Start();
        QTRY_VERIFY_WITH_TIMEOUT(w.ended, 30000);
        QCOMPARE(w.percents, QList<int>{0});
    }

    // Released while it may still be delivering: destruction waits for it, serving the
    // delivery, and does not hang.
    void destroyWhileRunning()
    {
        QTemporaryDir dir;
        auto *w = new Watch(dir.filePath("none"), 10.0, false);
        QTRY_VERIFY_WITH_TIMEOUT(!w->percents.isEmpty(), 30000);
        w->thread.reset();
        QVERIFY(w->ended);
        delete w;
    }
};

QTEST_GUILESS_MAIN(TestProgressThread)
#include "tst_progressthread.moc"
