/*
 * Builds the tip text for a task as a chain of files joined by the messages of the enabled steps.
 * TaskTipText assembles it and passes the chapter list through WrapChapterList, which breaks long
 * lists at commas.
 */
#include "ui/taskTip.h"

#include "engine/language.h"
#include "engine/task.h"

#include <cstddef>

namespace {

constexpr std::size_t LineWidth = 45;

} // namespace

std::string WrapChapterList(const std::string &chapters)
{
    const std::size_t length = chapters.size();
    std::string wrapped;
    std::size_t lineStart = 0;
    std::size_t scanned = 0;      // characters of the current line scanned so far
    std::ptrdiff_t cutAfter = -1; // the last comma of the line that may end it
    char quote = 0;
    for (std::size_t pos = 0; pos < length; ++pos) {
        const char c = chapters[pos];
        if (c == ',') {
            if (!quote)
                cutAfter = static_cast<std::ptrdiff_t>(pos);
        } else if (c == '\'' || c == '"') {
            // Only the same kind of quote closes, so an apostrophe inside double quotes changes
            // nothing.
            if (c == quote)
                quote = 0;
            else if (!quote)
                quote = c;
        }
        ++scanned;
        // A comma that is the line's own first character does not end it.
        if (!quote && scanned >= LineWidth && cutAfter > static_cast<std::ptrdiff_t>(lineStart)) {
            // With a comma after every seven characters, the 45th character is at index 44 and the
            // last comma at 39: the line takes 40 characters, and scanned restarts at 5 for those
            // already read. Without an earlier comma the line runs on to the next one.
            const auto cut = static_cast<std::size_t>(cutAfter);
            wrapped.append(chapters, lineStart, cut - lineStart + 1);
            if (length - (pos + 1) >= 2)
                wrapped += "\r\n";
            lineStart = cut + 1;
            scanned = pos - cut;
            cutAfter = -1;
        }
    }
    // Adds what follows the last cut. If that cut was at the final character, lineStart equals the
    // length, which append accepts and adds nothing.
    wrapped.append(chapters, lineStart, std::string::npos);
    return wrapped;
}

std::string TaskTipText(const Ttask &t)
{
    const std::string br = "\r\n";
    const std::string indent = "   ";
    const std::string tmp = " (tmp)";
    std::string tip;
    if (t.DoDemux) {
        tip += t.SourceVobPath;
        if (t.DeleteSourceVob)
            tip += tmp;
        tip += br + indent + Msg(msg_demuxedTo);
    }
    // Streams are listed once, whether Demux writes them, Remux reads them, or both.
    if (t.DoDemux || t.DoRemux) {
        tip += br + t.VideoStreamPath;
        if (t.DeleteStreams)
            tip += tmp;
        tip += br + t.AudioStreamPath;
        if (t.DeleteStreams)
            tip += tmp;
    }
    if (t.DoRemux)
        tip += br + indent + Msg(msg_remuxedTo);
    if (t.DoRemux || t.DoAuthor) {
        tip += br + t.RemuxedVobPath;
        if (t.DeleteRemuxedVob)
            tip += tmp;
    }
    if (t.DoAuthor) {
        tip += br + indent + Msg(msg_reauthoredInto);
        tip += br + t.DvdFolderPath;
        tip += br + indent + Msg(msg_withChapters);
        tip += br + WrapChapterList(t.Chapters);
        tip += br + br + br + Msg(msg_tmpMeaning);
    }
    return tip;
}
