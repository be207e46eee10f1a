#include "ui/BrowseDialog.h"

#include "ui_BrowseDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>

TBrowseDialogWindow::TBrowseDialogWindow(const QString &title, const QString &startFolder, QWidget *parent)
    : QDialog(parent), ui(new Ui::BrowseDialog), model(new QFileSystemModel(this))
{
    ui->setupUi(this);
    ui->lab_title->setText(title);
    ui->lab_status->setText(startFolder);

    // Folders only: nothing else can be selected, so every selectable item is a folder.
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());
    ui->tree_folders->setModel(model);
    for (int column = 1; column < model->columnCount(); ++column)
        ui->tree_folders->hideColumn(column);

    // The view makes its first row current when it takes the focus; only a selected row counts.
    ui->btnOK->setEnabled(false);
    connect(ui->tree_folders->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { ui->btnOK->setEnabled(!SelectedFolder().isEmpty()); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (!startFolder.isEmpty())
        selectFolder(startFolder);
}

TBrowseDialogWindow::~TBrowseDialogWindow()
{
    delete ui;
}

void TBrowseDialogWindow::selectFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return;
    const QModelIndex index = model->index(QDir::cleanPath(info.absoluteFilePath()));
    if (!index.isValid())
        return;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ui->tree_folders->expand(parent);
    ui->tree_folders->setCurrentIndex(index);
    ui->tree_folders->scrollTo(index);
}

QString TBrowseDialogWindow::SelectedFolder() const
{
    const QModelIndexList selected = ui->tree_folders->selectionModel()->selectedRows();
    return selected.isEmpty() ? QString() : model->filePath(selected.first());
}

TBrowseDialog::TBrowseDialog(QObject *owner) : QObject(owner) {}

bool TBrowseDialog::Execute()
{
    // Not tied to the window that asked: the picker belongs to the application as a whole.
    TBrowseDialogWindow window(QString::fromStdString(Title), QString::fromStdString(Folder));
    window.setWindowModality(Qt::ApplicationModal);
    if (window.exec() != QDialog::Accepted)
        return false;
    const QString chosen = window.SelectedFolder();
    if (chosen.isEmpty())
        return false;
    Folder = chosen.toStdString();
    return true;
}
