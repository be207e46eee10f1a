#include "engine/globalMethods.h"

#include "platform/fs.h"

double GetFileSizeKB(const std::string &path)
{
    const int64_t length = Fs::TryFileLength(path);
    return length < 0 ? 0.0 : static_cast<double>(length) / 1024.0;
}

double GetVobSetSizeKB(const std::string &folder)
{
    double sum = 0;
    for (int n = 1;; ++n) {
        const std::string name = folder + "VTS_01_" + std::to_string(n) + ".VOB";
        if (!Fs::FileExists(name))
            break;
        sum += GetFileSizeKB(name);
    }
    return sum;
}
