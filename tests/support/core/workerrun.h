#pragma once

#include "engine/processThreadUnit.h"
#include "engine/task.h"
#include "support/core/faketool.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Runs a task list through a real TprocessThread, with the fake tool as all three tools or with
// the tools given, and records what the main thread sees: the worker's events, the message
// boxes and the end.
class WorkerRun
{
public:
    struct Event
    {
        std::string kind; // "task", "start", "end", "error", "box"
        std::string msg;
        int index = 0;
    };

    using ToolStart = FakeTool::Start;

    explicit WorkerRun(const std::string &fakeTool);
    WorkerRun(const std::string &demuxer, const std::string &muxer, const std::string &author);
    ~WorkerRun();

    QTemporaryDir dir;
    FakeTool tool{dir.path()}; // its control file and log, in the temporary folder
    TAllTask tasks;
    std::vector<Event> events;
    std::unique_ptr<TprocessThread> worker;
    bool ended = false;

    // Called on the main thread inside each event's handler, after it was recorded.
    std::function<void(const Event &)> hook;

    // A path inside the temporary folder.
    std::string Path(const std::string &name) const;
    // Writes a file of n bytes.
    std::string MakeFile(const std::string &name, long long bytes) const;
    // Adds a task over files in the temporary folder named after prefix (support/core/taskbuilder.h);
    // the source is made with sourceBytes bytes.
    Ttask *AddTask(const std::string &prefix, long long sourceBytes);
    // The fake tool's control file (see tests/support/faketool).
    void Control(const std::string &text) { tool.control(text); }

    // Makes the worker waiting, binds everything, and (unless startIt is false) starts it.
    void Start(bool startIt = true);
    // Runs the event loop until the end notification has run; false on time-out.
    bool WaitEnded(int timeoutMs = 120000);
    // Start() and WaitEnded().
    bool Run();

    std::vector<ToolStart> ToolStarts() const { return tool.starts(); }
    // Compact view of the events: "task 0", "start Audio stream DEMUX in progress...",
    // "end Done ", "end /path deleted ", "error <first line>", "box <first line>".
    std::vector<std::string> Summary() const;
};

// A printable form of a list of lines for QCOMPARE-like failure output.
std::string Join(const std::vector<std::string> &lines);
