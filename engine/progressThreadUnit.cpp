/*
 * Polls a growing output on its own thread and turns its size into a percentage for the main
 * thread. The watch settings are const, so the loop reads them without locking.
 */
#include "engine/progressThreadUnit.h"

#include "engine/globalMethods.h"

#include <cmath>

int32_t ProgressPercent(double sizeKB, double expectedKB)
{
    double percent = sizeKB / expectedKB * 100;
    if (percent > 100)
        percent = 100;
    double whole = std::floor(percent);
    const double rest = percent - whole;
    // 996 of 1,000 KB is 99.6 and gives 100, so 100 can appear before the output is complete.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2) != 0))
        whole += 1;
    return static_cast<int32_t>(whole);
}

TprogressThread::TprogressThread(const std::string &watchPath, double expectedSizeKB, bool watchIsFolder)
    : WatchPath(watchPath), ExpectedSizeKB(expectedSizeKB), WatchIsFolder(watchIsFolder)
{
    SetPriority(tpLower);
}

TprogressThread::~TprogressThread()
{
    Terminate();
    WaitFor();
}

void TprogressThread::Execute()
{
    using namespace std::chrono_literals;
    // A timed wait on the terminate flag: no CPU while waiting, and a stop ends it at once.
    while (!WaitForTerminate(1s)) {
        const double size = WatchIsFolder ? GetVobSetSizeKB(WatchPath) : GetFileSizeKB(WatchPath);
        // With 0 expected, an empty output would give 0 / 0, which has no integer value.
        if (ExpectedSizeKB != 0)
            DoProgress(ProgressPercent(size, ExpectedSizeKB));
    }
}

void TprogressThread::DoProgress(int32_t percent)
{
    if (OnProgress)
        Synchronize([&] { OnProgress(this, percent); });
}
