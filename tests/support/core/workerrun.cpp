/*
 * Runs the worker thread over a task list in a temporary folder and records what it reports.
 * Start() binds the worker's callbacks, which append to one event list together with the message
 * boxes, so the order between them is kept. WaitEnded() waits for the flag that the termination
 * callback sets, and Summary() turns the events into short lines to compare. Tool paths, video
 * standard and box handler are set in the constructor, before a worker exists.
 */
#include "workerrun.h"

#include "engine/settings.h"
#include "platform/messagebox.h"
#include "support/core/taskbuilder.h"

#include <QTest>

#include <fstream>

namespace {

std::string FirstLine(const std::string &text)
{
    return text.substr(0, text.find("\r\n"));
}

} // namespace

WorkerRun::WorkerRun(const std::string &fakeTool) : WorkerRun(fakeTool, fakeTool, fakeTool)
{
}

WorkerRun::WorkerRun(const std::string &demuxer, const std::string &muxer, const std::string &author)
{
    DemuxExePath = demuxer;
    MuxExePath = muxer;
    AuthorExePath = author;
    VideoStandard = "PAL";
    // Answers Ok at once, so no box waits for a user. A box carries no task index, hence -1.
    MessageBox::SetHandler([this](const std::string &text, MessageBox::Icon, MessageBox::Buttons) {
        events.push_back({"box", text, -1});
        return MessageBox::Result::Ok;
    });
}

WorkerRun::~WorkerRun()
{
    // The handler captured this, so it is taken out before the object goes.
    MessageBox::SetHandler({});
    if (worker && !ended)
        worker->Terminate();
}

std::string WorkerRun::Path(const std::string &name) const
{
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

std::string WorkerRun::MakeFile(const std::string &name, long long bytes) const
{
    const std::string path = Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << std::string(static_cast<size_t>(bytes), 'v');
    return path;
}

Ttask *WorkerRun::AddTask(const std::string &prefix, long long sourceBytes)
{
    Ttask *t = TaskBuilder(dir.path(), QString::fromStdString(prefix)).Source(sourceBytes).New();
    tasks.Add(t);
    return t;
}

void WorkerRun::Start(bool startIt)
{
    worker = std::make_unique<TprocessThread>(true, &tasks);
    auto bind = [this](const char *kind) {
        return [this, kind](TObject *sender, const std::string &msg, int32_t index) {
            QVERIFY(sender == worker.get());
            events.push_back({kind, msg, index});
            if (hook)
                hook(events.back());
        };
    };
    // The callbacks are in place before the worker starts, so its first event is not missed.
    worker->OnTaskStart = bind("task");
    worker->OnStepStart = bind("start");
    worker->OnStepEnd = bind("end");
    worker->OnTaskError = bind("error");
    worker->OnTerminate = [this](TObject *) { ended = true; };
    if (startIt)
        worker->Start();
}

bool WorkerRun::WaitEnded(int timeoutMs)
{
    return QTest::qWaitFor([this] { return ended; }, timeoutMs);
}

bool WorkerRun::Run()
{
    Start();
    return WaitEnded();
}

std::vector<std::string> WorkerRun::Summary() const
{
    std::vector<std::string> out;
    for (const Event &e : events) {
        // A task event is reduced to its index, as in task 0. An end event keeps its whole
        // message, the others only the first line.
        if (e.kind == "task")
            out.push_back("task " + std::to_string(e.index));
        else
            out.push_back(e.kind + " " + (e.kind == "end" ? e.msg : FirstLine(e.msg)));
    }
    return out;
}

std::string Join(const std::vector<std::string> &lines)
{
    std::string s;
    for (const std::string &l : lines)
        s += "\n  " + l;
    return s;
}
