#include "ui/main.h"

#include "ui_main.h"

#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolTip>

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(new Ui::TForm1)
{
    ui->setupUi(this);

    QFont face = font();
    face.setFamily(QStringLiteral("Sans Serif"));
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(11);
    setFont(face);
    QFont startFace = face;
    startFace.setBold(true);
    startFace.setPixelSize(13);
    ui->btn_startTasks->setFont(startFace);

    move(319, 201);
    designClientSize = QSize(618, 392);
    resize(designClientSize.width(), designClientSize.height() + ui->MainMenu1->sizeHint().height());

    // Anchors: which edges of the client area each control keeps its distance to.
    auto anchor = [this](QWidget *w, bool l, bool t, bool r, bool b) {
        anchored.push_back({w, w->geometry(), l, t, r, b});
    };
    anchor(ui->ListView1, true, true, true, true);
    for (QWidget *w : {static_cast<QWidget *>(ui->btn_startTasks), static_cast<QWidget *>(ui->btn_AbortTasks),
                       static_cast<QWidget *>(ui->btn_addVob), static_cast<QWidget *>(ui->btn_modifyTask),
                       static_cast<QWidget *>(ui->btn_removeVob), static_cast<QWidget *>(ui->btn_clearList)})
        anchor(w, false, true, true, false);
    anchor(ui->btn_displayLog, false, false, true, true);
    anchor(ui->lab_statusText, true, false, true, true);
    anchor(ui->ProgressBar1, true, false, false, true);
    ui->centralwidget->installEventFilter(this);

    ui->ListView1->viewport()->installEventFilter(this);
    ui->ListView1->viewport()->setMouseTracking(true);

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);

    ConnectControls();
    FormCreate();
}

TForm1::~TForm1()
{
    HideRowTip();
    delete rowTip;
    delete ui;
}

void TForm1::ConnectControls()
{
    connect(ui->btn_startTasks, &QPushButton::clicked, this, [this] { btn_startTasksClick(); });
    connect(ui->btn_AbortTasks, &QPushButton::clicked, this, [this] { btn_AbortTasksClick(); });
    connect(ui->btn_addVob, &QPushButton::clicked, this, [this] { btn_addVobClick(); });
    connect(ui->btn_modifyTask, &QPushButton::clicked, this, [this] { btn_modifyTaskClick(); });
    connect(ui->btn_removeVob, &QPushButton::clicked, this, [this] { btn_removeVobClick(); });
    connect(ui->btn_clearList, &QPushButton::clicked, this, [this] { btn_clearListClick(); });
    connect(ui->btn_displayLog, &QPushButton::clicked, this, [this] { btn_displayLogClick(); });

    connect(ui->menu_OpenProject, &QAction::triggered, this, [this] { menu_OpenProjectClick(); });
    connect(ui->menu_SaveProject, &QAction::triggered, this, [this] { menu_SaveProjectClick(); });
    connect(ui->menu_exit, &QAction::triggered, this, [this] { menu_exitClick(); });
    connect(ui->menu_Options, &QAction::triggered, this, [this] { menu_OptionsClick(); });
    connect(ui->menu_About, &QAction::triggered, this, [this] { menu_AboutClick(); });
    connect(ui->PPmenu_AddTask, &QAction::triggered, this, [this] { PPmenu_AddTaskClick(); });
    connect(ui->PPmenu_ModifyTask, &QAction::triggered, this, [this] { PPmenu_ModifyTaskClick(); });
    connect(ui->PPmenu_RemoveTask, &QAction::triggered, this, [this] { PPmenu_RemoveTaskClick(); });

    connect(ui->ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1Change(); });
    connect(ui->ListView1, &QTreeWidget::itemChanged, this, [this] { ListView1Change(); });
    connect(ui->ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1DblClick(); });
    connect(ui->ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        ui->PopupMenu1->popup(ui->ListView1->viewport()->mapToGlobal(pos));
    });
}

void TForm1::FormCreate()
{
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
    item->setIcon(0, index >= 0 && index < ImageList1.size() ? ImageList1[index] : QIcon());
}

QTreeWidgetItem *TForm1::RowItem(int index) const
{
    return ui->ListView1->topLevelItem(index);
}

QTreeWidgetItem *TForm1::SelectedItem() const
{
    const QList<QTreeWidgetItem *> selected = ui->ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void TForm1::RefreshTaskList() {}

void TForm1::UpdateButtons() {}

void TForm1::RemoveSelectedTask() {}

void TForm1::btn_removeVobClick()
{
    RemoveSelectedTask();
}

void TForm1::PPmenu_RemoveTaskClick()
{
    RemoveSelectedTask();
}

void TForm1::btn_clearListClick() {}

void TForm1::ShowOptions() {}

void TForm1::menu_OptionsClick()
{
    ShowOptions();
}

void TForm1::menu_exitClick()
{
    QApplication::quit();
}

void TForm1::ListView1Change()
{
    UpdateButtons();
}

void TForm1::ListView1InfoTip(QTreeWidgetItem *, std::string &) {}

void TForm1::FollowEdges()
{
    const QSize now = ui->centralwidget->size();
    const int dw = now.width() - designClientSize.width();
    const int dh = now.height() - designClientSize.height();
    for (const Anchored &a : anchored) {
        QRect r = a.design;
        if (a.right) {
            if (a.left)
                r.setWidth(r.width() + dw);
            else
                r.moveLeft(r.left() + dw);
        }
        if (a.bottom) {
            if (a.top)
                r.setHeight(r.height() + dh);
            else
                r.moveTop(r.top() + dh);
        }
        a.widget->setGeometry(r);
    }
}

void TForm1::ShowRowTip(QTreeWidgetItem *) {}

void TForm1::HideRowTip() {}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->centralwidget && event->type() == QEvent::Resize)
        FollowEdges();
    return QMainWindow::eventFilter(watched, event);
}
