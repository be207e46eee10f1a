// A run of the task list on the worker thread, and the run log.
#include "ui/main.h"

#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/progressThreadUnit.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/poweroff_linux.h"
#include "ui/LogFormUnit.h"
#include "ui/gauge.h"
#include "ui/runLog.h"

#include "ui_main.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTreeWidgetItem>

#include <chrono>

namespace {

// The exit flags of a power-off request: only "power off", never forced.
constexpr std::uint32_t EWX_POWEROFF = 8;

double Now()
{
    return RunLog::ToDays(QDateTime::currentDateTime());
}

} // namespace

void TForm1::btn_startTasksClick()
{
    Guarded([this] { StartTasks(); });
}

void TForm1::StartTasks()
{
    if (TasksRunning)
        return;
    RunLog::Clear(LogFile);
    TasksRunning = true;
    UpdateButtons();

    ReleaseFinishedThreads();
    if (ProcessThread)
        RetiredThreads.push_back(ProcessThread);
    ProcessThread = new TprocessThread(true, Tasks);
    ProcessThread->OnTaskError = [this](TObject *, const std::string &msg, int index) {
        ProcessTaskError(ProcessThread, msg, index);
    };
    ProcessThread->OnStepStart = [this](TObject *, const std::string &msg, int index) {
        ProcessStepStart(ProcessThread, msg, index);
    };
    ProcessThread->OnStepEnd = [this](TObject *, const std::string &msg, int index) {
        ProcessStepEnd(ProcessThread, msg, index);
    };
    ProcessThread->OnTaskStart = [this](TObject *, const std::string &msg, int index) {
        ProcessTaskStart(ProcessThread, msg, index);
    };
    ProcessThread->OnTerminate = [this](TObject *sender) { ProcessTerminate(static_cast<TThread *>(sender)); };
    ProcessThread->Start();
}

void TForm1::btn_AbortTasksClick()
{
    if (!TasksRunning)
        return;
    // The flag first: the run stops even when the entry cannot be written.
    ProcessThread->Terminate();
    Guarded([this] { RunLog::Append(LogFile, RunLog::AbortEntry()); });
}

void TForm1::btn_displayLogClick()
{
    Guarded([this] { DisplayLog(); });
}

void TForm1::DisplayLog()
{
    const std::string fileName = Paths::ChangeFileExt(Paths::ProgramPath(), ".log");
    if (Fs::FileExists(fileName)) {
        auto *viewer = new TLogForm(fileName, this);
        viewer->show();
    } else {
        MessageBox::Show(Msg(msg_noLogFile), MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
    }
    repaint();
}

// The handlers of the worker's events run on the main thread while the worker waits. An error
// they raise (a log entry that cannot be written) is raised again in the worker and ends the run.

void TForm1::ProcessTaskStart(TprocessThread *, const std::string &Msg, int TaskIndex)
{
    if (QTreeWidgetItem *row = RowItem(TaskIndex))
        SetItemImageIndex(row, ImageRunning);
    if (TaskIndex > 0)
        if (QTreeWidgetItem *previous = RowItem(TaskIndex - 1); previous && ItemImageIndex(previous) != ImageFailed)
            SetItemImageIndex(previous, ImageDone);
    UpdateButtons();
    RunLog::Append(LogFile, RunLog::TaskBannerEntry(Msg, TaskIndex));
}

void TForm1::ProcessStepStart(TprocessThread *, const std::string &Msg, int)
{
    const std::string::size_type lineEnd = Msg.find_first_of("\r\n");
    ui->lab_statusText->setText(QString::fromStdString(Msg.substr(0, lineEnd)));
    RunLog::Append(LogFile, RunLog::StepStartEntry(RunLog::DateTimeStamp(QDateTime::currentDateTime()), Msg));
    StepStartTime = Now();
    StepStartClock = std::chrono::steady_clock::now();
    ui->ProgressBar1->SetProgress(0);
    ui->ProgressBar1->show();

    // The previous tool run's thread was told to stop at its step end; it may still be delivering
    // its last measure, so it is released once it has ended, never waited for here.
    ReleaseFinishedThreads();
    if (ProgressThread)
        RetiredThreads.push_back(ProgressThread);
    ProgressThread = new TprogressThread(ProcessThread->WatchPath, ProcessThread->ExpectedSizeKB,
                                         ProcessThread->WatchIsFolder);
    // A thread told to stop delivers its end (and perhaps a last measure) a moment later, possibly
    // after the window has gone; those calls must not reach it then.
    const QPointer<TForm1> window(this);
    ProgressThread->OnProgress = [window](TObject *sender, int percent) {
        if (window)
            window->ProgressChange(static_cast<TprogressThread *>(sender), percent);
    };
    ProgressThread->OnTerminate = [window](TObject *sender) {
        if (window)
            window->ProgressTerminate(static_cast<TThread *>(sender));
    };
    ProgressThread->Start();
}

void TForm1::ProcessStepEnd(TprocessThread *, const std::string &Msg, int)
{
    if (ProgressThread)
        ProgressThread->Terminate();
    ui->ProgressBar1->hide();
    ui->ProgressBar1->SetProgress(0);
    ui->lab_statusText->clear();
    const qint64 elapsed =
        StepStartTime != 0 ? RunLog::ElapsedWholeSeconds(std::chrono::steady_clock::now() - StepStartClock) : -1;
    RunLog::Append(LogFile, RunLog::StepEndEntry(Msg, elapsed));
}

void TForm1::ProcessTaskError(TprocessThread *, const std::string &Msg, int TaskIndex)
{
    RunLog::Append(LogFile, RunLog::TaskErrorEntry(Msg));
    if (QTreeWidgetItem *row = RowItem(TaskIndex))
        SetItemImageIndex(row, ImageFailed);
}

void TForm1::ProcessTerminate(TThread *)
{
    ui->lab_statusText->clear();
    // The last task that began turns from running to done. That is the row of TaskIndex, or the
    // row after it when its task-start handler failed (its picture was set, but the worker never
    // took the index), so no row shows running once the run is over. A worker that began no
    // task leaves every row as it was: no row shows running then.
    for (int i = ProcessThread->TaskIndex; i <= ProcessThread->TaskIndex + 1; ++i)
        if (QTreeWidgetItem *row = RowItem(i); row && ItemImageIndex(row) == ImageRunning)
            SetItemImageIndex(row, ImageDone);
    Guarded([this] {
        RunLog::Append(LogFile, RunLog::EndOfRunEntry());
        if (ui->chb_stopWhenFinished->isChecked()) {
            // The event loop ends once this handler has returned; the answer does not matter.
            QCoreApplication::exit(0);
            ShutdownComputer(EWX_POWEROFF);
        } else {
            DisplayLog();
        }
    });
    TasksRunning = false;
    UpdateButtons();
}

void TForm1::ProgressChange(TprogressThread *Sender, int Percent)
{
    // A thread told to stop may still deliver the measure it had begun; that figure belongs to a
    // tool run that has ended and must not show on the gauge of the next one.
    if (Sender != ProgressThread || Sender->Terminated())
        return;
    ui->ProgressBar1->SetProgress(Percent);
}

void TForm1::ProgressTerminate(TThread *) {}

bool TForm1::ShutdownComputer(std::uint32_t)
{
    // The one request this platform knows: power off without forcing (logind honours inhibitors).
    return PowerOff::Request();
}

void TForm1::ReleaseFinishedThreads()
{
    std::erase_if(RetiredThreads, [](TThread *thread) {
        if (!thread->Finished())
            return false;
        delete thread;
        return true;
    });
}

void TForm1::ReleaseThreads()
{
    if (TasksRunning)
        return;
    // The worker has delivered its end; every progress thread has been told to stop and ends
    // after at most one measure. Their last calls are serviced while waiting.
    if (ProgressThread)
        RetiredThreads.push_back(ProgressThread);
    if (ProcessThread)
        RetiredThreads.push_back(ProcessThread);
    ProgressThread = nullptr;
    ProcessThread = nullptr;
    for (TThread *thread : RetiredThreads) {
        thread->Terminate();
        thread->WaitFor();
        delete thread;
    }
    RetiredThreads.clear();
}
