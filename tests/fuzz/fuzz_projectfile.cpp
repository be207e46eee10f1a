// Project-file reader over any bytes: it either raises one of its own errors or yields tasks
// that survive a save and a second read unchanged.
#include "engine/task.h"
#include "platform/errors.h"
#include "ui/projectFile.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

// Equality here covers six strings and six flags, listed by hand. A field added to Ttask goes
// unnoticed by this check until it is added to the list as well.
bool sameTask(const Ttask &a, const Ttask &b)
{
    return a.SourceVobPath == b.SourceVobPath && a.VideoStreamPath == b.VideoStreamPath &&
           a.AudioStreamPath == b.AudioStreamPath && a.RemuxedVobPath == b.RemuxedVobPath &&
           a.DvdFolderPath == b.DvdFolderPath && a.Chapters == b.Chapters && a.DoDemux == b.DoDemux &&
           a.DoRemux == b.DoRemux && a.DoAuthor == b.DoAuthor && a.DeleteSourceVob == b.DeleteSourceVob &&
           a.DeleteStreams == b.DeleteStreams && a.DeleteRemuxedVob == b.DeleteRemuxedVob;
}

// Returns false only for EConvertError, and then requires that tasks is still empty, so callers
// must pass in an empty list. Any other exception type passes through and ends the run as a
// failure.
bool read(TAllTask &tasks, const QByteArray &bytes)
{
    // QBuffer needs a non-const array, hence the copy. It is declared before the device because it
    // must outlive it.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    device.open(QIODevice::ReadOnly);
    try {
        ProjectFile::Read(tasks, device, "fuzz.qfp");
        return true;
    } catch (const EConvertError &) {
        // Line 1 is no task count: nothing may have been appended.
        if (tasks.Count() != 0)
            std::abort();
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TAllTask first;
    if (!read(first, bytes))
        return 0;
    if (first.Count() > ProjectFile::MaxTasks)
        std::abort();
    for (const auto &task : first.Items)
        for (const std::string *field : {&task->SourceVobPath, &task->VideoStreamPath, &task->AudioStreamPath,
                                         &task->RemuxedVobPath, &task->DvdFolderPath, &task->Chapters})
            if (field->find('\n') != std::string::npos)
                std::abort();

    // The saved text is compared with the second save further down, not with the input bytes.
    const std::string saved = ProjectFile::Text(first);
    TAllTask second;
    // The counts are compared before the loop below, which indexes both lists with the bound of
    // the first.
    if (!read(second, QByteArray::fromStdString(saved)) || second.Count() != first.Count())
        std::abort();
    for (int i = 0; i < first.Count(); ++i)
        if (!sameTask(*first.Items[i], *second.Items[i]))
            std::abort();
    if (ProjectFile::Text(second) != saved)
        std::abort();
    return 0;
}
