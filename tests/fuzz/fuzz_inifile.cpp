// Settings file over any bytes: read from disk, write, read again gives the same text and the
// same value for every key; the keys written one by one into an empty file read back the same.
#include "platform/inifile.h"

#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<std::string, std::string>; // section, key

// The section and key of every key line of a text that TMemIniFile::Text() wrote.
std::vector<Entry> entriesOf(const std::string &text)
{
    std::vector<Entry> entries;
    std::string section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            std::abort(); // every line ends with CR LF
        const std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            entries.emplace_back(section, line.substr(0, eq));
    }
    return entries;
}

void writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
}

const char *const Missing = "\x01missing";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const std::string path = dir.filePath("quillfen.ini").toStdString();
    writeFile(path, data, size);

    const TMemIniFile first(path);
    const std::string text = first.Text();
    first.UpdateFile();
    const TMemIniFile second(path);
    if (second.Text() != text)
        std::abort();

    TMemIniFile rebuilt(dir.filePath("rebuilt.ini").toStdString());
    for (const auto &[section, key] : entriesOf(text)) {
        // A key of a later section whose name repeats an earlier one's (whatever the case) is
        // shadowed by that earlier section: it reads as missing, before and after alike.
        const std::string value = first.ReadString(section, key, Missing);
        if (second.ReadString(section, key, Missing) != value)
            std::abort();
        if (value != Missing)
            rebuilt.WriteString(section, key, value);
    }
    TMemIniFile reread(dir.filePath("reread.ini").toStdString());
    reread.SetText(rebuilt.Text());
    for (const auto &[section, key] : entriesOf(text))
        if (reread.ReadString(section, key, Missing) != first.ReadString(section, key, Missing))
            std::abort();
    return 0;
}
