// The log viewer from the main window, the log's failure paths and the power-off at the end of a
// run.
#include "tst_run_fixture.h"

#include "engine/language.h"

#include <QDir>
#include <QPlainTextEdit>

using namespace RunFixture;

class TestRunEdges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installRecorders(); }
    void init()
    {
        removeLog();
        clearRecords();
    }
    void cleanupTestCase() { removeLog(); }

    void displayLogWithoutALogWarns();
    void displayLogOpensOneMoreViewerEachPress();

private:
    static void removeLog()
    {
        QFile::remove(logPath());
        QDir(logPath()).removeRecursively();
    }
};

void TestRunEdges::displayLogWithoutALogWarns()
{
    TForm1 form;
    form.show();
    clearRecords();
    QTest::mouseClick(button(form, "btn_displayLog"), Qt::LeftButton);
    QCOMPARE(boxes().size(), std::size_t(1));
    QCOMPARE(boxes()[0].text, Msg(msg_noLogFile));
    QCOMPARE(boxes()[0].icon, MessageBox::Icon::Warning);
    QCOMPARE(boxes()[0].buttons, MessageBox::Buttons::Ok);
    QVERIFY(viewers(form).isEmpty());
    QVERIFY(shownErrors().empty());
}

void TestRunEdges::displayLogOpensOneMoreViewerEachPress()
{
    {
        QFile log(logPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("\r\nfirst run\r\n");
    }
    TForm1 form;
    form.show();
    clearRecords();
    QPushButton *display = button(form, "btn_displayLog");
    QTest::mouseClick(display, Qt::LeftButton);
    QCOMPARE(visibleViewers(form).size(), 1);
    TLogForm *first = visibleViewers(form)[0];
    QCOMPARE(first->FileName, logPath().toStdString());
    QCOMPARE(first->findChild<QPlainTextEdit *>(QStringLiteral("edt_textFile"))->toPlainText(),
             QStringLiteral("\nfirst run\n"));
    QVERIFY(first->isWindow());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    QTest::mouseClick(first->findChild<QPushButton *>(QStringLiteral("btn_OK")), Qt::LeftButton);
    QTest::mouseClick(display, Qt::LeftButton);
    QTest::mouseClick(display, Qt::LeftButton);
    QCOMPARE(viewers(form).size(), 3);
    QCOMPARE(visibleViewers(form).size(), 2);
    QVERIFY(!first->isVisible());
    QVERIFY(boxes().empty());
    QVERIFY(shownErrors().empty());
}

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestRunEdges test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runedges.moc"
