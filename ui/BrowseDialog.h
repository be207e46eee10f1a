#pragma once

#include <QDialog>
#include <QObject>

#include <memory>
#include <string>

class QTreeWidgetItem;

namespace Ui {
class BrowseDialog;
}

// The modal folder picker behind TBrowseDialog: a title line, a status line, and a tree of
// the file system's folders from "/" down, each folder read when it is first opened. OK is
// available while a folder is selected.
class TBrowseDialogWindow : public QDialog
{
    Q_OBJECT

public:
    // startFolder, when it names a folder, is selected when the window opens; the status line
    // shows it as given and is not updated afterwards.
    TBrowseDialogWindow(const QString &title, const QString &startFolder, QWidget *parent = nullptr);
    ~TBrowseDialogWindow() override;

    // The controls, by their names (ui->tree_folders, ui->btnOK, ...).
    std::unique_ptr<Ui::BrowseDialog> ui;

    // Opens the tree down to the folder and selects it; false when there is no such folder.
    bool SelectFolder(const QString &path);
    // The full path of the selected folder, or an empty text when none is selected.
    QString SelectedFolder() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidgetItem *AddFolder(QTreeWidgetItem *parent, const QString &path, const QString &name);
    void Populate(QTreeWidgetItem *item);
};

// Picks one folder of the file system. Create, set Title and Folder, Execute, read Folder when
// it returned true. Nothing but the three texts is kept between calls.
class TBrowseDialog : public QObject
{
    Q_OBJECT

public:
    explicit TBrowseDialog(QObject *owner = nullptr);

    // In: the start folder (may be empty). Out: the folder chosen by the last successful
    // Execute, whole.
    std::string Folder;
    // The text shown above the tree.
    std::string Title;
    // Kept for the component's users; the chooser itself does not show it.
    std::string CaptionText;

    // Shows the picker modally, over the window of the owner when the owner is a widget; true
    // when a folder was chosen, false on Cancel or close, in which case Folder is unchanged.
    bool Execute();
};
