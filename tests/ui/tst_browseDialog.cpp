/*
 * Tests the folder picker: TBrowseDialog, whose Folder carries the start folder in and the choice
 * out, and the TBrowseDialogWindow it opens. Execute() blocks while the window is open, so each
 * test that calls it first registers an answer with ModalDriver, often wrapped by look(), which
 * records the window's state before answering. Other tests build the window directly and inspect
 * its selection and tree.
 */
#include "support/gui/modal.h"
#include "ui/BrowseDialog.h"

#include "ui_BrowseDialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// What the picker showed when it was answered.
struct Seen
{
    QString title, status, selected;
    bool okEnabled = false;
};

// The state is copied before the answer runs, because the answer may change the selection or close
// the window. The returned function keeps the pointer, so the Seen object must outlive the
// dialog's run.
std::function<void(TBrowseDialogWindow *)> look(Seen *seen, std::function<void(TBrowseDialogWindow *)> answer)
{
    return [seen, answer](TBrowseDialogWindow *w) {
        seen->title = w->ui->lab_title->text();
        seen->status = w->ui->lab_status->text();
        seen->selected = w->SelectedFolder();
        seen->okEnabled = w->ui->btnOK->isEnabled();
        answer(w);
    };
}

} // namespace

class TestBrowseDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The folder is shared by all tests of the class, so what one test creates is still there
        // for the next. mkpath also succeeds when the folders already exist.
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkpath("start/inner"));
        QVERIFY(QDir(dir.path()).mkpath("other"));
    }

    void newChooserIsEmpty()
    {
        TBrowseDialog chooser;
        QVERIFY(chooser.Folder.empty());
        QVERIFY(chooser.Title.empty());
        QVERIFY(chooser.CaptionText.empty());
    }

    void emptyStartFolder()
    {
        ModalDriver modal;
        Seen seen;
        const QString target = dir.filePath("other");
        modal.expect<TBrowseDialogWindow>(look(&seen, Answer::chooseFolder(target)));
        TBrowseDialog chooser;
        chooser.Title = "Pick one";
        QVERIFY(chooser.Execute());
        QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        QCOMPARE(seen.title, QStringLiteral("Pick one"));
        QCOMPARE(seen.status, QString());
        QCOMPARE(seen.selected, QString());
        // With no start folder nothing is selected, and OK stays disabled until a folder is
        // chosen.
        QVERIFY(!seen.okEnabled);
        QCOMPARE(QString::fromStdString(chooser.Folder), target);
    }

    void startFolderPreselected()
    {
        ModalDriver modal;
        Seen opened, moved;
        const QString start = dir.filePath("start");
        // Moving the selection leaves the status line on the start folder.
        modal.expect<TBrowseDialogWindow>(look(&opened, [&](QWidget *w) {
            auto *window = static_cast<TBrowseDialogWindow *>(w);
            QVERIFY(window->SelectFolder(dir.filePath("start/inner")));
            // look() is called and its result run at once, to take a second record after the
            // selection has moved and before OK is clicked.
            look(&moved, Answer::click("btnOK"))(window);
        }));
        TBrowseDialog chooser;
        chooser.Folder = start.toStdString();
        QVERIFY(chooser.Execute());
        QCOMPARE(opened.selected, start);
        QCOMPARE(opened.status, start);
        QVERIFY(opened.okEnabled);
        QCOMPARE(moved.status, start);
        QCOMPARE(QString::fromStdString(chooser.Folder), dir.filePath("start/inner"));
    }

    void cancelKeepsFolder_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "btnCancel";
        QTest::newRow("close box") << "close";
    }
    void cancelKeepsFolder()
    {
        QFETCH(QString, how);
        ModalDriver modal;
        auto pickThenLeave = [&](QWidget *w) {
            // The selection is moved away from the start folder first; otherwise a cancel that
            // wrongly stored the selection would go unnoticed.
            QVERIFY(static_cast<TBrowseDialogWindow *>(w)->SelectFolder(dir.filePath("other")));
            if (how == QLatin1String("close"))
                Answer::closeWindow()(w);
            else
                Answer::click(how)(w);
        };
        modal.expect<TBrowseDialogWindow>(pickThenLeave);
        TBrowseDialog chooser;
        chooser.Folder = dir.filePath("start").toStdString();
        QVERIFY(!chooser.Execute());
        QCOMPARE(QString::fromStdString(chooser.Folder), dir.filePath("start"));
        QVERIFY(modal.allAnswered());
    }

    void missingStartFolderSelectsNothing()
    {
        ModalDriver modal;
        Seen seen;
        const QString missing = dir.filePath("gone");
        modal.expect<TBrowseDialogWindow>(look(&seen, Answer::click("btnCancel")));
        TBrowseDialog chooser;
        chooser.Folder = missing.toStdString();
        QVERIFY(!chooser.Execute());
        // The status line shows the requested path even though it does not exist, while the
        // selection stays empty and OK disabled.
        QCOMPARE(seen.status, missing);
        QCOMPARE(seen.selected, QString());
        QVERIFY(!seen.okEnabled);
    }

    void onlyFoldersListed()
    {
        QFile file(dir.filePath("start/file.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        TBrowseDialogWindow window(QString(), dir.filePath("start"));
        QTreeWidgetItem *start = window.ui->tree_folders->currentItem();
        QVERIFY(start);
        start->setExpanded(true);
        // The one child is "inner"; file.txt beside it must not appear. Since the temporary folder
        // is shared, another test adding a folder under "start" would break this count.
        QCOMPARE(start->childCount(), 1);
        QCOMPARE(start->child(0)->text(0), QStringLiteral("inner"));
        // A refused selection must leave the earlier one in place.
        QVERIFY(!window.SelectFolder(dir.filePath("start/file.txt")));
        QCOMPARE(window.SelectedFolder(), dir.filePath("start"));
    }

    void hiddenFolderOnTheWay()
    {
        // A leading dot hides a folder on Unix; the window must still reach a start folder that
        // lies below one.
        QVERIFY(QDir(dir.path()).mkpath(".hidden/deep"));
        TBrowseDialogWindow window(QString(), dir.filePath(".hidden/deep"));
        QCOMPARE(window.SelectedFolder(), dir.filePath(".hidden/deep"));
    }

    void longPathReturnedWhole()
    {
        QString path = dir.path();
        // Each round adds 52 characters, a slash and a 51-character name, which stays well under
        // the usual limit of 255 for a single name while the whole path passes 400.
        while (path.size() < 400)
            path += QStringLiteral("/a_rather_long_folder_name_to_pass_old_buffer_limits");
        QVERIFY(QDir().mkpath(path));
        ModalDriver modal;
        modal.expect<TBrowseDialogWindow>(Answer::chooseFolder(path));
        TBrowseDialog chooser;
        QVERIFY(chooser.Execute());
        QCOMPARE(QString::fromStdString(chooser.Folder), path);
    }

    void executeAgainStartsAtLastChoice()
    {
        ModalDriver modal;
        Seen second;
        // Answers are used in the order they were registered: the first run picks "other", the
        // second only looks and cancels.
        modal.expect<TBrowseDialogWindow>(Answer::chooseFolder(dir.filePath("other")));
        modal.expect<TBrowseDialogWindow>(look(&second, Answer::click("btnCancel")));
        TBrowseDialog chooser;
        QVERIFY(chooser.Execute());
        QVERIFY(!chooser.Execute());
        QCOMPARE(second.selected, dir.filePath("other"));
        QCOMPARE(QString::fromStdString(chooser.Folder), dir.filePath("other"));
    }

private:
    QTemporaryDir dir;
};

QTEST_MAIN(TestBrowseDialog)
#include "tst_browseDialog.moc"
