/*
 * Tests the main window TForm1 as a whole: its controls, the state of its commands, the task list
 * with its tips, start-up with bad settings, and the gauge and picture decoder it uses. Each test
 * creates its own form after init() has cleared the recorded message boxes and written a settings
 * file naming three existing tools, so start-up is quiet unless a test spoils that file. Tests add
 * tasks to form.Tasks and then call RefreshTaskList(), which builds the rows; selection and
 * pictures are set on those rows afterwards.
 */
#include "engine/language.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/core/taskbuilder.h"
#include "support/gui/recorders.h"
#include "support/gui/screenshot.h"
#include "ui/gauge.h"
#include "ui/jpegImage.h"
#include "ui/main.h"

#include "ui_main.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

using Recorders::boxes;
using Recorders::recordBoxAnswerOk;

// The settings file sits beside the test program and has its name with .ini as extension, so the
// tests share one real file and have to restore it between them.
QString SettingsPath()
{
    return QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".ini"));
}

// Column 0 holds the row number as text, so these show whether the rows were numbered again after
// a change.
QStringList Captions(TForm1 &form)
{
    QStringList out;
    for (int i = 0; i < form.ui->ListView1->topLevelItemCount(); ++i)
        out << form.ui->ListView1->topLevelItem(i)->text(0);
    return out;
}

QStringList FileColumn(TForm1 &form)
{
    QStringList out;
    for (int i = 0; i < form.ui->ListView1->topLevelItemCount(); ++i)
        out << form.ui->ListView1->topLevelItem(i)->text(1);
    return out;
}

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

    QTemporaryDir tools;

    // Opening with WriteOnly empties an existing file first, so nothing of an earlier test's
    // settings remains. The file is closed when the function returns, before a form reads it.
    void WriteSettings(const QByteArray &text)
    {
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QString Tool(const char *name) const { return tools.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        // Empty files are enough: start-up complains about tools that are missing, and these tests
        // do not run them.
        for (const char *name : {"bbdmux", "mplex", "dvdauthor"}) {
            QFile file(Tool(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // With this handler a message box is recorded and answered with OK. A real box would wait
        // for a user and stop the run.
        MessageBox::SetHandler(recordBoxAnswerOk);
    }
    void init()
    {
        boxes().clear();
        // Written before each test, since some tests delete the file or put a folder in its place.
        WriteSettings("[software path]\r\ndemuxing=" + Tool("bbdmux").toUtf8() + "\r\nmuxing=" +
                      Tool("mplex").toUtf8() + "\r\nauthoring=" + Tool("dvdauthor").toUtf8() + "\r\n");
    }
    void cleanupTestCase() { QFile::remove(SettingsPath()); }

    // The real window: every control by its name, with its caption and first state.
    void controlsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("check box") << "chb_stopWhenFinished"
                                   << "Shutdown the computer when finished" << true;
        QTest::newRow("label") << "Label1"
                               << "Tasks list (source files) :" << true;
        QTest::newRow("start") << "btn_startTasks"
                               << "Start Tasks" << false;
        QTest::newRow("abort") << "btn_AbortTasks"
                               << "Abort Tasks" << false;
        QTest::newRow("add") << "btn_addVob"
                             << "Add Task..." << true;
        QTest::newRow("modify") << "btn_modifyTask"
                                << "Modify Task..." << false;
        QTest::newRow("remove") << "btn_removeVob"
                                << "Remove Task" << false;
        QTest::newRow("clear") << "btn_clearList"
                               << "Clear All" << false;
        QTest::newRow("log") << "btn_displayLog"
                             << "Display LOG" << true;
        QTest::newRow("open") << "menu_OpenProject"
                              << "Open..." << true;
        QTest::newRow("save") << "menu_SaveProject"
                              << "Save..." << true;
        QTest::newRow("exit") << "menu_exit"
                              << "Exit" << true;
        QTest::newRow("options") << "menu_Options"
                                 << "Options..." << true;
        QTest::newRow("about") << "menu_About"
                               << "About" << true;
        QTest::newRow("pop-up add") << "PPmenu_AddTask"
                                    << "Add Task..." << true;
        QTest::newRow("pop-up modify") << "PPmenu_ModifyTask"
                                       << "Modify Task..." << false;
        QTest::newRow("pop-up remove") << "PPmenu_RemoveTask"
                                       << "Remove Task" << false;
    }
    // Commands are either actions or buttons, so the name is tried as an action, then as a button,
    // then as a label. Check boxes are found as QAbstractButton too. For a label only the caption
    // is compared, so its enabled column has no effect.
    void controlsByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        TForm1 form;
        form.show();
        if (auto *action = form.findChild<QAction *>(name)) {
            QCOMPARE(action->text(), caption);
            QCOMPARE(action->isEnabled(), enabled);
            QVERIFY(action->shortcut().isEmpty());
        } else if (auto *button = form.findChild<QAbstractButton *>(name)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->isEnabled(), enabled);
            QVERIFY(button->isVisible());
            QVERIFY(button->toolTip().isEmpty());
        } else if (auto *label = form.findChild<QLabel *>(name)) {
            QCOMPARE(label->text(), caption);
        } else {
            QFAIL("no control of that name");
        }
    }

    void windowAtStart()
    {
        TForm1 form;
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Quillfen"));
        QCOMPARE(form.centralWidget()->size(), QSize(618, 392));
        // A name that is missing or belongs to another type of control gives null, so these lines
        // check both name and type.
        QVERIFY(form.findChild<QLabel *>("sidePicture"));
        QVERIFY(form.findChild<QMenu *>("Project1"));
        QVERIFY(form.findChild<QMenu *>("PopupMenu1"));
        QVERIFY(form.findChild<QMenuBar *>("MainMenu1"));
        QCOMPARE(form.findChild<QMenu *>("Project1")->title(), QStringLiteral("Project"));

        auto *gauge = form.findChild<TGauge *>("ProgressBar1");
        QVERIFY(gauge);
        // The gauge is hidden until there is progress to show, although its value is already 0.
        QVERIFY(!gauge->isVisible());
        QCOMPARE(gauge->Progress(), 0);
        QCOMPARE(gauge->toolTip(), QStringLiteral("destination file (or dir.) size"));
        auto *status = form.findChild<QLabel *>("lab_statusText");
        QVERIFY(status);
        QVERIFY(status->text().isEmpty());
        QVERIFY(!form.findChild<QCheckBox *>("chb_stopWhenFinished")->isChecked());

        auto *list = form.findChild<QTreeWidget *>("ListView1");
        QVERIFY(list);
        QCOMPARE(list->columnCount(), 2);
        QVERIFY(list->isHeaderHidden());
        QCOMPARE(list->columnWidth(0), 80);
        // The rows display tasks and are not edited in place; selectionFollowsClicks() checks the
        // same with real clicks.
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->toolTip(), QStringLiteral("list of tasks (source file is displayed)"));
        QCOMPARE(list->topLevelItemCount(), 0);

        QVERIFY(form.Tasks);
        QCOMPARE(form.Tasks->Count(), 0);
        QCOMPARE(form.LogFile, Paths::ChangeFileExt(Paths::ProgramPath(), ".log"));
        QVERIFY(!form.TasksRunning);
        QCOMPARE(form.StepStartTime, 0.0);
        QVERIFY(!form.ProcessThread);
        QVERIFY(!form.ProgressThread);
        // The settings from init() name existing tools, so opening the window must show no
        // message.
        QVERIFY(boxes().empty());
        screenshot(form, "main_empty.png");
    }

    void focusOrder()
    {
        TForm1 form;
        const QStringList expected{"btn_displayLog",       "btn_addVob",     "btn_modifyTask",
                                   "btn_removeVob",        "btn_clearList",  "btn_startTasks",
                                   "chb_stopWhenFinished", "btn_AbortTasks", "ListView1"};
        QStringList chain;
        QWidget *w = form.findChild<QWidget *>("btn_displayLog");
        // The focus chain is a ring without an end, so the walk stops when the nine names are
        // found or after 200 steps, should one be missing. Helper widgets in between are skipped.
        for (int guard = 0; guard < 200 && chain.size() < expected.size(); ++guard, w = w->nextInFocusChain())
            if (expected.contains(w->objectName()) && !chain.contains(w->objectName()))
                chain << w->objectName();
        QCOMPARE(chain, expected);

        // The first of them that can take the focus has it when the window opens.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), form.ui->btn_displayLog);

        // Tab walks the controls in that order and comes round again, with every command
        // available.
        form.Tasks->Add(TaskBuilder("/v", "a").New());
        // Adding a task changes only the task list; the row exists after this call, so it has to
        // come before RowItem(0).
        form.RefreshTaskList();
        form.ui->ListView1->setCurrentItem(form.RowItem(0));
        form.TasksRunning = false;
        // No real state has all nine controls enabled, because Abort needs a run and the others
        // need none. It is switched on by hand, after the selection, since selecting a row updates
        // the buttons and would switch it off again.
        form.ui->btn_AbortTasks->setEnabled(true);
        form.ui->btn_displayLog->setFocus();
        QStringList walked;
        // The name is noted before Tab is pressed, so nine presses give nine names and bring the
        // focus back to the first control.
        for (int i = 0; i < expected.size(); ++i) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(walked, expected);
        QCOMPARE(QApplication::focusWidget(), form.ui->btn_displayLog);
    }

    void sidePicture()
    {
        QFile file(":/images/sidePicture.jpg");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QImage decoded = DecodeJpeg(file.readAll());
        QCOMPARE(decoded.size(), QSize(182, 374));
        // Data that is not a picture, or no data, gives a null image and no exception.
        QVERIFY(DecodeJpeg(QByteArray("not a picture")).isNull());
        QVERIFY(DecodeJpeg(QByteArray()).isNull());

        TForm1 form;
        form.show();
        auto *picture = form.findChild<QLabel *>("sidePicture");
        QCOMPARE(picture->size(), QSize(161, 353));
        // The pixmap stays 182 by 374 while its label is 161 by 353, so 21 pixels are cut off in
        // each direction.
        QCOMPARE(picture->pixmap().size(), QSize(182, 374));
        // Drawn at its own size from the frame's top-left corner: the frame shows the picture's
        // own pixels, neither scaled nor centred.
        const QImage shown = picture->grab().toImage();
        // The points include the first and last pixel of the frame. A centred picture would be
        // shifted by about 10 pixels and a scaled one by up to 21, so the colours would no longer
        // match. Comparing names leaves the alpha value out.
        for (const QPoint p : {QPoint(0, 0), QPoint(90, 92), QPoint(160, 352), QPoint(40, 300)})
            QCOMPARE(QColor(shown.pixel(p)).name(), QColor(decoded.pixel(p)).name());
    }

    void statePictures()
    {
        TForm1 form;
        QCOMPARE(form.ImageList1.size(), 3);
        for (const QIcon &icon : form.ImageList1) {
            const QImage image = icon.pixmap(16, 16).toImage();
            QCOMPARE(image.size(), QSize(16, 16));
            QVERIFY(image.hasAlphaChannel());
            // The corner lies outside the drawn shape and must be fully transparent, so the row's
            // background shows through.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        }
    }

    // Start, Abort, Modify, Remove (button and pop-up), Clear All and Open from the three facts.
    void updateButtons_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<int>("picture");  // of the selected row
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("available"); // s a m r c o: start abort modify remove clear open
        QTest::newRow("empty") << 0 << -1 << -1 << false << "o";
        QTest::newRow("rows, none selected") << 2 << -1 << -1 << false << "sco";
        // A selection adds Modify and Remove to what an idle list offers; the done and failed
        // pictures below change nothing in that.
        QTest::newRow("selected, no picture") << 2 << 1 << -1 << false << "smrco";
        QTest::newRow("selected, done") << 2 << 0 << 1 << false << "smrco";
        QTest::newRow("selected, failed") << 2 << 1 << 2 << false << "smrco";
        // The picture of a running task blocks Modify and Remove by itself, even though the
        // running flag is false here.
        QTest::newRow("selected, running") << 2 << 1 << 0 << false << "sco";
        QTest::newRow("empty, running") << 0 << -1 << -1 << true << "a";
        QTest::newRow("running, none selected") << 2 << -1 << -1 << true << "a";
        // During a run a task other than the running one may still be modified but not removed,
        // and neither Start, Clear All nor Open is available.
        QTest::newRow("running, other row selected") << 2 << 0 << 1 << true << "am";
        QTest::newRow("running, running row selected") << 2 << 1 << 0 << true << "a";
    }
    void updateButtons()
    {
        QFETCH(int, rows);
        QFETCH(int, selected);
        QFETCH(int, picture);
        QFETCH(bool, running);
        QFETCH(QString, available);
        TForm1 form;
        for (int i = 0; i < rows; ++i)
            form.Tasks->Add(TaskBuilder("/v", QString::number(i)).New());
        // The rows are built first because rebuilding drops pictures and selection, which are set
        // below.
        form.RefreshTaskList();
        form.TasksRunning = running;
        if (selected >= 0) {
            // The picture is set before the row is selected, so the update that the selection
            // triggers already sees it.
            form.SetItemImageIndex(form.RowItem(selected), picture);
            form.ui->ListView1->setCurrentItem(form.RowItem(selected));
        }
        // TasksRunning is a plain field and assigning it updates nothing, so the call is needed,
        // above all in the rows without a selection.
        form.UpdateButtons();
        // A letter in the string means enabled and a missing letter means disabled, so "am" also
        // demands that Start, Remove, Clear All and Open are off.
        QCOMPARE(form.ui->btn_startTasks->isEnabled(), available.contains('s'));
        QCOMPARE(form.ui->btn_AbortTasks->isEnabled(), available.contains('a'));
        QCOMPARE(form.ui->btn_modifyTask->isEnabled(), available.contains('m'));
        QCOMPARE(form.ui->PPmenu_ModifyTask->isEnabled(), available.contains('m'));
        QCOMPARE(form.ui->btn_removeVob->isEnabled(), available.contains('r'));
        QCOMPARE(form.ui->PPmenu_RemoveTask->isEnabled(), available.contains('r'));
        QCOMPARE(form.ui->btn_clearList->isEnabled(), available.contains('c'));
        QCOMPARE(form.ui->menu_OpenProject->isEnabled(), available.contains('o'));
        // Always available.
        for (QObject *o :
             {static_cast<QObject *>(form.ui->btn_addVob), static_cast<QObject *>(form.ui->btn_displayLog),
              static_cast<QObject *>(form.ui->chb_stopWhenFinished)})
            QVERIFY(static_cast<QWidget *>(o)->isEnabled());
        // These are expected to stay enabled in all ten rows, also during a run.
        for (QAction *a : {form.ui->PPmenu_AddTask, form.ui->menu_SaveProject, form.ui->menu_exit,
                           form.ui->menu_Options, form.ui->menu_About})
            QVERIFY(a->isEnabled());
    }

    // Selecting through the list itself updates the commands, and a click beside the rows
    // leaves none selected.
    void selectionFollowsClicks()
    {
        TForm1 form;
        form.Tasks->Add(TaskBuilder("/v", "a").New());
        form.Tasks->Add(TaskBuilder("/v", "b").New());
        form.RefreshTaskList();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget *list = form.ui->ListView1;
        // An item view receives its mouse events in the viewport, and visualItemRect() gives
        // viewport coordinates, so the click is sent there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(form.RowItem(1)).center());
        QCOMPARE(form.SelectedItem(), form.RowItem(1));
        QVERIFY(form.ui->btn_removeVob->isEnabled());
        form.SetItemImageIndex(form.RowItem(0), TForm1::ImageDone);
        form.SetItemImageIndex(form.RowItem(1), TForm1::ImageFailed);
        screenshot(form, "main_rows.png");
        // Two rows leave the lower part of the list empty, so a point 5 pixels above the bottom
        // edge lies beside the rows.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, list->viewport()->height() - 5));
        QVERIFY(!form.SelectedItem());
        QVERIFY(!form.ui->btn_removeVob->isEnabled());
        QVERIFY(!form.ui->btn_modifyTask->isEnabled());
        // A second, slow click on a selected row edits nothing.
        const QPoint row0 = list->visualItemRect(form.RowItem(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row0);
        // Waiting longer than the double-click interval makes the next click a separate one. A
        // slow second click is what opens an editor in lists that allow editing.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row0);
        QVERIFY(!list->isPersistentEditorOpen(form.RowItem(0), 0));
        // An editor opened in place would be a line edit holding the focus; no focus at all passes
        // too.
        QVERIFY(!QApplication::focusWidget() || !qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QCOMPARE(form.RowItem(0)->text(0), QStringLiteral("0"));
    }

    void removeAndClearRebuildRows()
    {
        TForm1 form;
        form.Tasks->Add(TaskBuilder("/v", "a").New());
        form.Tasks->Add(TaskBuilder("/v", "b").New());
        form.Tasks->Add(TaskBuilder("/v", "c").New());
        form.RefreshTaskList();
        form.SetItemImageIndex(form.RowItem(0), TForm1::ImageDone);
        form.SetItemImageIndex(form.RowItem(2), TForm1::ImageFailed);
        form.ui->ListView1->setCurrentItem(form.RowItem(1));

        // Of a, b and c the middle one goes, so c moves from row 2 to row 1 and its caption
        // changes with it.
        form.ui->btn_removeVob->click();
        QCOMPARE(Captions(form), (QStringList{"0", "1"}));
        QCOMPARE(FileColumn(form), (QStringList{"/v/a.vob", "/v/c.vob"}));
        QCOMPARE(form.Tasks->Count(), 2);
        QVERIFY(!form.SelectedItem());
        for (int i = 0; i < 2; ++i) {
            // The rows are made anew and do not carry over the pictures of a and c that were set
            // above.
            QCOMPARE(TForm1::ItemImageIndex(form.RowItem(i)), int(TForm1::ImageNone));
            QVERIFY(form.RowItem(i)->icon(0).isNull());
        }
        QVERIFY(!form.ui->btn_removeVob->isEnabled());

        // Nothing selected: nothing removed.
        form.RemoveSelectedTask();
        QCOMPARE(form.Tasks->Count(), 2);

        // The pop-up entry removes the selected row's task too.
        form.ui->ListView1->setCurrentItem(form.RowItem(0));
        // The action is triggered while row 0 is selected; it acts on the selection and is given
        // no row of its own.
        form.ui->PPmenu_RemoveTask->trigger();
        QCOMPARE(FileColumn(form), QStringList{"/v/c.vob"});
        QCOMPARE(Captions(form), QStringList{"0"});

        form.ui->btn_clearList->click();
        QCOMPARE(form.Tasks->Count(), 0);
        QCOMPARE(form.ui->ListView1->topLevelItemCount(), 0);
        QVERIFY(!form.ui->btn_clearList->isEnabled());
        QVERIFY(!form.ui->btn_startTasks->isEnabled());
    }

    // The column shows the input of the first step that is switched on: the .vob for
    // demultiplexing, otherwise the .m2v for remuxing, otherwise the remuxed .vob for authoring.
    // Remux and author together thus show /v/t.m2v, and a task without steps shows an empty text.
    void filenameColumn_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<QString>("shown");
        QTest::newRow("all steps") << true << true << true << "/v/t.vob";
        QTest::newRow("demux only") << true << false << false << "/v/t.vob";
        QTest::newRow("demux and author") << true << false << true << "/v/t.vob";
        QTest::newRow("remux and author") << false << true << true << "/v/t.m2v";
        QTest::newRow("remux only") << false << true << false << "/v/t.m2v";
        QTest::newRow("author only") << false << false << true << "/v/t_remux.vob";
        QTest::newRow("no step") << false << false << false << "";
    }
    void filenameColumn()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(QString, shown);
        TForm1 form;
        form.Tasks->Add(TaskBuilder("/v", "t").Steps(demux, remux, author).New());
        form.RefreshTaskList();
        QCOMPARE(FileColumn(form), QStringList{shown});
        QCOMPARE(Captions(form), QStringList{"0"});
    }

    // The tip of a row is the task's chain; outside the rows the list's own hint shows.
    void rowTip()
    {
        TForm1 form;
        form.Tasks->Add(TaskBuilder("/v", "a").Steps(false, true, false).New());
        form.Tasks->Add(TaskBuilder("/v", "b").Steps(false, false, false).New());
        form.RefreshTaskList();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTreeWidget *list = form.ui->ListView1;
        QWidget *viewport = list->viewport();

        // Sends the tip event straight to the viewport instead of resting the mouse there and
        // waiting for the timer. The event carries the local point, which finds the row, and the
        // global one, which places the tip.
        auto hover = [&](QPoint at) {
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &help);
        };
        auto tip = [&]() {
            return form.findChild<QLabel *>("ListView1_InfoTip", Qt::FindDirectChildrenOnly);
        };
        hover(list->visualItemRect(form.RowItem(0)).center());
        QLabel *label = nullptr;
        // The tip is a window of its own, so it is searched among the top-level widgets by its
        // object name.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "ListView1_InfoTip")
                label = qobject_cast<QLabel *>(w);
        Q_UNUSED(tip);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        // Only remuxing is switched on, so the chain has one link: the two inputs, .m2v and .ac3,
        // and the .vob made from them. The text begins with a line break.
        QCOMPARE(label->text(), QString("\n/v/a.m2v\n/v/a.ac3\n   remuxed to :\n/v/a_remux.vob"));
        QVERIFY(label->width() <= list->width());
        screenshot(*label, "main_rowtip.png");

        // A task with no step has no tip.
        hover(list->visualItemRect(form.RowItem(1)).center());
        // The label found before is hidden and kept, so the pointer stays valid for this check.
        QVERIFY(!label->isVisible());

        // A point 4 pixels above the bottom is below the two rows. The row tip stays hidden and
        // Qt's ordinary tool tip takes over.
        hover(QPoint(20, viewport->height() - 4));
        QVERIFY(!label->isVisible());
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("list of tasks (source file is displayed)"));
    }

    void longTipWrapsToTheListWidth()
    {
        TForm1 form;
        Ttask *t = TaskBuilder("/v", "x").New();
        // The path is 127 characters long, too wide for one line in the list, and its two blanks
        // are the places where the text can wrap.
        t->SourceVobPath =
            "/" + std::string(40, 'a') + " " + std::string(40, 'b') + " " + std::string(40, 'c') + ".VOB";
        form.Tasks->Add(t);
        form.RefreshTaskList();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget *viewport = form.ui->ListView1->viewport();
        const QPoint at = form.ui->ListView1->visualItemRect(form.RowItem(0)).center();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        QLabel *label = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == "ListView1_InfoTip")
                label = qobject_cast<QLabel *>(w);
        QVERIFY(label && label->isVisible());
        // A short tip may be narrower than the list, but one that has to wrap takes exactly the
        // list's width.
        QCOMPARE(label->width(), form.ui->ListView1->width());
        QVERIFY(label->wordWrap());
    }

    void followsTheWindowEdges()
    {
        TForm1 form;
        form.show();
        // Reads the position anew at each call, so the same lambda serves before and after the
        // resize.
        const auto geometry = [&](const char *name) { return form.findChild<QWidget *>(name)->geometry(); };
        const QStringList names{"sidePicture",    "chb_stopWhenFinished", "Label1",
                                "ListView1",      "btn_startTasks",       "btn_clearList",
                                "btn_displayLog", "lab_statusText",       "ProgressBar1"};
        QMap<QString, QRect> before;
        for (const QString &n : names)
            before[n] = geometry(n.toLatin1());
        // The comparisons below expect controls to stay put, to grow, or to move with the right or
        // bottom edge, in line with the extra 100 and 50 pixels.
        form.resize(form.width() + 100, form.height() + 50);
        QCOMPARE(geometry("sidePicture"), before["sidePicture"]);
        QCOMPARE(geometry("chb_stopWhenFinished"), before["chb_stopWhenFinished"]);
        QCOMPARE(geometry("Label1"), before["Label1"]);
        QCOMPARE(geometry("ListView1"), before["ListView1"].adjusted(0, 0, 100, 50));
        QCOMPARE(geometry("btn_startTasks"), before["btn_startTasks"].translated(100, 0));
        QCOMPARE(geometry("btn_clearList"), before["btn_clearList"].translated(100, 0));
        QCOMPARE(geometry("btn_displayLog"), before["btn_displayLog"].translated(100, 50));
        // The left edge stays while the right one moves by 100, and top and bottom both move by
        // 50: the text gets wider, keeps its height and stays at the bottom.
        QCOMPARE(geometry("lab_statusText"), before["lab_statusText"].adjusted(0, 50, 100, 50));
        QCOMPARE(geometry("ProgressBar1"), before["ProgressBar1"].translated(0, 50));
    }

    void missingToolAtStartUp()
    {
        // Removes what init() wrote, so the form starts with default settings, in which the tools
        // are expected beside the program.
        QFile::remove(SettingsPath());
        TForm1 form;
        // Only the first missing tool, the demultiplexer beside the program.
        QCOMPARE(boxes().size(), size_t(1));
        const std::string expected =
            Paths::ExtractFilePath(Paths::ProgramPath()) + "bbdmux" + Msg(msg_programMissing);
        // The message is the full path of the tool followed by the program's own text, so it tells
        // the user where the file was looked for.
        QCOMPARE(boxes()[0].text, expected);
        QCOMPARE(boxes()[0].icon, MessageBox::Icon::Error);
        QCOMPARE(boxes()[0].buttons, MessageBox::Buttons::Ok);
        QCOMPARE(VideoStandard, std::string("PAL"));
        // Opening the window with defaults must not write them to disk.
        QVERIFY(!QFile::exists(SettingsPath()));
    }

    // A settings file that cannot be read: the platform's error box, and the window still opens
    // whole.
    void unreadableSettingsAtStartUp()
    {
        QFile::remove(SettingsPath());
        // A folder under the settings file's name exists but cannot be opened as a file, which
        // fails in another way than a file that is absent.
        QVERIFY(QDir().mkdir(SettingsPath()));
        // Static, so that the lambda below can use it without capturing anything; it outlives the
        // test and is therefore cleared here.
        static std::vector<std::string> errors;
        errors.clear();
        // The old handler is kept and set again below, because it applies to the whole application
        // and later tests would otherwise report into this vector.
        const auto previous =
            TApplication::SetExceptionHandler([](const std::exception &e) { errors.emplace_back(e.what()); });
        {
            TForm1 form;
            QCOMPARE(errors.size(), size_t(1));
            QVERIFY(
                QString::fromStdString(errors[0]).startsWith("Cannot open file \"" + SettingsPath() + "\""));
            QVERIFY(boxes().empty());
            // The error is reported while the form is being built, and building must go on: the
            // task list exists, the gauge is hidden and rows can be added.
            QVERIFY(form.Tasks);
            QVERIFY(!form.ui->ProgressBar1->isVisible());
            form.Tasks->Add(TaskBuilder("/v", "a").New());
            form.RefreshTaskList();
            QCOMPARE(Captions(form), QStringList{"0"});
        }
        TApplication::SetExceptionHandler(previous);
        // If the folder stayed, the next init() could not open the settings file for writing.
        QVERIFY(QDir().rmdir(SettingsPath()));
    }

    void exitEndsTheEventLoop_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("idle") << false;
        QTest::newRow("during a run") << true;
    }
    void exitEndsTheEventLoop()
    {
        QFETCH(bool, running);
        TForm1 form;
        // Only the flag is set and no thread is started, which is enough to see whether Exit
        // behaves differently during a run.
        form.TasksRunning = running;
        form.show();
        // Queued before exec() and fired on the loop's first pass. Triggered directly it would
        // come too early, since there would be no loop to end.
        QTimer::singleShot(0, &form, [&] { form.ui->menu_exit->trigger(); });
        // A watchdog so a failure ends the test instead of hanging it.
        bool watchdog = false;
        // The exit code 1 differs from the 0 that the menu entry must give, so a timeout also
        // fails the comparison below.
        QTimer::singleShot(60000, [&] {
            watchdog = true;
            QApplication::exit(1);
        });
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!watchdog);
        // Leaving during a run asks no question either.
        QVERIFY(boxes().empty());
    }

    void gauge()
    {
        TGauge g;
        g.resize(161, 24);
        QCOMPARE(g.MinValue(), 0);
        QCOMPARE(g.MaxValue(), 100);
        // Values outside the range are clamped to its ends, not rejected: 150 becomes 100 and -5
        // becomes 0.
        g.SetProgress(150);
        QCOMPARE(g.Progress(), 100);
        g.SetProgress(-5);
        QCOMPARE(g.Progress(), 0);
        g.SetProgress(50);
        QCOMPARE(g.PercentDone(), 50);
        const QImage image = g.grab().toImage();
        // At 50 percent the filled part of the 161 pixels ends near x = 80, so x = 10 lies inside
        // it and x = 150 outside. Row 4 is above the rows searched for the text below.
        const QColor left = image.pixelColor(10, 4);
        const QColor right = image.pixelColor(150, 4);
        // The bounds accept a range of greens, so the exact shade may change, while the empty part
        // must be pure white.
        QVERIFY(left.green() > 100 && left.red() < 60 && left.blue() < 60);
        QCOMPARE(right, QColor(Qt::white));
        // The percentage is written across the middle: some pixels there are neither colour.
        bool text = false;
        // The searched area, x 60 to 99 and y 6 to 17, crosses the edge of the bar. Without text a
        // pixel there would be either the fill colour or white, so one third colour is proof
        // enough.
        for (int x = 60; x < 100 && !text; ++x)
            for (int y = 6; y < 18 && !text; ++y) {
                const QColor c = image.pixelColor(x, y);
                text = c != QColor(Qt::white) && c != left;
            }
        QVERIFY(text);
        screenshot(g, "gauge_50.png");
    }
};

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
