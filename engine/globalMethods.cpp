/*
 * Measures tool outputs on disk and tells newly written files from ones an earlier run left. A
 * snapshot taken before the run holds the file states; afterwards the written-size functions
 * compare against it and count an unchanged file as 0. Nothing is cached here, so the caller must
 * keep the snapshot between the two steps.
 */
#include "engine/globalMethods.h"

#include "platform/fs.h"

namespace {

std::string VobSetFile(const std::string &folder, size_t n)
{
    return folder + "VTS_01_" + std::to_string(n) + ".VOB";
}

} // namespace

double GetFileSizeKB(const std::string &path)
{
    const int64_t length = Fs::TryFileLength(path);
    return length < 0 ? 0.0 : static_cast<double>(length) / 1024.0;
}

double GetVobSetSizeKB(const std::string &folder)
{
    // With no earlier states to compare against, each file of the set counts whole.
    return GetWrittenVobSetSizeKB(folder, {});
}

TOutputSnapshot TakeOutputSnapshot(const std::string &path, bool isFolder)
{
    TOutputSnapshot snapshot;
    if (!isFolder) {
        snapshot.file = Fs::StateOf(path);
        return snapshot;
    }
    for (size_t n = 1;; ++n) {
        const Fs::FileState state = Fs::StateOf(VobSetFile(path, n));
        if (!state.exists)
            break;
        snapshot.vobSet.push_back(state);
    }
    snapshot.videoTsIfo = Fs::StateOf(path + "VIDEO_TS.IFO");
    return snapshot;
}

bool ChangedSince(const std::string &path, const Fs::FileState &before)
{
    return Fs::StateOf(path) != before;
}

double GetWrittenFileSizeKB(const std::string &path, const Fs::FileState &before)
{
    return ChangedSince(path, before) ? GetFileSizeKB(path) : 0.0;
}

double GetWrittenVobSetSizeKB(const std::string &folder, const std::vector<Fs::FileState> &before)
{
    double sum = 0;
    for (size_t n = 1;; ++n) {
        const std::string name = VobSetFile(folder, n);
        if (!Fs::FileExists(name))
            break;
        // File numbers start at 1, the list at 0: with two states noted, files 1 and 2 are
        // compared and file 3 counts whole.
        sum += n <= before.size() ? GetWrittenFileSizeKB(name, before[n - 1]) : GetFileSizeKB(name);
    }
    return sum;
}
