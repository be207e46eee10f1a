/*
 * Pins down the defaults of a new task, the independence of a copied task, and the order and count
 * of a task list after deleting or clearing. Tasks for the lists come from TaskBuilder, and
 * Sources turns a list into its source paths so that content and order are compared in one step.
 */
#include "engine/task.h"
#include "support/core/taskbuilder.h"

#include <QtTest>

namespace {

QStringList Sources(const TAllTask &list)
{
    QStringList out;
    for (const auto &t : list.Items)
        out << QString::fromStdString(t->SourceVobPath);
    return out;
}

} // namespace

class TestTask : public QObject
{
    Q_OBJECT

private slots:
    void newTask()
    {
        // A fresh task has every step switched on and every deletion off, so no file is removed
        // unless asked for.
        Ttask t;
        QVERIFY(t.SourceVobPath.empty() && t.VideoStreamPath.empty() && t.AudioStreamPath.empty());
        QVERIFY(t.RemuxedVobPath.empty() && t.DvdFolderPath.empty() && t.Chapters.empty());
        QVERIFY(t.DoDemux && t.DoRemux && t.DoAuthor);
        QVERIFY(!t.DeleteSourceVob && !t.DeleteStreams && !t.DeleteRemuxedVob);
    }

    void copySharesNothing()
    {
        TAllTask list;
        list.Add(TaskBuilder("/", "a").New());
        list.Items[0]->Chapters = "00:00:00.000";
        list.Items[0]->DeleteStreams = true;

        // Dereferencing copies the task itself, not the pointer to it. Changes are then made on
        // both sides, first to the list's task and later to the copy, to show that neither reaches
        // the other.
        Ttask copy = *list.Items[0];
        QCOMPARE(copy.SourceVobPath, std::string("/a.vob"));
        QCOMPARE(copy.Chapters, std::string("00:00:00.000"));
        QVERIFY(copy.DeleteStreams);

        list.Items[0]->SourceVobPath = "/changed.vob";
        list.Items[0]->DoAuthor = false;
        QCOMPARE(copy.SourceVobPath, std::string("/a.vob"));
        QVERIFY(copy.DoAuthor);

        copy.Chapters.clear();
        QCOMPARE(list.Items[0]->Chapters, std::string("00:00:00.000"));
    }

    void listOperations_data()
    {
        // One column drives both operations: 0 to 2 is the index to delete, and a negative value
        // selects Clear.
        QTest::addColumn<int>("deleteIndex"); // -1: Clear
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("delete first") << 0 << QStringList{"/B.vob", "/C.vob"};
        QTest::newRow("delete last") << 2 << QStringList{"/A.vob", "/B.vob"};
        QTest::newRow("delete middle") << 1 << QStringList{"/A.vob", "/C.vob"};
        QTest::newRow("clear") << -1 << QStringList{};
    }
    void listOperations()
    {
        QFETCH(int, deleteIndex);
        QFETCH(QStringList, expected);

        TAllTask list;
        QCOMPARE(list.Count(), 0);
        for (const char *s : {"A", "B", "C"})
            list.Add(TaskBuilder("/", s).New());
        QCOMPARE(list.Count(), 3);
        if (deleteIndex < 0)
            list.Clear();
        else
            list.Delete(deleteIndex);
        QCOMPARE(list.Count(), expected.size());
        QCOMPARE(Sources(list), expected);

        // A task added afterwards gets the next index.
        list.Add(TaskBuilder("/", "D").New());
        // The new task must land at the end, after a Clear too, where the count goes from 0 to 1.
        QCOMPARE(list.Items.back()->SourceVobPath, std::string("/D.vob"));
        QCOMPARE(list.Count(), expected.size() + 1);
    }
};

QTEST_APPLESS_MAIN(TestTask)
#include "tst_task.moc"
