#pragma once

#include "engine/task.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>

// Builds the tasks that tests list, save or run. The paths are named after one stem in one
// folder: <folder>/<stem>.vob (the source), <stem>.m2v, <stem>.ac3, <stem>_remux.vob and the DVD
// folder <stem>_dvd; OutputsIn() puts all but the source in another folder. A builder made
// without a folder leaves every path empty. All three steps are on and nothing is deleted,
// as in a new task, until set otherwise. Files are written only where asked, when the task is
// made; a file that cannot be written (or a stream ffmpeg cannot make) fails the running test,
// which the caller sees in QTest::currentTestFailed().
//
//     Ttask *t = TaskBuilder(dir.path(), "a").Steps(TaskBuilder::Demux).DeleteSource().Source(100000).New();
class TaskBuilder
{
public:
    enum Step : unsigned { Demux = 1, Remux = 2, Author = 4 };

    TaskBuilder() = default;
    TaskBuilder(const QString &folder, const QString &stem);

    // The steps that are on: Demux | Remux, say.
    TaskBuilder &Steps(unsigned steps);
    TaskBuilder &Steps(bool demux, bool remux, bool author);
    TaskBuilder &OutputsIn(const QString &folder);
    TaskBuilder &DeleteSource(bool on = true);
    TaskBuilder &DeleteStreams(bool on = true);
    TaskBuilder &DeleteRemuxed(bool on = true);
    TaskBuilder &Chapters(const std::string &chapters);

    // Inputs written when the task is made (with the folders they lie in): the source, or the
    // two streams, of so many bytes.
    TaskBuilder &Source(qint64 bytes);
    TaskBuilder &Streams(qint64 videoBytes, qint64 audioBytes);
    // The source is a DVD program stream made by ffmpeg (support/core/fixture.h).
    TaskBuilder &ProgramStreamSource(const QString &ffmpeg, bool withAudio);

    Ttask Make() const;
    // The same on the heap, for a task list to own.
    Ttask *New() const { return new Ttask(Make()); }

private:
    QString stem;
    Ttask task;
    std::optional<qint64> sourceBytes;
    std::optional<qint64> videoBytes, audioBytes;
    QString ffmpeg;
    bool withAudio = false;
};
