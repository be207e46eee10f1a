/*
 * Turns a task list into lines of text and back. Save refuses texts with line breaks, has Text
 * build the whole file in memory and then writes it; Load opens the file and hands it to Read,
 * which pulls lines from a LineReader. Fields have no names in the file, only positions, so Text
 * and Read must list them in the same order. A field added to one has to be added to the other,
 * and a text field to RefuseLineBreaks as well.
 */
#include "ui/projectFile.h"

#include "engine/task.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <iterator>
#include <memory>
#include <new>

namespace ProjectFile {
namespace {

const char *const Separator = "____________________________________";
// Written and skipped by the same constant. With the separator, six texts and six switches it
// makes 1 + 6 + 6 + 8 = 21 lines a task; another value would misalign every task after the first
// in existing files.
constexpr int ReservedLines = 8;

std::string Quoted(const std::string &name)
{
    return "\"" + name + "\"";
}

// Line 1: optional leading blanks, an optional sign, decimal digits, nothing else, within the
// range of a 32-bit whole number.
int ToCount(const std::string &line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    bool negative = false;
    // Reads the sign and steps past it in one go, so the digits start at the next character.
    if (i < line.size() && (line[i] == '+' || line[i] == '-'))
        negative = line[i++] == '-';
    const std::size_t digits = i;
    long long value = 0;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        value = value * 10 + (line[i] - '0');
        // Stops before value can overflow on a long row of digits. For 99999999999 the loop ends
        // at 9999999999, which the range test below then refuses.
        if (value > 2147483648LL)
            break;
    }
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    const long long limit = negative ? 2147483648LL : 2147483647LL;
    // The first test catches an empty line or a lone sign, the second anything after the digits,
    // such as "12 " or "5x".
    if (i == digits || i != line.size() || value > limit)
        throw EConvertError("'" + line + "' is not a valid integer value");
    // 100000 passes and 100001 is refused. A negative count skips this test and makes Read's loop
    // run zero times, so such a file adds no tasks.
    if (!negative && value > MaxTasks)
        throw EConvertError("'" + line + "' is not a valid task count: a project holds at most " +
                            std::to_string(MaxTasks) + " tasks");
    return static_cast<int>(negative ? -value : value);
}

// Lines of a device, one at a time, without their LF or CR LF. Past the end every line is
// empty.
class LineReader
{
public:
    // Device and name are kept by reference, so both must outlive the reader.
    LineReader(QIODevice &device, const std::string &name) : device(device), name(name) {}

    std::string Next()
    {
        // Each round either returns a line or reads more, until the device reports its end. A last
        // line without LF is returned as it stands; after that pos equals the buffer's size, and
        // each further call gives an empty line.
        for (;;) {
            const qsizetype lf = buffer.indexOf('\n', pos);
            if (lf >= 0) {
                std::string line = Take(lf);
                pos = lf + 1;
                return line;
            }
            if (atEnd) {
                std::string line = Take(buffer.size());
                pos = buffer.size();
                return line;
            }
            Fill();
        }
    }

private:
    std::string Take(qsizetype end)
    {
        qsizetype stop = end;
        // Drops one CR directly before the line's end: "True" with CR LF has its LF at 5, so stop
        // becomes 4. Testing stop > pos first keeps an empty line from looking at the byte before
        // it.
        if (stop > pos && buffer[stop - 1] == '\r')
            --stop;
        return std::string(buffer.constData() + pos, static_cast<std::size_t>(stop - pos));
    }

    void Fill()
    {
        // Discards the lines already returned and moves the unfinished one to the front. A CR LF
        // split between two chunks is thus whole again when the search resumes.
        buffer.remove(0, pos);
        pos = 0;
        const qsizetype had = buffer.size();
        buffer.resize(had + ChunkSize);
        const qint64 n = device.read(buffer.data() + had, ChunkSize);
        if (n < 0) {
            buffer.resize(had);
            throw EInOutError("Cannot read file " + Quoted(name) + ". " + device.errorString().toStdString());
        }
        // Cuts off the room that was not filled. A short read is normal; only 0 bytes count as the
        // end.
        buffer.resize(had + static_cast<qsizetype>(n));
        if (n == 0)
            atEnd = true;
    }

    static constexpr qsizetype ChunkSize = 65536;
    QIODevice &device;
    const std::string &name;
    QByteArray buffer;
    qsizetype pos = 0;
    bool atEnd = false;
};

void AppendLine(std::string &text, const std::string &line)
{
    text += line;
    text += "\r\n";
}

void AppendSwitch(std::string &text, bool on)
{
    // Read compares with this exact spelling of "True", so the two must change together.
    AppendLine(text, on ? "True" : "False");
}

} // namespace

std::string Text(const TAllTask &tasks)
{
    std::string text;
    AppendLine(text, std::to_string(tasks.Count()));
    for (const auto &task : tasks.Items) {
        AppendLine(text, Separator);
        for (const std::string *field : {&task->SourceVobPath, &task->VideoStreamPath, &task->AudioStreamPath,
                                         &task->RemuxedVobPath, &task->DvdFolderPath, &task->Chapters})
            AppendLine(text, *field);
        for (bool on : {task->DoDemux, task->DoRemux, task->DoAuthor, task->DeleteSourceVob,
                        task->DeleteStreams, task->DeleteRemuxedVob})
            AppendSwitch(text, on);
        for (int i = 0; i < ReservedLines; ++i)
            AppendLine(text, {});
    }
    return text;
}

namespace {

// The file holds one text to a line: a text with a line break would shift that task's later
// lines and every later task's when the file is read. Tasks are named by their row's ID.
void RefuseLineBreaks(const TAllTask &tasks, const std::string &path)
{
    // Runs parallel to the fields array below; the same index must mean the same text, or the
    // error names the wrong one.
    static const char *const names[] = {"source VOB path",  "video stream path", "audio stream path",
                                        "remuxed VOB path", "DVD folder path",   "chapter list"};
    for (int i = 0; i < tasks.Count(); ++i) {
        const Ttask &task = *tasks.Items[static_cast<std::size_t>(i)];
        const std::string *fields[] = {&task.SourceVobPath,  &task.VideoStreamPath, &task.AudioStreamPath,
                                       &task.RemuxedVobPath, &task.DvdFolderPath,   &task.Chapters};
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            if (fields[f]->find_first_of("\r\n") != std::string::npos)
                throw EInOutError(
                    Fs::SaveFileError(path, std::string("The ") + names[f] + " of task " + std::to_string(i) +
                                                " holds a line break, which a project file cannot hold."));
        }
    }
}

} // namespace

void Save(const TAllTask &tasks, const std::string &path)
{
    // Has to come before the write, so that a refused list leaves the existing file alone.
    RefuseLineBreaks(tasks, path);
    Fs::SaveToFile<EInOutError>(path, Text(tasks));
}

void Read(TAllTask &tasks, QIODevice &device, const std::string &name)
{
    // A line is as long as the file makes it, so a file that is no project file may not fit
    // in memory.
    try {
        LineReader lines(device, name);
        const int count = ToCount(lines.Next());
        for (int i = 0; i < count; ++i) {
            // Owned here until its block is complete, so an error in mid-block frees the half-read
            // task instead of adding it.
            auto task = std::make_unique<Ttask>();
            lines.Next(); // the separator; its content is not looked at
            for (std::string *field : {&task->SourceVobPath, &task->VideoStreamPath, &task->AudioStreamPath,
                                       &task->RemuxedVobPath, &task->DvdFolderPath, &task->Chapters})
                *field = lines.Next();
            for (bool *on : {&task->DoDemux, &task->DoRemux, &task->DoAuthor, &task->DeleteSourceVob,
                             &task->DeleteStreams, &task->DeleteRemuxedVob})
                *on = lines.Next() == "True";
            for (int j = 0; j < ReservedLines; ++j)
                lines.Next();
            tasks.Add(task.release());
        }
    } catch (const std::bad_alloc &) {
        // Gives callers the same error type as a failed read; conversion and read errors pass
        // through this handler unchanged.
        throw EInOutError("Cannot read file " + Quoted(name) + ". There is not enough memory.");
    }
}

void Load(TAllTask &tasks, const std::string &path)
{
    // Closed by its destructor on every way out, also when Read raises.
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EInOutError("Cannot open file " + Quoted(path) + ". " + file.errorString().toStdString());
    Read(tasks, file, path);
}

} // namespace ProjectFile
