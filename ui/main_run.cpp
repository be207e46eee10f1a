// A run of the task list on the worker thread, and the run log.
#include "ui/main.h"

void TForm1::btn_startTasksClick() {}

void TForm1::StartTasks() {}

void TForm1::btn_AbortTasksClick() {}

void TForm1::btn_displayLogClick() {}

void TForm1::DisplayLog() {}

void TForm1::ProcessTaskStart(TprocessThread *, const std::string &, int) {}

void TForm1::ProcessStepStart(TprocessThread *, const std::string &, int) {}

void TForm1::ProcessStepEnd(TprocessThread *, const std::string &, int) {}

void TForm1::ProcessTaskError(TprocessThread *, const std::string &, int) {}

void TForm1::ProcessTerminate(TThread *) {}

void TForm1::ProgressChange(TprogressThread *, int) {}

void TForm1::ProgressTerminate(TThread *) {}

bool TForm1::ShutdownComputer(std::uint32_t)
{
    return false;
}
