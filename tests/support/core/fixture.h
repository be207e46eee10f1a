#pragma once

#include <QString>

// Test fixtures made with ffmpeg at test time: nothing binary is kept in the tree.
namespace Fixture {

// Length and frame rate of the fixture streams.
constexpr int kSeconds = 10;
constexpr int kFramesPerSecond = 25;

// Writes a PAL DVD program stream to path: 720x576 MPEG-2 video at a steady 8 Mbit/s and, when
// withAudio is set, a 448 kbit/s stereo AC-3 track (sub-stream 0x80). At those rates the video
// stream is about 0.93 of the file and the audio about 0.05. On failure returns false and puts
// ffmpeg's complaint in *error.
bool MakeDvdProgramStream(const QString &ffmpeg, const QString &path, bool withAudio, QString *error);

#ifdef QUILLFEN_FFMPEG
// The same with the ffmpeg found when the build was configured.
inline bool MakeDvdProgramStream(const QString &path, bool withAudio, QString *error)
{
    return MakeDvdProgramStream(QStringLiteral(QUILLFEN_FFMPEG), path, withAudio, error);
}
#endif

} // namespace Fixture
