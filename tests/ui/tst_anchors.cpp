/*
 * Checks Anchors by resizing a shown client widget and comparing the control's rectangle with
 * values worked out by hand. Each data row holds a set of edges and the rectangles expected in a
 * larger and a smaller client, and the test then returns to the designed size.
 */
#include "ui/anchors.h"

#include <QTest>
#include <QWidget>

// A control drawn at (10, 20, 50 x 30) in a client area of 200 x 100 follows the edges it is
// anchored to as the client is made larger, smaller than the control, and its designed size again.
class TestAnchors : public QObject
{
    Q_OBJECT

private slots:
    void followsTheClientsEdges_data()
    {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QRect>("larger");  // client 240 x 130
        QTest::addColumn<QRect>("smaller"); // client 100 x 20
        const QRect designed(10, 20, 50, 30);
        QTest::newRow("no edge") << 0 << designed << designed;
        QTest::newRow("left, top") << int(Anchors::Left | Anchors::Top) << designed << designed;
        // The designed gap to the right edge is 200 - 60 = 140, so the left side is 240 - 140 - 50
        // = 50, then 100 - 140 - 50 = -90.
        QTest::newRow("top, right") << int(Anchors::Top | Anchors::Right) << QRect(50, 20, 50, 30)
                                    << QRect(-90, 20, 50, 30);
        QTest::newRow("left, bottom")
            << int(Anchors::Left | Anchors::Bottom) << QRect(10, 50, 50, 30) << QRect(10, -60, 50, 30);
        QTest::newRow("right, bottom")
            << int(Anchors::Right | Anchors::Bottom) << QRect(50, 50, 50, 30) << QRect(-90, -60, 50, 30);
        // Opposite edges stretch the control: 240 - 10 - 140 = 90 wide. At 100 the sum is -50, and
        // the width stops at 0.
        QTest::newRow("left, top, right") << int(Anchors::Left | Anchors::Top | Anchors::Right)
                                          << QRect(10, 20, 90, 30) << QRect(10, 20, 0, 30);
        QTest::newRow("left, right, bottom") << int(Anchors::Left | Anchors::Right | Anchors::Bottom)
                                             << QRect(10, 50, 90, 30) << QRect(10, -60, 0, 30);
        QTest::newRow("all four") << int(Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom)
                                  << QRect(10, 20, 90, 60) << QRect(10, 20, 0, 0);
    }
    void followsTheClientsEdges()
    {
        QFETCH(int, edges);
        QFETCH(QRect, larger);
        QFETCH(QRect, smaller);
        QWidget client;
        client.resize(200, 100);
        auto *control = new QWidget(&client);
        control->setGeometry(10, 20, 50, 30);
        auto *anchors = new Anchors(&client, client.size());
        anchors->Add(control, Anchors::Edges(edges));
        // A hidden widget gets its resize event only when shown; once visible, resize() takes
        // effect at once.
        client.show();
        QVERIFY(QTest::qWaitForWindowExposed(&client));
        QCOMPARE(control->geometry(), QRect(10, 20, 50, 30));

        client.resize(240, 130);
        QCOMPARE(control->geometry(), larger);
        client.resize(100, 20);
        QCOMPARE(control->geometry(), smaller);
        // The clamped sizes must not have replaced the designed gaps, or the control would not
        // return to its place.
        client.resize(200, 100);
        QCOMPARE(control->geometry(), QRect(10, 20, 50, 30));
    }
};

QTEST_MAIN(TestAnchors)
#include "tst_anchors.moc"
