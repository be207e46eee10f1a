#pragma once

#include "platform/thread.h"

#include <cstdint>
#include <functional>
#include <string>

using TProgressEvent = std::function<void(TObject *Sender, int32_t Percent)>;

// Percent of expectedKB that sizeKB makes, capped at 100, rounded to the nearest whole number
// with halves to the even neighbour (12.5 -> 12, 13.5 -> 14). expectedKB must not be 0.
int32_t ProgressPercent(double sizeKB, double expectedKB);

// Follows one tool run's output: once a second it measures WatchPath (a file, or with
// WatchIsFolder the VOB set of the folder WatchPath, which ends with "/") and raises OnProgress
// with the percentage of ExpectedSizeKB; an expected size of 0 raises nothing. The first measure
// comes one second after Start(), each later one a second after the previous event was handled.
//
// Use (main thread): make it, bind OnProgress (and OnTerminate), Start(); Terminate() ends the
// wait at once: no further measure or event, except that a measure already under way still
// raises its event. OnProgress is delivered on the main thread while the thread waits for it.
// Runs one step below normal priority. Destroying it stops it and waits for its end, servicing
// the delivery meanwhile.
class TprogressThread : public TThread
{
public:
    const std::string WatchPath;
    const double ExpectedSizeKB;
    const bool WatchIsFolder;
    TProgressEvent OnProgress;

    TprogressThread(const std::string &watchPath, double expectedSizeKB, bool watchIsFolder);
    ~TprogressThread() override;

protected:
    void Execute() override;
    void DoProgress(int32_t percent);
};
