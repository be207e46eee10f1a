/*
 * Lets the user pick a folder from a tree that is filled as it is opened. TBrowseDialog::Execute
 * runs a TBrowseDialogWindow on the stack and copies its selection into Folder once the window was
 * accepted. Each tree item carries its full path and a flag telling whether its subfolders were
 * read. Populate reads them once, either when the item is expanded or when SelectFolder walks down
 * through it.
 */
#include "ui/BrowseDialog.h"

#include "ui_BrowseDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int PopulatedRole = Qt::UserRole + 1;

// The root path already ends in a slash: "/" and "usr" give "/usr", while "/usr" and "lib" give
// "/usr/lib".
QString ChildPath(const QString &parent, const QString &name)
{
    return parent.endsWith(QLatin1Char('/')) ? parent + name : parent + QLatin1Char('/') + name;
}

} // namespace

TBrowseDialogWindow::TBrowseDialogWindow(const QString &title, const QString &startFolder, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::BrowseDialog>())
{
    ui->setupUi(this);
    ui->lab_title->setText(title);
    ui->lab_status->setText(startFolder);

    // SelectFolder starts its walk at top-level item 0, so the root must exist before it is
    // called.
    QTreeWidgetItem *root = AddFolder(nullptr, QDir::rootPath(), QDir::rootPath());
    Populate(root);
    root->setExpanded(true);

    // Goes before the SelectFolder call below, whose selection change enables OK again.
    ui->btnOK->setEnabled(false);
    connect(ui->tree_folders, &QTreeWidget::itemExpanded, this, &TBrowseDialogWindow::Populate);
    // The view makes its first row current when it takes the focus; only a selected row counts.
    connect(ui->tree_folders, &QTreeWidget::itemSelectionChanged, this,
            [this] { ui->btnOK->setEnabled(!SelectedFolder().isEmpty()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!startFolder.isEmpty())
        SelectFolder(startFolder);
}

TBrowseDialogWindow::~TBrowseDialogWindow() = default;

QTreeWidgetItem *TBrowseDialogWindow::AddFolder(QTreeWidgetItem *parent, const QString &path,
                                                const QString &name)
{
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->tree_folders);
    item->setText(0, name);
    item->setData(0, PathRole, path);
    // Shows the expand arrow before the subfolders are known; without it the user could not expand
    // a childless item, and Populate would not run for it.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TBrowseDialogWindow::Populate(QTreeWidgetItem *item)
{
    if (item->data(0, PopulatedRole).toBool())
        return;
    item->setData(0, PopulatedRole, true);
    const QString path = item->data(0, PathRole).toString();
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                   QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString &name : names)
        AddFolder(item, ChildPath(path, name), name);
    // An empty folder loses its arrow, but gets it back if SelectFolder later adds a hidden child.
    if (names.isEmpty())
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

bool TBrowseDialogWindow::SelectFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    // "/home/../usr//lib/" becomes "usr" and "lib"; "/" gives no parts, so the root itself is
    // selected.
    const QStringList parts =
        QDir::cleanPath(info.absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QTreeWidgetItem *item = ui->tree_folders->topLevelItem(0);
    for (const QString &part : parts) {
        // Fills the item before expanding it, so that the search below sees its children; the
        // itemExpanded signal then finds the flag set and adds nothing twice.
        Populate(item);
        item->setExpanded(true);
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (item->child(i)->text(0) == part)
                next = item->child(i);
        }
        // A hidden folder on the way is not listed; it is shown once it is part of the path.
        if (!next)
            next = AddFolder(item, ChildPath(item->data(0, PathRole).toString(), part), part);
        item = next;
    }
    ui->tree_folders->setCurrentItem(item);
    ui->tree_folders->scrollToItem(item);
    return true;
}

QString TBrowseDialogWindow::SelectedFolder() const
{
    const QList<QTreeWidgetItem *> selected = ui->tree_folders->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->data(0, PathRole).toString();
}

void TBrowseDialogWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Once the tree has its size.
    QTimer::singleShot(0, this, [this] {
        const QList<QTreeWidgetItem *> selected = ui->tree_folders->selectedItems();
        if (!selected.isEmpty())
            ui->tree_folders->scrollToItem(selected.first());
    });
}

TBrowseDialog::TBrowseDialog(QObject *owner) : QObject(owner)
{
}

bool TBrowseDialog::Execute()
{
    // Over the window of its owner, so that a window manager keeps it above the window it blocks.
    auto *owner = qobject_cast<QWidget *>(parent());
    TBrowseDialogWindow window(QString::fromStdString(Title), QString::fromStdString(Folder),
                               owner ? owner->window() : nullptr);
    window.setWindowModality(Qt::ApplicationModal);
    if (window.exec() != QDialog::Accepted)
        return false;
    // The window outlives exec(), so its selection can still be read here.
    const QString chosen = window.SelectedFolder();
    if (chosen.isEmpty())
        return false;
    Folder = chosen.toStdString();
    return true;
}
