/*
 * Collects a task's paths, options and input files through chained calls, then produces the task.
 * The setters only record values and return the builder; the disk is touched in Make(), which
 * writes the requested inputs and returns a copy of the task. Since Make() is const, a builder can
 * produce several tasks, writing the same paths again each time.
 */
#include "taskbuilder.h"

#include "files.h"
#include "fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

std::string in(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name).toStdString();
}

// Writes a file of n bytes, making the folders above it.
void writeFiller(const std::string &path, qint64 bytes)
{
    const QString file = QString::fromStdString(path);
    QVERIFY2(QDir().mkpath(QFileInfo(file).absolutePath()), qPrintable(file));
    writeFile(file, QByteArray(bytes, 'v'));
}

// A failed check leaves only this function, so Make() still returns its task and the failure shows
// in the test's state.
void makeProgramStream(const QString &ffmpeg, const std::string &path, bool withAudio)
{
    const QString file = QString::fromStdString(path);
    QVERIFY2(QDir().mkpath(QFileInfo(file).absolutePath()), qPrintable(file));
    QString error;
    QVERIFY2(Fixture::MakeDvdProgramStream(ffmpeg, file, withAudio, &error), qPrintable(error));
}

} // namespace

TaskBuilder::TaskBuilder(const QString &folder, const QString &stem) : stem(stem)
{
    task.SourceVobPath = in(folder, stem + QStringLiteral(".vob"));
    OutputsIn(folder);
}

TaskBuilder &TaskBuilder::OutputsIn(const QString &folder)
{
    task.VideoStreamPath = in(folder, stem + QStringLiteral(".m2v"));
    task.AudioStreamPath = in(folder, stem + QStringLiteral(".ac3"));
    task.RemuxedVobPath = in(folder, stem + QStringLiteral("_remux.vob"));
    task.DvdFolderPath = in(folder, stem + QStringLiteral("_dvd"));
    return *this;
}

// Demux | Author is 5: 5 & 1 and 5 & 4 are set and 5 & 2 is 0, so remuxing goes off. Steps not
// named are switched off, not left as they were.
TaskBuilder &TaskBuilder::Steps(unsigned steps)
{
    return Steps((steps & Demux) != 0, (steps & Remux) != 0, (steps & Author) != 0);
}

TaskBuilder &TaskBuilder::Steps(bool demux, bool remux, bool author)
{
    task.DoDemux = demux;
    task.DoRemux = remux;
    task.DoAuthor = author;
    return *this;
}

TaskBuilder &TaskBuilder::DeleteSource(bool on)
{
    task.DeleteSourceVob = on;
    return *this;
}

TaskBuilder &TaskBuilder::DeleteStreams(bool on)
{
    task.DeleteStreams = on;
    return *this;
}

TaskBuilder &TaskBuilder::DeleteRemuxed(bool on)
{
    task.DeleteRemuxedVob = on;
    return *this;
}

TaskBuilder &TaskBuilder::Chapters(const std::string &chapters)
{
    task.Chapters = chapters;
    return *this;
}

TaskBuilder &TaskBuilder::Source(qint64 bytes)
{
    sourceBytes = bytes;
    return *this;
}

TaskBuilder &TaskBuilder::Streams(qint64 video, qint64 audio)
{
    videoBytes = video;
    audioBytes = audio;
    return *this;
}

TaskBuilder &TaskBuilder::ProgramStreamSource(const QString &ffmpegPath, bool audio)
{
    ffmpeg = ffmpegPath;
    withAudio = audio;
    return *this;
}

Ttask TaskBuilder::Make() const
{
    // The optionals tell a size of 0, which makes an empty file, from no file asked for.
    if (sourceBytes)
        writeFiller(task.SourceVobPath, *sourceBytes);
    // Runs after the filler, so when both were asked for the program stream replaces it at the
    // same path.
    if (!ffmpeg.isEmpty())
        makeProgramStream(ffmpeg, task.SourceVobPath, withAudio);
    if (videoBytes)
        writeFiller(task.VideoStreamPath, *videoBytes);
    if (audioBytes)
        writeFiller(task.AudioStreamPath, *audioBytes);
    return task;
}
