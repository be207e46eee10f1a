#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;
class QLabel;
class QTreeWidgetItem;
class TAllTask;
class Ttask;
class TThread;
class TprocessThread;
class TprogressThread;

namespace Ui {
class TForm1;
}

// The main window: the task list, the commands that build, run and save it, the status line and
// the progress gauge. It owns the one task list for the life of the program.
//
// Its methods are spread over several files by concern: main.cpp (creation, the list, the
// commands' states, Remove, Clear All, Options, Exit), main_run.cpp (a run and its log),
// main_tasks.cpp (Add and Modify), main_project.cpp (project files, the about box).
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The controls, by their names (ui->ListView1, ui->btn_startTasks, ...).
    std::unique_ptr<Ui::TForm1> ui;

    // Row pictures: ImageList1[0] running, [1] done, [2] failed.
    enum : int { ImageNone = -1, ImageRunning = 0, ImageDone = 1, ImageFailed = 2 };
    QList<QIcon> ImageList1;
    QFileDialog *OpenDialog1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;

    // The moment the latest tool run started, as a count of days; 0 until the first one.
    double StepStartTime = 0;
    // The same moment on the steady clock, from which a step end counts its seconds: the wall
    // clock jumps at daylight-saving changes and when the time is set.
    std::chrono::steady_clock::time_point stepStartClock;
    // Created with the window and never replaced.
    TAllTask *Tasks = nullptr;
    // The worker of the current or latest run and the progress thread of the current or latest
    // tool run; none before the first. The window destroys a thread only once it has ended, or
    // in its own destructor when no run is going on: a thread object that is destroyed while it
    // runs aborts the program, and at exit a run may still be going on (the program entry then
    // ends without destroying anything).
    TprocessThread *ProcessThread = nullptr;
    TprogressThread *ProgressThread = nullptr;
    // The run log's path; no file is held open between entries.
    std::string LogFile;
    bool TasksRunning = false;

    // The picture index of a row (ImageNone when it has none) and setting it.
    static int ItemImageIndex(const QTreeWidgetItem *item);
    void SetItemImageIndex(QTreeWidgetItem *item, int index);
    // The row of task i, or nullptr.
    QTreeWidgetItem *RowItem(int index) const;
    // The selected row, or nullptr.
    QTreeWidgetItem *SelectedItem() const;

    // main.cpp
    void FormCreate();
    void RefreshTaskList();
    void UpdateButtons();
    void RemoveSelectedTask();
    void btn_removeVobClick();
    void PPmenu_RemoveTaskClick();
    void btn_clearListClick();
    void ShowOptions();
    void menu_OptionsClick();
    void menu_exitClick();
    void ListView1Change();
    // Fills in the tip of a row; an empty text shows no tip.
    void ListView1InfoTip(QTreeWidgetItem *Item, std::string &InfoTip);

    // main_run.cpp
    void btn_startTasksClick();
    void StartTasks();
    void btn_AbortTasksClick();
    void btn_displayLogClick();
    void DisplayLog();
    void ProcessTaskStart(TprocessThread *Sender, const std::string &Msg, int TaskIndex);
    void ProcessStepStart(TprocessThread *Sender, const std::string &Msg, int TaskIndex);
    void ProcessStepEnd(TprocessThread *Sender, const std::string &Msg, int TaskIndex);
    void ProcessTaskError(TprocessThread *Sender, const std::string &Msg, int TaskIndex);
    void ProcessTerminate(TThread *Sender);
    void ProgressChange(TprogressThread *Sender, int Percent);
    void ProgressTerminate(TThread *Sender);
    bool ShutdownComputer(std::uint32_t Flags);

    // main_tasks.cpp
    void btn_addVobClick();
    void PPmenu_AddTaskClick();
    void btn_modifyTaskClick();
    void PPmenu_ModifyTaskClick();
    void ListView1DblClick();
    void AddTask();
    void ModifySelectedTask();
    // Edits the listed task in place; the list view is rebuilt when the editor closes with OK.
    void ModifyTask(Ttask *task);

    // main_project.cpp
    void menu_SaveProjectClick();
    void menu_OpenProjectClick();
    void SaveProject();
    void OpenProject();
    void menu_AboutClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ConnectControls();
    void ShowRowTip(QTreeWidgetItem *item);
    void HideRowTip();
    QLabel *rowTip = nullptr;
    QTreeWidgetItem *rowTipItem = nullptr;

    // main_run.cpp: the workers of earlier runs and the progress threads of earlier tool runs.
    // They are released once they have ended, never waited for.
    std::vector<TThread *> retiredThreads;
    void ReleaseFinishedThreads();
    // For the destructor: releases every thread once no run is going on; during a run nothing
    // is touched, since the worker may stay blocked on a tool for long.
    void ReleaseThreads();
};
