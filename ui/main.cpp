/*
 * Builds the main window and keeps its list view, button states and row tips in step with the task
 * list. Tasks holds the data; the rows are a copy that RefreshTaskList rebuilds after a change,
 * and column 0 of a row holds the index that leads back to its task. Row pictures double as run
 * states, which UpdateButtons reads together with TasksRunning and the selection. Tips come
 * through an event filter on the list's viewport, which shows, moves and hides one reused label.
 */
#include "ui/main.h"

#include "engine/task.h"
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "platform/paths.h"
#include "ui/anchors.h"
#include "ui/jpegImage.h"
#include "ui/option.h"
#include "ui/taskDialog.h"
#include "ui/taskTip.h"

#include "ui_main.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    // Creates the controls, so it has to come before everything that reaches through ui.
    ui->setupUi(this);

    setFont(FormFont());
    QFont startFace = FormFont(13);
    startFace.setBold(true);
    ui->btn_startTasks->setFont(startFace);

    QFile side(QStringLiteral(":/images/sidePicture.jpg"));
    if (side.open(QIODevice::ReadOnly))
        ui->sidePicture->setPixmap(QPixmap::fromImage(DecodeJpeg(side.readAll())));
    // The order must match ImageRunning, ImageDone and ImageFailed (0, 1, 2), which serve as
    // indexes into this list.
    for (const char *name : {"running", "done", "failed"})
        ImageList1.append(QIcon(QStringLiteral(":/images/ImageList1_%1.png").arg(QLatin1String(name))));

    move(319, 201);
    const QSize designedClient(618, 392);
    // The menu bar takes its height from the window, so it is added to leave the client area at
    // 618 by 392, the size given to the anchors.
    resize(designedClient.width(), designedClient.height() + ui->MainMenu1->sizeHint().height());

    // Which edges of the client area each control keeps its distance to; the picture, the check
    // box and the label stay at the top left.
    auto *anchors = new Anchors(ui->centralwidget, designedClient);
    anchors->Add(ui->ListView1, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->btn_startTasks, ui->btn_AbortTasks, ui->btn_addVob,
                                          ui->btn_modifyTask, ui->btn_removeVob, ui->btn_clearList})
        anchors->Add(w, Anchors::Top | Anchors::Right);
    anchors->Add(ui->btn_displayLog, Anchors::Right | Anchors::Bottom);
    anchors->Add(ui->lab_statusText, Anchors::Left | Anchors::Right | Anchors::Bottom);
    anchors->Add(ui->ProgressBar1, Anchors::Left | Anchors::Bottom);

    ui->ListView1->setColumnWidth(0, 80);
    ui->ListView1->viewport()->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is held, and an open tip could
    // not follow the pointer.
    ui->ListView1->viewport()->setMouseTracking(true);

    // Both choosers live as long as the window and are reused, so a property set on one of them,
    // such as its last file, is still there at the next use.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    // The editor's save chooser, which takes only a name in an existing folder; unlike the
    // editor's, it asks before an existing file is replaced.
    SaveDialog1 = new TFileChooser(TFileChooser::Save, this);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite, false);

    // The first control of the focus order starts with the focus.
    ui->btn_displayLog->setFocus();

    ConnectControls();
    FormCreate();
}

TForm1::~TForm1()
{
    ReleaseThreads();
    HideRowTip();
    // The label was created without a parent, so Qt does not delete it with the window.
    delete rowTip;
    delete Tasks;
}

void TForm1::ConnectControls()
{
    connect(ui->btn_startTasks, &QPushButton::clicked, this, &TForm1::btn_startTasksClick);
    connect(ui->btn_AbortTasks, &QPushButton::clicked, this, &TForm1::btn_AbortTasksClick);
    connect(ui->btn_addVob, &QPushButton::clicked, this, &TForm1::btn_addVobClick);
    connect(ui->btn_modifyTask, &QPushButton::clicked, this, &TForm1::btn_modifyTaskClick);
    connect(ui->btn_removeVob, &QPushButton::clicked, this, &TForm1::btn_removeVobClick);
    connect(ui->btn_clearList, &QPushButton::clicked, this, &TForm1::btn_clearListClick);
    connect(ui->btn_displayLog, &QPushButton::clicked, this, &TForm1::btn_displayLogClick);

    connect(ui->menu_OpenProject, &QAction::triggered, this, &TForm1::menu_OpenProjectClick);
    connect(ui->menu_SaveProject, &QAction::triggered, this, &TForm1::menu_SaveProjectClick);
    connect(ui->menu_exit, &QAction::triggered, this, &TForm1::menu_exitClick);
    connect(ui->menu_Options, &QAction::triggered, this, &TForm1::menu_OptionsClick);
    connect(ui->menu_About, &QAction::triggered, this, &TForm1::menu_AboutClick);
    connect(ui->PPmenu_AddTask, &QAction::triggered, this, &TForm1::PPmenu_AddTaskClick);
    connect(ui->PPmenu_ModifyTask, &QAction::triggered, this, &TForm1::PPmenu_ModifyTaskClick);
    connect(ui->PPmenu_RemoveTask, &QAction::triggered, this, &TForm1::PPmenu_RemoveTaskClick);

    connect(ui->ListView1, &QTreeWidget::itemSelectionChanged, this, &TForm1::ListView1Change);
    // SetItemImageIndex changes item data, which emits itemChanged, so the buttons follow a row's
    // run state as well as the selection.
    connect(ui->ListView1, &QTreeWidget::itemChanged, this, &TForm1::ListView1Change);
    connect(ui->ListView1, &QTreeWidget::itemDoubleClicked, this, &TForm1::ListView1DblClick);
    connect(ui->ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        ui->PopupMenu1->popup(ui->ListView1->viewport()->mapToGlobal(pos));
    });
}

void TForm1::FormCreate()
{
    // Loads the settings and checks the tools, with its error box for a missing one. A settings
    // file that cannot be read is reported like any command's error and the window opens all
    // the same, so that it never stands half made.
    try {
        // The constructor does the loading and checking, so the dialog is deleted at once without
        // being shown.
        delete new TFormOptions(this);
    } catch (const Exception &error) {
        TApplication::ShowException(error);
    }
    Tasks = new TAllTask;
    // The log lies beside the program and shares its name, with the extension replaced by ".log".
    LogFile = Paths::ChangeFileExt(Paths::ProgramPath(), ".log");
    UpdateButtons();
    ui->ProgressBar1->hide();
}

int TForm1::ItemImageIndex(const QTreeWidgetItem *item)
{
    const QVariant v = item->data(0, Qt::UserRole);
    return v.isValid() ? v.toInt() : ImageNone;
}

void TForm1::SetItemImageIndex(QTreeWidgetItem *item, int index)
{
    item->setData(0, Qt::UserRole, index);
    // ImageNone, or an index beyond the list, clears the icon. The number stored above is what
    // ItemImageIndex reads back.
    item->setIcon(0, index >= 0 && index < ImageList1.size() ? ImageList1[index] : QIcon());
}

QTreeWidgetItem *TForm1::RowItem(int index) const
{
    // Qt returns nullptr for an index outside the rows.
    return ui->ListView1->topLevelItem(index);
}

QTreeWidgetItem *TForm1::SelectedItem() const
{
    const QList<QTreeWidgetItem *> selected = ui->ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TForm1::RefreshTaskList()
{
    // clear() below deletes the items, so rowTipItem must be dropped first or it would point to a
    // deleted row.
    HideRowTip();
    QTreeWidget *list = ui->ListView1;
    {
        // Keeps the list from calling ListView1Change for each step of the rebuild; UpdateButtons
        // runs once after the block instead.
        const QSignalBlocker quiet(list);
        list->clear();
        for (int i = 0; i < Tasks->Count(); ++i) {
            const Ttask &task = *Tasks->Items[static_cast<std::size_t>(i)];
            auto *item = new QTreeWidgetItem(list);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The rebuild drops earlier run pictures: a row that showed done or failed comes back
            // without one.
            SetItemImageIndex(item, ImageNone);
            item->setText(0, QString::number(i));
            // The first enabled step decides which path is shown: a task that demuxes and authors
            // shows its source VOB. With none of the three the column stays empty.
            if (task.DoDemux)
                item->setText(1, QString::fromStdString(task.SourceVobPath));
            else if (task.DoRemux)
                item->setText(1, QString::fromStdString(task.VideoStreamPath));
            else if (task.DoAuthor)
                item->setText(1, QString::fromStdString(task.RemuxedVobPath));
        }
        list->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        list->clearSelection();
    }
    UpdateButtons();
}

// Must run after each change of the rows, the selection, a row's picture or TasksRunning. For
// example, while row 0 runs and row 1 is selected, Modify is enabled but Remove is not; with row 0
// selected both are off.
void TForm1::UpdateButtons()
{
    const bool rows = ui->ListView1->topLevelItemCount() > 0;
    const QTreeWidgetItem *selected = SelectedItem();
    // The selected row's picture alone blocks editing, so other tasks can still be modified during
    // a run.
    const bool modifiable = rows && selected && ItemImageIndex(selected) != ImageRunning;
    const bool running = TasksRunning;

    ui->btn_startTasks->setEnabled(rows && !running);
    ui->btn_AbortTasks->setEnabled(running);
    ui->btn_modifyTask->setEnabled(modifiable);
    ui->PPmenu_ModifyTask->setEnabled(modifiable);
    ui->btn_removeVob->setEnabled(modifiable && !running);
    ui->PPmenu_RemoveTask->setEnabled(modifiable && !running);
    ui->btn_clearList->setEnabled(rows && !running);
    ui->menu_OpenProject->setEnabled(!running);
}

void TForm1::RemoveSelectedTask()
{
    const QTreeWidgetItem *selected = SelectedItem();
    if (!selected)
        return;
    // The number is read before the rebuild, which deletes the selected item. Rows are then
    // numbered afresh: removing 1 from 0, 1, 2 leaves 0 and 1.
    Tasks->Delete(selected->text(0).toInt());
    RefreshTaskList();
}

void TForm1::btn_removeVobClick()
{
    RemoveSelectedTask();
}

void TForm1::PPmenu_RemoveTaskClick()
{
    RemoveSelectedTask();
}

void TForm1::btn_clearListClick()
{
    Tasks->Clear();
    RefreshTaskList();
}

void TForm1::ShowOptions()
{
    // Created afresh so the settings file is read again; the dialog stores the settings on OK.
    const std::unique_ptr<TFormOptions> options(new TFormOptions(this));
    options->exec();
}

void TForm1::menu_OptionsClick()
{
    // Creating the dialog reads the settings file and may raise, so that happens inside Guarded
    // too.
    Guarded([this] { ShowOptions(); });
}

void TForm1::menu_exitClick()
{
    QApplication::quit();
}

void TForm1::ListView1Change()
{
    UpdateButtons();
}

void TForm1::ListView1InfoTip(QTreeWidgetItem *Item, std::string &InfoTip)
{
    // The index is not checked here, so the rows must match Tasks: whatever adds or removes tasks
    // has to call RefreshTaskList before a tip can be asked for.
    InfoTip = TaskTipText(*Tasks->Items[static_cast<std::size_t>(Item->text(0).toInt())]);
}

// Places the shared label for one row and remembers the row, so that mouse moves within it do not
// build the tip again.
void TForm1::ShowRowTip(QTreeWidgetItem *item)
{
    std::string text;
    ListView1InfoTip(item, text);
    if (text.empty()) {
        HideRowTip();
        QToolTip::hideText();
        return;
    }
    QToolTip::hideText();
    if (!rowTip) {
        rowTip = new QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
        rowTip->setObjectName(QStringLiteral("ListView1_InfoTip"));
        // Text with "<" or "&" in it is shown literally, not read as markup.
        rowTip->setTextFormat(Qt::PlainText);
        rowTip->setForegroundRole(QPalette::ToolTipText);
        rowTip->setBackgroundRole(QPalette::ToolTipBase);
        rowTip->setPalette(QToolTip::palette());
        rowTip->setFont(QToolTip::font());
        rowTip->setMargin(3);
        rowTip->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    rowTip->setText(shown);

    // No wider than the list; longer lines wrap.
    QTreeWidget *list = ui->ListView1;
    const int maxWidth = list->width();
    // The label is reused, so the wrapping of an earlier tip is undone first; sizeHint then
    // measures the unwrapped text.
    rowTip->setWordWrap(false);
    rowTip->setMinimumWidth(0);
    rowTip->setMaximumWidth(QWIDGETSIZE_MAX);
    QSize size = rowTip->sizeHint();
    if (size.width() > maxWidth) {
        rowTip->setWordWrap(true);
        // With a list 400 wide and a hint of 650, the tip becomes 400 wide and as high as the
        // wrapped text needs.
        size = QSize(maxWidth, rowTip->heightForWidth(maxWidth));
    }
    rowTip->resize(size);

    // Below and right of the row's top-left corner, clear of the mouse pointer.
    const QRect row = list->visualItemRect(item);
    QPoint at = list->viewport()->mapToGlobal(row.topLeft()) + QPoint(16, 20);
    if (const QScreen *screen = list->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a tip 400 wide wanted at 1700 moves to 1519. The left
        // and top edges are applied last, so a tip larger than the screen still shows its
        // beginning.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() - size.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - size.height())));
    }
    rowTip->move(at);
    rowTip->show();
    rowTipItem = item;
}

void TForm1::HideRowTip()
{
    if (rowTip)
        rowTip->hide();
    // Cleared even when no label exists yet, so no pointer to a row outlives the tip.
    rowTipItem = nullptr;
}

// Only the tooltip request is consumed. The other events go on to the list, which still handles
// its own selection and scrolling.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->ListView1->viewport()) {
        QTreeWidget *list = ui->ListView1;
        switch (event->type()) {
        case QEvent::ToolTip: {
            const auto *help = static_cast<QHelpEvent *>(event);
            if (QTreeWidgetItem *item = list->itemAt(help->pos())) {
                ShowRowTip(item);
            } else {
                HideRowTip();
                // Beside the rows the list's own tooltip appears; Qt hides the tooltip when that
                // text is empty.
                QToolTip::showText(help->globalPos(), list->toolTip(), list);
            }
            return true;
        }
        case QEvent::MouseMove:
            // A tip that is up follows the pointer from row to row.
            if (rowTip && rowTip->isVisible()) {
                QTreeWidgetItem *item = list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
                if (!item)
                    HideRowTip();
                else if (item != rowTipItem)
                    ShowRowTip(item);
            }
            break;
        case QEvent::MouseButtonPress: {
            HideRowTip();
            // A click beside the rows leaves no row selected.
            if (!list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
                list->clearSelection();
            break;
        }
        // In these cases the row may no longer lie under the pointer, or the list is no longer
        // visible.
        case QEvent::Leave:
        case QEvent::Wheel:
        case QEvent::Hide:
            HideRowTip();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
