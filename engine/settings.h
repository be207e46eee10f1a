#pragma once

#include <string>

// The program-wide settings. The options dialog loads them from the settings file at start-up
// and writes them when it closes with OK; the worker copies the three tool paths and the
// standard at the beginning of each task, on the main thread. Main thread only.
extern std::string DemuxExePath;
extern std::string MuxExePath;
extern std::string AuthorExePath;
extern std::string VideoStandard; // "PAL" means 25 frames per second; any other text 29.97
