// A run of the task list on the worker thread, and the run log.
#include "ui/main.h"

#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/progressThreadUnit.h"
#include "platform/dbus/poweroff_linux.h"
#include "platform/errors.h"
#include "platform/fs.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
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
#include <exception>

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
        retiredThreads.push_back(ProcessThread);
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
    ProcessThread->OnTerminate = [this](TObject *sender) {
        ProcessTerminate(static_cast<TThread *>(sender));
    };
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
        if (QTreeWidgetItem *previous = RowItem(TaskIndex - 1);
            previous && ItemImageIndex(previous) != ImageFailed)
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
    stepStartClock = std::chrono::steady_clock::now();
    ui->ProgressBar1->SetProgress(0);
    ui->ProgressBar1->show();

    // The previous tool run's thread was told to stop at its step end; it may still be delivering
    // its last measure, so it is released once it has ended, never waited for here.
    ReleaseFinishedThreads();
    if (ProgressThread)
        retiredThreads.push_back(ProgressThread);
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
        StepStartTime != 0 ? RunLog::ElapsedWholeSeconds(std::chrono::steady_clock::now() - stepStartClock)
                           : -1;
    RunLog::Append(LogFile, RunLog::StepEndEntry(Msg, elapsed));
}

void TForm1::ProcessTaskError(TprocessThread *, const std::string &Msg, int TaskIndex)
{
    // The picture first, so the row shows the failure even when its entry cannot be written.
    if (QTreeWidgetItem *row = RowItem(TaskIndex))
        SetItemImageIndex(row, ImageFailed);
    RunLog::Append(LogFile, RunLog::TaskErrorEntry(Msg));
}

void TForm1::ProcessTerminate(TThread *)
{
    ui->lab_statusText->clear();
    // What ended the body early: a file or drive error of the worker's own, or a handler's (the
    // log failing). None when every task ran or a stop was seen.
    const std::exception_ptr failure = ProcessThread->FatalException;

    // TaskIndex is the last task whose start was handled; a worker that began no task leaves
    // every row as it was (no row shows running then). That row, if it still shows running, ran
    // to its end, or was cut short by the error. The row after it shows running only when its
    // banner could not be written: that task never began, and the run ended there on an error.
    const int last = ProcessThread->TaskIndex;
    if (QTreeWidgetItem *row = RowItem(last); row && ItemImageIndex(row) == ImageRunning)
        SetItemImageIndex(row, failure ? ImageFailed : ImageDone);
    if (QTreeWidgetItem *row = RowItem(last + 1); row && ItemImageIndex(row) == ImageRunning)
        SetItemImageIndex(row, ImageFailed);

    // The error goes into the log before the closing entry. When the log cannot take it, the
    // error box shows it instead and nothing more is written: the closing entry would only fail
    // again with the log's own error, a second box for the same fault.
    bool logTakesEntries = true;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            try {
                RunLog::Append(LogFile, RunLog::TaskErrorEntry(error.what()));
            } catch (const Exception &) {
                logTakesEntries = false;
                TApplication::ShowException(error);
            }
        }
    }
    if (logTakesEntries)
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

void TForm1::ProgressTerminate(TThread *)
{
}

bool TForm1::ShutdownComputer(std::uint32_t)
{
    // The one request this platform knows: power off without forcing (logind honours inhibitors).
    return PowerOff::Request();
}

void TForm1::ReleaseFinishedThreads()
{
    std::erase_if(retiredThreads, [](TThread *thread) {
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
        retiredThreads.push_back(ProgressThread);
    if (ProcessThread)
        retiredThreads.push_back(ProcessThread);
    ProgressThread = nullptr;
    ProcessThread = nullptr;
    for (TThread *thread : retiredThreads) {
        thread->Terminate();
        thread->WaitFor();
        delete thread;
    }
    retiredThreads.clear();
}
