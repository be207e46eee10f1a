#include "workerrun.h"

#include "engine/settings.h"
#include "platform/messagebox.h"

#include <QFile>
#include <QTest>
#include <fstream>

namespace {

std::string FirstLine(const std::string &text)
{
    return text.substr(0, text.find("\r\n"));
}

} // namespace

WorkerRun::WorkerRun(const std::string &tool) : fakeTool(tool)
{
    controlFile = Path("faketool.control");
    logFile = Path("faketool.log");
    qputenv("FAKETOOL_CONTROL", QByteArray::fromStdString(controlFile));
    qputenv("FAKETOOL_LOG", QByteArray::fromStdString(logFile));
    DemuxExePath = MuxExePath = AuthorExePath = fakeTool;
    VideoStandard = "PAL";
    Control("");
    MessageBox::SetHandler([this](const std::string &text, MessageBox::Icon, MessageBox::Buttons) {
        events.push_back({"box", text, -1});
        return MessageBox::Result::Ok;
    });
}

WorkerRun::~WorkerRun()
{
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
    auto *t = new Ttask;
    t->SourceVobPath = MakeFile(prefix + ".vob", sourceBytes);
    t->VideoStreamPath = Path(prefix + ".m2v");
    t->AudioStreamPath = Path(prefix + ".ac3");
    t->RemuxedVobPath = Path(prefix + "_remux.vob");
    t->DvdFolderPath = Path(prefix + "_dvd");
    tasks.Add(t);
    return t;
}

void WorkerRun::Control(const std::string &text)
{
    std::ofstream(controlFile, std::ios::trunc) << text;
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

std::vector<WorkerRun::ToolStart> WorkerRun::ToolStarts() const
{
    std::vector<ToolStart> out;
    QFile log(QString::fromStdString(logFile));
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (QByteArray line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> f = line.split('\x1f');
        ToolStart s;
        s.kind = f.value(0).toStdString();
        s.videoFormat = f.value(1).toStdString();
        s.session = f.value(2).toStdString();
        s.stdinKind = f.value(3).toStdString();
        s.niceness = f.value(4).toInt();
        for (qsizetype i = 5; i < f.size(); ++i)
            s.args.push_back(f[i].toStdString());
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> WorkerRun::Summary() const
{
    std::vector<std::string> out;
    for (const Event &e : events) {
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
