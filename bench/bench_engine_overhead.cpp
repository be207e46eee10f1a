// Engine overhead: a task list run by the worker through the fake tool, beside a plain shell
// script that runs the same command lines in the same order. Prints the wall-time ratio
// (engine / script) and the engine process's own CPU time over its run.
//
//   bench_engine_overhead [--tool PATH] [--tasks N] [--sleep-ms MS]
//
// PATH defaults to the fake tool of the build tree (../tests/faketool from this program).
#include "engine/processThreadUnit.h"
#include "engine/settings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::string tool = (QCoreApplication::applicationDirPath() + "/../tests/faketool").toStdString();
    int taskCount = 20;
    int sleepMs = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--tool")
            tool = argv[i + 1];
        else if (key == "--tasks")
            taskCount = std::atoi(argv[i + 1]);
        else if (key == "--sleep-ms")
            sleepMs = std::atoi(argv[i + 1]);
    }
    tool = QFileInfo(QString::fromStdString(tool)).absoluteFilePath().toStdString();
    if (!QFileInfo(QString::fromStdString(tool)).isExecutable()) {
        std::fprintf(stderr, "fake tool not found: %s (build the faketool target or pass --tool)\n",
                     tool.c_str());
        return 2;
    }

    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    {
        std::ofstream control(base + "/control");
        control << "audio ratio=0.065\nvideo ratio=0.9\nremux ratio=1.0363\ntitle ratio=1\ntoc bytes=100\n"
                << "* sleep=" << sleepMs << "\n";
    }
    qputenv("FAKETOOL_CONTROL", QByteArray::fromStdString(base + "/control"));
    qunsetenv("FAKETOOL_LOG");
    DemuxExePath = MuxExePath = AuthorExePath = tool;
    VideoStandard = "PAL";

    TAllTask tasks;
    for (int i = 0; i < taskCount; ++i) {
        auto *t = new Ttask;
        const std::string p = base + "/t" + std::to_string(i);
        t->SourceVobPath = p + ".vob";
        t->VideoStreamPath = p + ".m2v";
        t->AudioStreamPath = p + ".ac3";
        t->RemuxedVobPath = p + "_remux.vob";
        t->DvdFolderPath = p + "_dvd";
        std::ofstream(t->SourceVobPath, std::ios::binary) << std::string(256 * 1024, 's');
        tasks.Add(t);
    }

    // The engine's run, collecting its command lines as it goes.
    std::vector<std::string> commands;
    int errors = 0;
    QEventLoop loop;
    TprocessThread worker(true, &tasks);
    worker.OnStepStart = [&](TObject *, const std::string &msg, int32_t) {
        commands.push_back(msg.substr(msg.find("\r\n    ") + 6));
    };
    worker.OnTaskError = [&](TObject *, const std::string &, int32_t) { ++errors; };
    worker.OnTerminate = [&](TObject *) { loop.quit(); };
    const double cpu0 = CpuSeconds();
    const double t0 = Now();
    worker.Start();
    loop.exec();
    const double engineWall = Now() - t0;
    const double engineCpu = CpuSeconds() - cpu0;

    // The same command lines from a shell script.
    const std::string script = base + "/run.sh";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\n";
        for (const std::string &c : commands)
            s << c << "\n";
    }
    const double t1 = Now();
    const int rc = std::system(("sh " + script).c_str());
    const double scriptWall = Now() - t1;

    const double toolMinutes = static_cast<double>(commands.size()) * sleepMs / 60000.0;
    std::printf("tasks %d, tool runs %zu, each sleeping %d ms (%.2f min of tool time), task errors %d\n",
                taskCount, commands.size(), sleepMs, toolMinutes, errors);
    std::printf("engine wall   %8.3f s\n", engineWall);
    std::printf("script wall   %8.3f s%s\n", scriptWall, rc == 0 ? "" : "  (script failed)");
    std::printf("ratio engine / script   %.4f  (target <= 1.02)\n", engineWall / scriptWall);
    std::printf("engine CPU    %8.4f s, %.4f s per minute of tool time  (target < 0.05)\n", engineCpu,
                engineCpu / toolMinutes);
    return rc == 0 && errors == 0 ? 0 : 1;
}
