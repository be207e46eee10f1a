// Whole-program overhead: a task list run by the real main window (offscreen: its log, status
// line, gauge, progress threads and the log viewer it opens at the end) through a fake tool,
// alternately with a plain shell script that runs the same command lines in the same order.
// Prints medians and spread of both wall times, what the program adds per tool run, and the
// program's own CPU time over its runs.
//
//   bench_engine_overhead [--tool PATH] [--tasks N] [--sleep-ms MS] [--runs R]
//
// PATH defaults to the fake tool of the build tree. The settings file and the run log lie beside
// this program, where the window looks for them; both are removed at the end, as is the folder
// of the tasks' files. SIGINT, SIGTERM and SIGHUP end the current run early and clean up too.
#include "engine/language.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "ui/LogFormUnit.h"
#include "ui/main.h"

#include <QChildEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// The CPU time of the whole process (every thread, no children), or of the calling thread.
double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Spread
{
    double median, min, max;
};

Spread SpreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

std::string LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').mid(0, 3).join(' ').toStdString()
                                          : std::string("unknown");
}

bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// A stop signal only writes to a pipe; the main loop reads it and ends the run in progress.
int signalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// Ends the loop once the log viewer that the window opens at the end of a run has painted. The
// viewer is a child of the window, so only the window's own events are watched, not every
// event of the application.
class ViewerPainted : public QObject
{
public:
    ViewerPainted(TForm1 &form, QEventLoop &loop) : form(form), loop(loop) { form.installEventFilter(this); }
    ~ViewerPainted() override { form.removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &form && event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        else if (watched != &form && event->type() == QEvent::Paint && qobject_cast<TLogForm *>(watched)) {
            painted = true;
            loop.quit();
        }
        return false;
    }

private:
    TForm1 &form;
    QEventLoop &loop;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Quillfen"));
    LoadFormatSettingsFromSystem();

    std::string tool = QUILLFEN_FAKETOOL;
    int taskCount = 10;
    int sleepMs = 1000;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--tool")
            tool = argv[i + 1];
        else if (key == "--tasks")
            taskCount = std::atoi(argv[i + 1]);
        else if (key == "--sleep-ms")
            sleepMs = std::atoi(argv[i + 1]);
        else if (key == "--runs")
            runs = std::atoi(argv[i + 1]);
    }
    tool = QFileInfo(QString::fromStdString(tool)).absoluteFilePath().toStdString();
    if (!QFileInfo(QString::fromStdString(tool)).isExecutable()) {
        std::fprintf(stderr, "fake tool not found: %s (build the faketool target or pass --tool)\n",
                     tool.c_str());
        return 2;
    }
    if (taskCount < 1 || sleepMs < 0 || runs < 1) {
        std::fprintf(stderr, "--tasks and --runs must be at least 1, --sleep-ms at least 0\n");
        return 2;
    }

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_engine_overhead.XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder in %s\n", qPrintable(QDir::tempPath()));
        return 2;
    }
    const std::string base = dir.path().toStdString();

    // The settings file the window reads at start names the fake tool as all three tools; the
    // run log is the one the window writes. Both are this program's, beside it.
    const QString settingsFile = QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".ini"));
    const QString logFile = QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".log"));
    struct RemoveBesideProgram
    {
        QString settings, log;
        ~RemoveBesideProgram()
        {
            QFile::remove(settings);
            QFile::remove(log);
        }
    } removeBesideProgram{settingsFile, logFile};
    const QByteArray toolPath = QByteArray::fromStdString(tool);
    if (!WriteText(settingsFile, "[software path]\r\ndemuxing=" + toolPath + "\r\nmuxing=" + toolPath +
                                     "\r\nauthoring=" + toolPath + "\r\n[various]\r\nstandard=PAL\r\n")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(settingsFile));
        return 2;
    }

    const QString control = QString::fromStdString(base + "/control");
    auto setSleep = [&](int ms) {
        return WriteText(control, "audio ratio=0.065\nvideo ratio=0.9\nremux ratio=1.0363\ntitle ratio=1\n"
                                  "toc bytes=100\n* sleep=" +
                                      QByteArray::number(ms) + "\n");
    };
    qputenv("FAKETOOL_CONTROL", control.toLocal8Bit());
    qunsetenv("FAKETOOL_LOG");

    // Nobody answers a box here: each one is counted, its text goes to stderr, and it is
    // answered with its first button.
    static int boxes = 0, errorBoxes = 0;
    MessageBox::SetHandler([](const std::string &text, MessageBox::Icon, MessageBox::Buttons buttons) {
        ++boxes;
        std::fprintf(stderr, "message box: %s\n", text.c_str());
        return buttons == MessageBox::Buttons::YesNo         ? MessageBox::Result::Yes
               : buttons == MessageBox::Buttons::AbortIgnore ? MessageBox::Result::Abort
                                                             : MessageBox::Result::Ok;
    });
    TApplication::SetExceptionHandler([](const std::exception &error) {
        ++errorBoxes;
        std::fprintf(stderr, "error box: %s\n", error.what());
    });

    if (::pipe(signalPipe) != 0)
        return 2;
    struct sigaction stop = {};
    stop.sa_handler = OnStopSignal;
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaction(s, &stop, nullptr);
    bool interrupted = false;
    QProcess script;
    TForm1 form;
    auto *startButton = form.findChild<QPushButton *>(QStringLiteral("btn_startTasks"));
    auto *abortButton = form.findChild<QPushButton *>(QStringLiteral("btn_AbortTasks"));
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, [&] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        interrupted = true;
        if (form.TasksRunning)
            abortButton->click();
        if (script.state() != QProcess::NotRunning)
            ::kill(-static_cast<pid_t>(script.processId()), SIGTERM);
    });

    form.show();
    QCoreApplication::processEvents();
    std::vector<Ttask> tasks;
    for (int i = 0; i < taskCount; ++i) {
        auto *t = new Ttask;
        const std::string p = base + "/t" + std::to_string(i);
        t->SourceVobPath = p + ".vob";
        t->VideoStreamPath = p + ".m2v";
        t->AudioStreamPath = p + ".ac3";
        t->RemuxedVobPath = p + "_remux.vob";
        t->DvdFolderPath = p + "_dvd";
        form.Tasks->Add(t);
        tasks.push_back(*t);
        if (!WriteText(QString::fromStdString(t->SourceVobPath), QByteArray(256 * 1024, 's')))
            return 2;
    }
    form.RefreshTaskList();

    // Every run begins with no outputs on disk.
    auto removeOutputs = [&] {
        for (const Ttask &t : tasks) {
            for (const std::string *path : {&t.VideoStreamPath, &t.AudioStreamPath, &t.RemuxedVobPath})
                QFile::remove(QString::fromStdString(*path));
            QDir(QString::fromStdString(t.DvdFolderPath)).removeRecursively();
        }
    };
    const double timeoutS = 60 + 3.0 * taskCount * 5 * sleepMs / 1000.0;

    // A run of the window: from its start button to the first paint of the log viewer it opens
    // at the end. Returns the wall time, or -1 when it did not end in time; failedRows counts
    // the rows that show the failed picture.
    int failedRows = 0;
    auto runWindow = [&]() -> double {
        removeOutputs();
        for (TLogForm *viewer : form.findChildren<TLogForm *>())
            delete viewer;
        QCoreApplication::processEvents();
        QEventLoop loop;
        ViewerPainted watch(form, loop);
        bool timedOut = false;
        QTimer::singleShot(static_cast<int>(timeoutS * 1000), &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        const double t0 = Now();
        startButton->click();
        loop.exec();
        const double wall = Now() - t0;
        failedRows = 0;
        for (int i = 0; i < taskCount; ++i)
            failedRows += TForm1::ItemImageIndex(form.RowItem(i)) == TForm1::ImageFailed;
        return timedOut || form.TasksRunning ? -1 : wall;
    };
    auto runScript = [&](const QString &path) -> double {
        removeOutputs();
        QEventLoop loop;
        script.setProgram(QStringLiteral("sh"));
        script.setArguments({path});
        script.setStandardInputFile(QProcess::nullDevice());
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        // A group of its own, so a stop signal reaches the tool it runs as well.
        script.setChildProcessModifier([] { ::setpgid(0, 0); });
        QObject::connect(&script, &QProcess::finished, &loop, &QEventLoop::quit);
        bool failedToStart = false;
        QObject::connect(&script, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                failedToStart = true;
                loop.quit();
            }
        });
        const double t0 = Now();
        script.start();
        loop.exec();
        const double wall = Now() - t0;
        script.waitForFinished();
        const bool ok =
            !failedToStart && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
        return ok ? wall : -1;
    };

    // A first run with tools that do not sleep warms the caches and gives the command lines, read
    // from the window's log: each is the line after a step-start entry.
    setSleep(0);
    const bool warmedUp = runWindow() >= 0 && failedRows == 0;
    if (interrupted)
        return 130;
    if (!warmedUp) {
        std::fprintf(stderr, "the first run did not end cleanly (failed rows %d)\n", failedRows);
        return 1;
    }
    QStringList commands;
    {
        QFile log(logFile);
        if (!log.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "no run log at %s\n", qPrintable(logFile));
            return 1;
        }
        QStringList stepEnds;
        for (MsgId step :
             {msg_audioDemux, msg_videoDemux, msg_remux, msg_titleAuthoring, msg_folderAuthoring})
            stepEnds << QStringLiteral(" : ") + QString::fromStdString(Msg(step));
        const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (std::any_of(stepEnds.begin(), stepEnds.end(),
                            [&](const QString &s) { return lines[i].endsWith(s); }))
                commands << lines[i + 1].mid(4);
    }
    if (commands.size() != taskCount * 5) {
        std::fprintf(stderr, "the log holds %lld command lines, not %d\n",
                     static_cast<long long>(commands.size()), taskCount * 5);
        return 1;
    }
    const QString scriptFile = QString::fromStdString(base + "/run.sh");
    if (!WriteText(scriptFile, ("#!/bin/sh\n" + commands.join(QLatin1Char('\n')) + "\n").toUtf8()))
        return 2;

    setSleep(sleepMs);
    const double toolMinutes = static_cast<double>(commands.size()) * sleepMs / 60000.0;
    std::printf("tasks %d, tool runs %lld per list, each sleeping %d ms (%.2f min of tool time); "
                "%d runs of each, alternating\n",
                taskCount, static_cast<long long>(commands.size()), sleepMs, toolMinutes, runs);
    std::fflush(stdout);
    const std::string loadAtStart = LoadAverage();
    std::vector<double> engineWall, scriptWall, engineCpu, mainCpu, ratio, addedMs;
    int failedRuns = 0;
    for (int r = 0; r < runs && !interrupted; ++r) {
        const double cpu0 = CpuSeconds(), main0 = CpuSeconds(RUSAGE_THREAD);
        const double e = runWindow();
        const double cpu = CpuSeconds() - cpu0, mainThread = CpuSeconds(RUSAGE_THREAD) - main0;
        if (interrupted)
            break;
        if (e < 0 || failedRows != 0) {
            ++failedRuns;
            std::printf("run %d: the window's run did not end cleanly (failed rows %d)\n", r + 1, failedRows);
            continue;
        }
        const double s = runScript(scriptFile);
        if (interrupted)
            break;
        if (s < 0) {
            ++failedRuns;
            std::printf("run %d: the script failed\n", r + 1);
            continue;
        }
        engineWall.push_back(e);
        scriptWall.push_back(s);
        engineCpu.push_back(cpu);
        mainCpu.push_back(mainThread);
        ratio.push_back(e / s);
        addedMs.push_back((e - s) * 1000 / static_cast<double>(commands.size()));
        std::printf("run %d: program %8.3f s (CPU %.4f s, main thread %.4f s), script %8.3f s, ratio %.4f\n",
                    r + 1, e, cpu, mainThread, s, e / s);
        std::fflush(stdout);
    }
    if (interrupted) {
        std::printf("interrupted\n");
        return 130;
    }
    if (engineWall.empty())
        return 1;

    const Spread ew = SpreadOf(engineWall), sw = SpreadOf(scriptWall), ec = SpreadOf(engineCpu),
                 mc = SpreadOf(mainCpu), ra = SpreadOf(ratio), ad = SpreadOf(addedMs);
    std::printf("%zu pairs                   median       min       max\n", engineWall.size());
    std::printf("program wall, s          %9.3f %9.3f %9.3f\n", ew.median, ew.min, ew.max);
    std::printf("script wall, s           %9.3f %9.3f %9.3f\n", sw.median, sw.min, sw.max);
    std::printf("added per tool run, ms   %9.2f %9.2f %9.2f\n", ad.median, ad.min, ad.max);
    std::printf("ratio program / script   %9.4f %9.4f %9.4f  (target <= 1.02)\n", ra.median, ra.min, ra.max);
    std::printf("program CPU, s           %9.4f %9.4f %9.4f\n", ec.median, ec.min, ec.max);
    std::printf("  per minute of tool time%9.4f %9.4f %9.4f  (target < 0.05)\n", ec.median / toolMinutes,
                ec.min / toolMinutes, ec.max / toolMinutes);
    std::printf("  of it the main thread  %9.4f %9.4f %9.4f\n", mc.median, mc.min, mc.max);
    std::printf("CPU per tool run, ms     %9.2f %9.2f %9.2f\n", ec.median * 1000 / commands.size(),
                ec.min * 1000 / commands.size(), ec.max * 1000 / commands.size());
    std::printf("load average at start %s, at end %s\n", loadAtStart.c_str(), LoadAverage().c_str());
    std::printf("failed runs %d, message boxes %d, error boxes %d\n", failedRuns, boxes, errorBoxes);
    return failedRuns == 0 && boxes == 0 && errorBoxes == 0 ? 0 : 1;
}
