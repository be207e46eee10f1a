// Wrapping of the chapter list in the row tip. Without quotes the result must equal a plain
// transcription of the rule (cut after the last comma that is not a line's first character
// once 45 characters of the line have been scanned; no break when fewer than two characters
// remain); with quotes it must still hold the text unchanged between its breaks. The whole tip
// of a task built from the same bytes must contain the wrapped list.
#include "engine/task.h"
#include "ui/taskTip.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string referenceWrap(const std::string &s)
{
    std::string out;
    std::size_t lineStart = 0;
    std::size_t scanned = 0;
    std::size_t lastComma = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ',' && i != lineStart)
            lastComma = i;
        ++scanned;
        if (scanned >= 45 && lastComma != std::string::npos) {
            out.append(s, lineStart, lastComma + 1 - lineStart);
            if (s.size() - (i + 1) >= 2)
                out += "\r\n";
            lineStart = lastComma + 1;
            scanned = i - lastComma;
            lastComma = std::string::npos;
        }
    }
    out.append(s, lineStart, std::string::npos);
    return out;
}

std::string withoutBreaks(const std::string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string chapters(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::string wrapped = WrapChapterList(chapters);
    const bool lineBreaks = chapters.find_first_of("\r\n") != std::string::npos;
    const bool quotes = chapters.find_first_of("'\"") != std::string::npos;
    if (!lineBreaks && withoutBreaks(wrapped) != chapters)
        std::abort();
    if (!quotes && wrapped != referenceWrap(chapters))
        std::abort();
    if (chapters.size() <= 46 && wrapped != chapters)
        std::abort();

    Ttask task;
    task.DoDemux = data[0] & 1;
    task.DoRemux = data[0] & 2;
    task.DoAuthor = data[0] & 4;
    task.DeleteSourceVob = data[0] & 8;
    task.DeleteStreams = data[0] & 16;
    task.DeleteRemuxedVob = data[0] & 32;
    task.SourceVobPath = chapters;
    task.Chapters = chapters;
    const std::string tip = TaskTipText(task);
    if (!task.DoDemux && !task.DoRemux && !task.DoAuthor && !tip.empty())
        std::abort();
    if (task.DoAuthor && tip.find(wrapped) == std::string::npos)
        std::abort();
    return 0;
}
