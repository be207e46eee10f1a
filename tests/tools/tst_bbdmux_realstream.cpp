/*
 * Runs the demultiplexer on DVD program streams made by the fixture and checks the result with
 * independent tools. The streams are made once, before the tests, and then only read. One test
 * extracts video and audio and compares frame count, format, size and finally every byte with a
 * stream copy by ffmpeg; the other covers a source that has no audio. The child processes go
 * through one helper that returns exit code, stdout and stderr together.
 */
#include "support/core/fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// bbdmux on a stream that ffmpeg wrote, judged by ffprobe and by ffmpeg's own demultiplexer.
namespace {

struct Run
{
    // Stays -1 when the program could not be started and is set to -1 when it crashed, so a check
    // for 0 covers both.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, args);
    Run result;
    if (!process.waitForStarted(-1))
        return result;
    // No time limit: encoding tools may be slow, and the test framework's own limit applies.
    process.waitForFinished(-1);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// ffprobe's key=value lines for the first stream of a file (or the stream that select names).
QMap<QString, QString> probe(const QString &path, const QString &select = QString())
{
    // -count_frames makes ffprobe decode the stream to fill in nb_read_frames, so the number does
    // not come from a header.
    QStringList args{"-v", "error", "-count_frames"};
    if (!select.isEmpty())
        args << "-select_streams" << select;
    args << "-show_entries"
         << "stream=codec_name,width,height,r_frame_rate,sample_rate,channels,nb_read_frames"
         << "-of"
         << "default=noprint_wrappers=1" << path;
    const Run r = run(QUILLFEN_FFPROBE, args);
    QMap<QString, QString> values;
    for (const QByteArray &line : r.out.split('\n')) {
        const int eq = line.indexOf('=');
        // The first value of a key wins, because with several streams the same keys are printed
        // once per stream. Lines without a key are passed over.
        if (eq > 0 && !values.contains(QString::fromUtf8(line.left(eq))))
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    return values;
}

// Gives an empty array when the file cannot be opened, the same as for an empty file, so callers
// check the exit code first.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBbdmuxRealStream : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // Both paths lie in dir and are set in initTestCase.
    QString source;
    QString silent; // video only

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        source = dir.filePath("fixture.vob");
        silent = dir.filePath("silent.vob");
        QString error;
        QVERIFY2(Fixture::MakeDvdProgramStream(source, true, &error), qPrintable(error));
        QVERIFY2(Fixture::MakeDvdProgramStream(silent, false, &error), qPrintable(error));
    }

    void streams_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("select"); // the fixture's stream in ffprobe's terms
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("ffmpegFormat"); // ffmpeg's raw output format for the same stream
        QTest::addColumn<double>("secondsPerFrame");
        // Below this share of the source size the program's own size check reports a shortfall
        // (expected share less its tolerance).
        QTest::addColumn<double>("minShare");
        // Lower bound: 0.9 * 0.95 = 0.855 of the source.
        QTest::newRow("video") << QStringList{"0xe0"} << "v:0"
                               << "mpeg2video"
                               << "mpeg2video" << 1.0 / Fixture::kFramesPerSecond << 0.9 * 0.95;
        // An AC-3 frame holds 1536 samples, which at 48000 Hz last 0.032 s. The lower bound is
        // 0.065 * 0.40 = 0.026 of the source.
        QTest::newRow("audio") << QStringList{"0xbd", "0x80"} << "a:0"
                               << "ac3"
                               << "ac3" << 1536.0 / 48000 << 0.065 * 0.40;
    }
    void streams()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, select);
        QFETCH(QString, codec);
        QFETCH(QString, ffmpegFormat);
        QFETCH(double, secondsPerFrame);
        QFETCH(double, minShare);

        const QString output = dir.filePath(QTest::currentDataTag() + QStringLiteral(".out"));
        // The output path stands between the two ids on the command line, so the optional
        // sub-stream id is added after it.
        QStringList args{source, ids[0], output};
        args += ids.mid(1);
        const Run demuxed = run(QUILLFEN_BBDMUX, args);
        QVERIFY2(demuxed.exitCode == 0, demuxed.err.constData());
        QCOMPARE(demuxed.err, QByteArray());

        const QMap<QString, QString> ours = probe(output);
        // The source has both streams, so one must be selected; the extracted file needs no
        // selection.
        const QMap<QString, QString> original = probe(source, select);
        QCOMPARE(ours.value("codec_name"), codec);
        const int frames = ours.value("nb_read_frames").toInt();
        QCOMPARE(frames, original.value("nb_read_frames").toInt());
        // Allows about three audio frames (0.096 s) or two video frames (0.08 s), since audio
        // frames need not fill the duration exactly.
        QVERIFY2(qAbs(frames * secondsPerFrame - Fixture::kSeconds) < 0.1,
                 qPrintable(QString::number(frames)));
        if (codec == "mpeg2video") {
            QCOMPARE(ours.value("width"), QString("720"));
            QCOMPARE(ours.value("height"), QString("576"));
            QCOMPARE(ours.value("r_frame_rate"), QString("25/1"));
        } else {
            QCOMPARE(ours.value("sample_rate"), QString("48000"));
            QCOMPARE(ours.value("channels"), QString("2"));
        }

        // ffmpeg's own demultiplexer gives the same bytes.
        const QString reference = output + ".ffmpeg";
        // -c copy keeps the packets as they are, without encoding them again, which is what makes
        // a byte comparison possible. The format must be given because the file name's ending does
        // not tell it.
        const Run copied = run(QUILLFEN_FFMPEG, {"-nostdin", "-v", "error", "-i", source, "-map", select,
                                                 "-c", "copy", "-f", ffmpegFormat, reference});
        QVERIFY2(copied.exitCode == 0, copied.err.constData());
        QCOMPARE(contents(output), contents(reference));

        const double share = double(QFileInfo(output).size()) / double(QFileInfo(source).size());
        QVERIFY2(share >= minShare, qPrintable(QString::number(share)));
    }

    void sourceWithoutAudio()
    {
        const QString audio = dir.filePath("silent.ac3");
        const Run missing = run(QUILLFEN_BBDMUX, {silent, "0xbd", audio, "0x80"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY2(missing.err.contains("holds no sub-stream 0x80"), missing.err.constData());
        // Needed beside the size check, since QFileInfo also gives size 0 for a file that does not
        // exist.
        QVERIFY(QFileInfo::exists(audio));
        QCOMPARE(QFileInfo(audio).size(), 0);

        const QString video = dir.filePath("silent.m2v");
        // The same source still gives its video, so the failure above comes from the absent track
        // and not from the stream.
        const Run demuxed = run(QUILLFEN_BBDMUX, {silent, "0xe0", video});
        QCOMPARE(demuxed.exitCode, 0);
        QCOMPARE(probe(video).value("nb_read_frames").toInt(), Fixture::kSeconds * Fixture::kFramesPerSecond);
    }
};

QTEST_APPLESS_MAIN(TestBbdmuxRealStream)
#include "tst_bbdmux_realstream.moc"
