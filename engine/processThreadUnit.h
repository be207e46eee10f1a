#pragma once

#include "engine/globalMethods.h"
#include "engine/language.h"
#include "engine/task.h"
#include "platform/thread.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// A worker event: Sender (the worker), Msg and the index of the task it concerns.
using TTaskEvent = std::function<void(TObject *Sender, const std::string &Msg, int32_t TaskIndex)>;

// One tool run's command line, built once in two forms: text, the exact line shown in the step
// message and the log (quoted arguments in double quotes, one blank between arguments), and
// argv, the same arguments unquoted, from which the tool is started. The text is never split
// again, so no path can change what runs.
struct TCommandLine
{
    std::string text;
    std::vector<std::string> argv;

    TCommandLine &Quoted(const std::string &value);
    TCommandLine &Bare(const std::string &value);
};

// Bytes a step needs free for a source of sourceLength bytes: its whole kilobytes x 1024 x 1.15,
// rounded down.
int64_t FreeSpaceNeeded(int64_t sourceLength);

// True when freeBytes (-1: unknown) leave room for a source of sourceLength bytes: the space
// needed must be strictly below the free bytes.
bool EnoughFreeSpace(int64_t sourceLength, int64_t freeBytes);

// The figures that end a size-mismatch text: "1,200 Ko/4,000 Ko (60 %) )".
std::string SizeMismatchFigures(double actualKB, double expectedKB, double tolerance);

// The worker: runs every task of a list, one after the other, on a thread of its own, through
// the three outside tools.
//
// Use (main thread): make it waiting with TprocessThread(true, tasks), bind the four events and
// OnTerminate, then Start(). Every event is delivered on the main thread while the worker waits
// for the handler to return, in the order raised; an unbound event is not raised. An exception
// thrown by a handler, or by the free-space check's file and drive queries, ends the run (no
// error event; OnTerminate still follows, with the exception in FatalException). Terminate()
// asks it to stop after the running tool and its size check, or after the current task.
// OnTerminate(Sender) runs on the main thread once the body has ended, for every end; then
// TaskIndex holds the last task that began.
//
// Inside the OnStepStart handler the main window may read ExpectedSizeKB, WatchPath and
// WatchIsFolder of the run about to start (WatchPath: the output file, or
// DvdFolderPath + "/VIDEO_TS/" when authoring).
//
// The worker takes the count once when it starts, and a copy of each task with the tool paths
// of DemuxExePath, MuxExePath, AuthorExePath and the standard of VideoStandard (engine/settings.h)
// when it begins that task, both on the main thread; it never reads the list otherwise.
//
// Destroying a running worker waits for it (see TThread): release it only after OnTerminate.
class TprocessThread : public TThread
{
public:
    TTaskEvent OnStepStart;
    TTaskEvent OnStepEnd;
    TTaskEvent OnTaskStart;
    TTaskEvent OnTaskError;
    TAllTask *Tasks = nullptr;
    double BaseSizeKB = 0;
    int32_t TaskIndex = 0;
    double ExpectedSizeKB = 0;
    std::string WatchPath;
    bool WatchIsFolder = false;
    Ttask CurrentTask;
    std::string DemuxExe;
    std::string MuxExe;
    std::string AuthorExe;
    // The tools' VIDEO_FORMAT when the environment has none: "PAL" or "NTSC", from VideoStandard.
    std::string videoFormat;

    // The thread runs at the lowest priority; CreateSuspended false starts it at once.
    TprocessThread(bool CreateSuspended, TAllTask *tasks);
    ~TprocessThread() override;

protected:
    void Execute() override;

    void DoTaskStart(const std::string &Msg, int32_t index);
    void DoStepStart(const std::string &Msg, int32_t index);
    void DoStepEnd(const std::string &Msg, int32_t index);
    void DoTaskError(const std::string &Msg, int32_t index);

    void RunTask(const Ttask &t);
    // Main thread: takes the copy of task i and of the settings.
    void FetchTask(int i);

    bool Demux(const Ttask &t);
    bool Remux(const Ttask &t);
    bool Author(const Ttask &t);

    // True when the tool was started (it has ended by then). Exit status is not looked at.
    bool StartAndWait(const TCommandLine &command);
    bool RunCommand(const TCommandLine &command);
    bool CheckFreeSpace(const std::string &source, const std::string &destination);
    // The output-size checks, run on WatchPath after its tool run: a file of the output that
    // is still as outputBefore noted it counts as absent (0 KB).
    bool CheckFileSize(const std::string &path, double expectedKB, double tolerance);
    bool CheckFolderSize(const std::string &path, double expectedKB, double tolerance);

private:
    // One tool run of a step. expectedSizeKB, watchPath and watchIsFolder become the worker's
    // ExpectedSizeKB, WatchPath and WatchIsFolder for the run.
    struct TToolRun
    {
        MsgId stepText;
        TCommandLine command;
        double expectedSizeKB = 0;
        std::string watchPath;
        bool watchIsFolder = false;
        // The size check after the run, at this tolerance in percent: CheckFolderSize for a
        // folder, CheckFileSize otherwise. Empty: no size check.
        std::optional<double> tolerance;
        // The run writes the folder's VIDEO_TS.IFO: one missing, or left from an earlier run,
        // ends the step.
        bool writesVideoTsIfo = false;
    };
    struct TToolRunOutcome
    {
        // False when the tool could not be started, VIDEO_TS.IFO was not written or a stop
        // was seen: the step ends at once.
        bool stepGoesOn = false;
        // No check after the run found the output short.
        bool outputHeld = false;
    };

    // WatchPath as it was just before the last tool run started.
    TOutputSnapshot outputBefore;

    // The body of both size checks: raises the shortfall, starting with the mismatch text.
    bool CheckSize(MsgId mismatch, double actualKB, double expectedKB, double tolerance);
    bool InputExists(const std::string &path);
    // Step start, the tool, "Done ", then the checks after the run and the stop check.
    TToolRunOutcome ToolRun(const TToolRun &run);
    // The runs in order; then, when deleteUsed is on and every output held, the used files in
    // order. False as soon as a run ends the step.
    bool RunStep(const std::vector<TToolRun> &runs, bool deleteUsed, const std::vector<std::string> &used);
    void DeleteUsed(const std::string &path);
};
