/*
 * Takes each task of a list through up to three tool steps on a worker thread. Execute copies one
 * task at a time, and RunTask passes the copy to Demux, Remux and Author. Each checks its input
 * and the free space, builds command lines and gives them to RunStep, which calls ToolRun for
 * each. ToolRun publishes the expected size and watch path, snapshots the old output, runs the
 * tool, then judges what was written. A step that cannot go on ends its task but not the list; an
 * output that is merely short is reported, and only keeps the input from being deleted.
 */
#include "engine/processThreadUnit.h"

#include "engine/globalMethods.h"
#include "engine/settings.h"
#include "platform/diskspace.h"
#include "platform/fs.h"
#include "platform/messagebox.h"
#include "platform/numberformat.h"
#include "platform/process.h"

#include <cstdlib>

TCommandLine &TCommandLine::Quoted(const std::string &value)
{
    // The blank goes before an argument only when something precedes it, so the order of the
    // chained calls is the order of the arguments in both forms.
    if (!text.empty())
        text += ' ';
    text += '"' + value + '"';
    argv.push_back(value);
    return *this;
}

TCommandLine &TCommandLine::Bare(const std::string &value)
{
    if (!text.empty())
        text += ' ';
    text += value;
    argv.push_back(value);
    return *this;
}

int64_t FreeSpaceNeeded(int64_t sourceLength)
{
    // The division comes first, so a part kilobyte is dropped: 2,047 bytes count as 1 KB and need
    // 1024 * 115 / 100 = 1,177 bytes. A source under 1,024 bytes needs 0.
    const int64_t kilobytes = sourceLength / 1024;
    return kilobytes * 1024 * 115 / 100;
}

bool EnoughFreeSpace(int64_t sourceLength, int64_t freeBytes)
{
    // The strict comparison also refuses unknown space for the smallest source: 0 < -1 is false.
    return FreeSpaceNeeded(sourceLength) < freeBytes;
}

std::string SizeMismatchFigures(double actualKB, double expectedKB, double tolerance)
{
    return FormatFloat("#,### \"Ko\"", actualKB) + "/" + FormatFloat("#,### \"Ko\"", expectedKB) + " (" +
           FormatFloat("##.## \"%\"", tolerance) + ") )";
}

TprocessThread::TprocessThread(bool CreateSuspended, TAllTask *tasks) : Tasks(tasks)
{
    // Set before Start(), so the body runs at this priority from its first instruction.
    SetPriority(tpLowest);
    if (!CreateSuspended)
        Start();
}

TprocessThread::~TprocessThread()
{
    // The body uses this object's fields: it must be over before they go.
    Terminate();
    // Terminate() only sets a request. A tool that is running is waited out, because StartAndWait
    // does not look at the request.
    WaitFor();
}

void TprocessThread::Execute()
{
    int n = 0;
    // Tasks added after this are not run. The list must keep at least n entries until the loop
    // ends, since FetchTask indexes it without a range check.
    Synchronize([&] { n = Tasks->Count(); });
    for (int i = 0; i < n; ++i) {
        // Raised before TaskIndex changes and before the task is copied: inside this handler
        // TaskIndex still has its earlier value, so the handler should use the index it is given.
        DoTaskStart(std::string(), i);
        TaskIndex = i;
        Synchronize([&] { FetchTask(i); });
        RunTask(CurrentTask);
        // Looked at only after a task, so the first task of a list is begun even when the stop was
        // requested earlier.
        if (Terminated())
            break;
    }
}

void TprocessThread::FetchTask(int i)
{
    // A copy of the object, not of the pointer: later edits to the listed task, or its deletion,
    // do not reach the running one.
    CurrentTask = *Tasks->Items[static_cast<size_t>(i)];
    DemuxExe = DemuxExePath;
    MuxExe = MuxExePath;
    AuthorExe = AuthorExePath;
    // The match is exact; an empty or differently written standard gives NTSC.
    videoFormat = VideoStandard == "PAL" ? "PAL" : "NTSC";
}

void TprocessThread::RunTask(const Ttask &t)
{
    // A step that is switched off counts as passed, so a task can start from files that already
    // exist. A failed step ends the task, because the next one reads its output.
    if (t.DoDemux && !Demux(t))
        return;
    if (t.DoRemux && !Remux(t))
        return;
    if (t.DoAuthor)
        Author(t);
}

void TprocessThread::DoTaskStart(const std::string &Msg, int32_t index)
{
    // The lambda may capture by reference because Synchronize returns only after the handler has.
    // In these four methods the parameter Msg hides the Msg() text lookup.
    if (OnTaskStart)
        Synchronize([&] { OnTaskStart(this, Msg, index); });
}

void TprocessThread::DoStepStart(const std::string &Msg, int32_t index)
{
    if (OnStepStart)
        Synchronize([&] { OnStepStart(this, Msg, index); });
}

void TprocessThread::DoStepEnd(const std::string &Msg, int32_t index)
{
    // Also raised once for each input file deleted after a step, so step ends can outnumber step
    // starts.
    if (OnStepEnd)
        Synchronize([&] { OnStepEnd(this, Msg, index); });
}

void TprocessThread::DoTaskError(const std::string &Msg, int32_t index)
{
    // Only reports. Whether the task goes on is up to the caller: RunStep continues after a size
    // mismatch but not after a failed start.
    if (OnTaskError)
        Synchronize([&] { OnTaskError(this, Msg, index); });
}

// ---- Tool runner and free-space check

bool TprocessThread::StartAndWait(const TCommandLine &command)
{
    // Started from the main thread, so the tool gets normal priority rather than the worker's.
    pid_t pid = -1;
    Synchronize([&] {
        std::vector<std::string> extra;
        // A VIDEO_FORMAT already in the environment wins; extra then stays empty.
        if (!std::getenv("VIDEO_FORMAT"))
            extra.push_back("VIDEO_FORMAT=" + videoFormat);
        pid = Process::Spawn(command.argv, extra);
    });
    // The wait is on the worker, outside Synchronize, so the main thread stays free to handle
    // events while the tool runs.
    if (pid > 0) {
        Process::WaitForExit(pid);
        return true;
    }
    const std::string text = Msg(msg_commandFailed) + command.text;
    // The worker waits here until Show returns, so the task error raised by RunCommand comes after
    // the message box.
    Synchronize([&] { MessageBox::Show(text, MessageBox::Icon::Warning, MessageBox::Buttons::Ok); });
    return false;
}

bool TprocessThread::RunCommand(const TCommandLine &command)
{
    const bool started = StartAndWait(command);
    if (!started)
        DoTaskError(command.text + Msg(msg_commandAborted), TaskIndex);
    return started;
}

bool TprocessThread::CheckFreeSpace(const std::string &source, const std::string &destination)
{
    // Both raise when the source cannot be read or the destination names no file system; that
    // ends the run.
    const int64_t length = Fs::FileLength(source);
    // For a source of 1,000 KB the destination must have more than 1,177,600 bytes free.
    if (EnoughFreeSpace(length, DiskSpace::FreeBytes(destination)))
        return true;
    DoTaskError(Msg(msg_notEnoughSpace) + destination, TaskIndex);
    return false;
}

// ---- Output-size checks

bool TprocessThread::CheckFileSize(const std::string &path, double expectedKB, double tolerance)
{
    // A file the tool left untouched measures 0 KB here, so an old output of the right size does
    // not pass for a new one.
    return CheckSize(msg_fileSizeMismatch, GetWrittenFileSizeKB(path, outputBefore.file), expectedKB,
                     tolerance);
}

bool TprocessThread::CheckFolderSize(const std::string &path, double expectedKB, double tolerance)
{
    return CheckSize(msg_videoTsSizeMismatch, GetWrittenVobSetSizeKB(path + "/", outputBefore.vobSet),
                     expectedKB, tolerance);
}

bool TprocessThread::CheckSize(MsgId mismatch, double actualKB, double expectedKB, double tolerance)
{
    // Only a shortfall is reported. With 4,000 KB expected and a tolerance of 5 the threshold is
    // 3,800 KB: 3,800 passes, 3,799 does not, and a larger output passes whatever its size.
    const double threshold = (1 - tolerance / 100) * expectedKB;
    if (threshold > actualKB) {
        DoTaskError(Msg(mismatch) + SizeMismatchFigures(actualKB, expectedKB, tolerance), TaskIndex);
        return false;
    }
    return true;
}

// ---- Steps

bool TprocessThread::InputExists(const std::string &path)
{
    // Must come before CheckFreeSpace, which raises on an unreadable source and would end the
    // whole run; a missing file found here ends only its task.
    if (Fs::FileExists(path))
        return true;
    DoTaskError(path + Msg(msg_fileDoesntExist), TaskIndex);
    return false;
}

TprocessThread::TToolRunOutcome TprocessThread::ToolRun(const TToolRun &run)
{
    // Set before the step-start event: its handler starts the progress measure from them.
    ExpectedSizeKB = run.expectedSizeKB;
    WatchPath = run.watchPath;
    WatchIsFolder = run.watchIsFolder;
    DoStepStart(Msg(run.stepText) + "\r\n    " + run.command.text, TaskIndex);
    // A tool that fails before it opens its output leaves what an earlier run wrote there.
    outputBefore = TakeOutputSnapshot(WatchPath, WatchIsFolder);
    const bool started = RunCommand(run.command);
    // Raised even when the tool did not start, so the step start above gets its end, and before
    // the checks, so their errors follow it.
    DoStepEnd(Msg(msg_done), TaskIndex);
    if (!started)
        return {};

    bool held = true;
    // A short output does not return here; it is only remembered in held, and the step goes on.
    if (run.tolerance)
        held = WatchIsFolder ? CheckFolderSize(WatchPath, ExpectedSizeKB, *run.tolerance)
                             : CheckFileSize(WatchPath, ExpectedSizeKB, *run.tolerance);
    if (run.writesVideoTsIfo) {
        // The tool's exit status is not looked at, so a table of contents that was never
        // written shows only here; one left from an earlier run counts as missing.
        const std::string ifo = WatchPath + "VIDEO_TS.IFO";
        if (!Fs::FileExists(ifo) || !ChangedSince(ifo, outputBefore.videoTsIfo)) {
            DoTaskError(ifo + Msg(msg_fileDoesntExist), TaskIndex);
            return {};
        }
    }
    // The stop request is read last, so the output of the tool that just ended is still judged.
    return {.stepGoesOn = !Terminated(), .outputHeld = held};
}

bool TprocessThread::RunStep(const std::vector<TToolRun> &runs, bool deleteUsed,
                             const std::vector<std::string> &used)
{
    bool outputsHeld = true;
    for (const TToolRun &run : runs) {
        const TToolRunOutcome outcome = ToolRun(run);
        // Leaving here also skips the deletion below.
        if (!outcome.stepGoesOn)
            return false;
        // One short output is enough to keep the inputs: short audio with good video still spares
        // the source.
        outputsHeld = outputsHeld && outcome.outputHeld;
    }
    // An output that the program itself reported as wrong never costs the user the file it
    // came from.
    if (deleteUsed && outputsHeld)
        for (const std::string &path : used)
            DeleteUsed(path);
    // True even when an output was short, so the following step of the task still runs.
    return true;
}

void TprocessThread::DeleteUsed(const std::string &path)
{
    // A file that cannot be deleted raises no event and does not fail the step.
    if (Fs::DeleteFile(path))
        DoStepEnd(path + Msg(msg_deleted), TaskIndex);
}

bool TprocessThread::Demux(const Ttask &t)
{
    if (!InputExists(t.SourceVobPath))
        return false;
    // Kept for the whole task: Remux and Author take their expected sizes from it when Demux has
    // run.
    BaseSizeKB = GetFileSizeKB(t.SourceVobPath);
    if (!CheckFreeSpace(t.SourceVobPath, t.VideoStreamPath))
        return false;

    TCommandLine audio, video;
    audio.Quoted(DemuxExe).Quoted(t.SourceVobPath).Bare("0xbd").Quoted(t.AudioStreamPath).Bare("0x80");
    video.Quoted(DemuxExe).Quoted(t.SourceVobPath).Bare("0xe0").Quoted(t.VideoStreamPath);
    // For a source of 1,000,000 KB the audio is expected at 65,000 KB and reported below 26,000;
    // the video at 900,000 KB and reported below 855,000.
    return RunStep({{.stepText = msg_audioDemux,
                     .command = audio,
                     .expectedSizeKB = BaseSizeKB * 0.065,
                     .watchPath = t.AudioStreamPath,
                     .tolerance = 60},
                    {.stepText = msg_videoDemux,
                     .command = video,
                     .expectedSizeKB = BaseSizeKB * 0.9,
                     .watchPath = t.VideoStreamPath,
                     .tolerance = 5}},
                   t.DeleteSourceVob, {t.SourceVobPath});
}

bool TprocessThread::Remux(const Ttask &t)
{
    if (!InputExists(t.VideoStreamPath) || !InputExists(t.AudioStreamPath))
        return false;
    // Without Demux the field still holds an earlier task's value, so it is estimated afresh:
    // streams of 900,000 and 60,000 KB give 998,400 KB.
    if (!t.DoDemux)
        BaseSizeKB = (GetFileSizeKB(t.VideoStreamPath) + GetFileSizeKB(t.AudioStreamPath)) * 1.04;
    if (!CheckFreeSpace(t.VideoStreamPath, t.RemuxedVobPath))
        return false;

    TCommandLine remux;
    remux.Quoted(MuxExe).Bare("-f").Bare("8").Bare("-V").Bare("-o").Quoted(t.RemuxedVobPath);
    remux.Quoted(t.VideoStreamPath).Quoted(t.AudioStreamPath);
    return RunStep({{.stepText = msg_remux,
                     .command = remux,
                     .expectedSizeKB = BaseSizeKB,
                     .watchPath = t.RemuxedVobPath,
                     .tolerance = 5}},
                   t.DeleteStreams, {t.VideoStreamPath, t.AudioStreamPath});
}

bool TprocessThread::Author(const Ttask &t)
{
    if (!InputExists(t.RemuxedVobPath))
        return false;
    // Only when authoring alone; otherwise the step that opened this task has already set the
    // size.
    if (!t.DoDemux && !t.DoRemux)
        BaseSizeKB = GetFileSizeKB(t.RemuxedVobPath);
    if (!CheckFreeSpace(t.RemuxedVobPath, t.DvdFolderPath))
        return false;

    TCommandLine title, contents;
    title.Quoted(AuthorExe).Bare("-o").Quoted(t.DvdFolderPath).Bare("-t");
    // Without chapters the option itself must go too, or the tool would take the following -f as
    // its value.
    if (!t.Chapters.empty())
        title.Bare("-c").Bare(t.Chapters);
    title.Bare("-f").Quoted(t.RemuxedVobPath);
    contents.Quoted(AuthorExe).Bare("-o").Quoted(t.DvdFolderPath).Bare("-T");
    // Both runs write the same folder, so the table of contents is watched as the title was.
    const std::string videoTs = t.DvdFolderPath + "/VIDEO_TS/";
    // The second run has no size check because its snapshot is taken after the title was written:
    // title files it leaves alone would count as 0 KB.
    return RunStep({{.stepText = msg_titleAuthoring,
                     .command = title,
                     .expectedSizeKB = BaseSizeKB,
                     .watchPath = videoTs,
                     .watchIsFolder = true,
                     .tolerance = 5},
                    {.stepText = msg_folderAuthoring,
                     .command = contents,
                     .expectedSizeKB = BaseSizeKB,
                     .watchPath = videoTs,
                     .watchIsFolder = true,
                     .tolerance = std::nullopt,
                     .writesVideoTsIfo = true}},
                   t.DeleteRemuxedVob, {t.RemuxedVobPath});
}
