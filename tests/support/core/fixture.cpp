/*
 * Makes a short test video by running ffmpeg as a child process. The argument list is put together
 * with inputs first, then stream selection, encoders and output, and the audio parts join it only
 * on request. The call blocks until ffmpeg ends, and success needs a normal exit with code 0 and a
 * file that is not empty.
 */
#include "fixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace Fixture {

// error must point to a string, as a failure writes through it; success leaves it alone.
bool MakeDvdProgramStream(const QString &ffmpeg, const QString &path, bool withAudio, QString *error)
{
    if (ffmpeg.isEmpty()) {
        *error = QStringLiteral("ffmpeg was not found when the build was configured");
        return false;
    }
    const QString seconds = QString::number(kSeconds);
    QStringList args{
        "-nostdin",
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "lavfi",
        "-i",
        QStringLiteral("testsrc2=size=720x576:rate=%1:duration=%2").arg(kFramesPerSecond).arg(seconds)};
    if (withAudio)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=frequency=1000:sample_rate=48000:duration=%1").arg(seconds);
    // Input 0 is the picture and input 1 the tone, so 1:a may be mapped only when the second input
    // was added above.
    args << "-map"
         << "0:v";
    if (withAudio)
        args << "-map"
             << "1:a";
    // minrate = maxrate keeps the video rate steady, so the stream shares do not depend on the picture.
    args << "-c:v"
         << "mpeg2video"
         << "-b:v"
         << "8M"
         << "-minrate"
         << "8M"
         << "-maxrate"
         << "8M"
         << "-bufsize"
         << "1835k"
         << "-g"
         << "15"
         << "-pix_fmt"
         << "yuv420p"
         << "-aspect"
         << "4:3";
    if (withAudio)
        args << "-c:a"
             << "ac3"
             << "-b:a"
             << "448k"
             << "-ac"
             << "2";
    args << "-f"
         << "dvd"
         << "-muxrate"
         << "10080k" << path;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ffmpeg, args);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("cannot start %1: %2").arg(ffmpeg, process.errorString());
        return false;
    }
    process.waitForFinished(-1);
    // size() is 0 for a missing file too, so an ffmpeg that exits with 0 but wrote nothing counts
    // as failed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        QFileInfo(path).size() == 0) {
        *error = QStringLiteral("ffmpeg failed (exit %1): %2")
                     .arg(process.exitCode())
                     .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

} // namespace Fixture
