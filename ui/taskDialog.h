#pragma once

#include <QDialog>
#include <QFileDialog>

#include <memory>
#include <string>

class Ttask;

namespace Ui {
class TFormTaskManager;
}

// A file chooser that keeps its file name between uses, as the editor's two choosers do: the
// name set before Execute is offered, and after a pick it holds the picked path.
class TFileChooser : public QFileDialog
{
    Q_OBJECT

public:
    enum Kind { Open, Save };
    TFileChooser(Kind kind, QWidget *parent);

    QString FileName;

    // Shows the chooser modally over the window it belongs to, or while that is not shown over
    // the nearest one that is; true when a file was picked (FileName then holds its path).
    bool Execute();

protected:
    // The save chooser takes only a name in an existing folder.
    void accept() override;

private:
    Kind kind;
};

// The task editor: the paths of one task's steps, its step and delete switches and its
// chapter list. It edits the task in place; OK checks the first step's input, stores every
// field and creates the final output's folder before it closes.
class TFormTaskManager : public QDialog
{
    Q_OBJECT

public:
    // Builds the window over the task (not owned) and puts the task into it. A tick that the
    // task changes runs that box's click handler at once, as a user's click would.
    TFormTaskManager(QWidget *owner, Ttask *task);
    ~TFormTaskManager() override;

    // The controls, by their names (ui->chb_Demux, ui->txt_m2vFilePath, ...).
    std::unique_ptr<Ui::TFormTaskManager> ui;
    TFileChooser *OpenDialog1;
    TFileChooser *SaveDialog1;

    Ttask *Task;

    void FormShow();
    void disableUselessControls();
    void chb_deleteOrigVobClick();
    void chb_deleteStreamsClick();
    void chb_deleteVobClick();
    void btn_ImportChapterClick();
    void btnOKClick();
    void btnCancelClick();

    // The stored form of the chapter box's lines.
    std::string GetChapters() const;
    // Reads the chapter file into the box, stores the conversion into the task at once and
    // shows it. A file that cannot be read raises EInOutError and changes nothing.
    void ImportChapters(const std::string &path);

    // The file choosers and the paths derived from a pick.
    void btn_BrowseForOriginalVOBClick();
    void BrowseForSource();
    void btn_BrowseForVideoStreamClick();
    void SetPathsFromStream(const std::string &path);
    void btn_BrowseForAudioStreamClick();
    void btn_BrowseForVobClick();
    void btn_BrowseForDVDClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetChapterBox(const std::string &text);
    void ImportCellTimes(const std::string &path);
};
