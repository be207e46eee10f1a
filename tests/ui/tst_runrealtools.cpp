// Whole tasks from the main window through the stand-in demultiplexer and the real mplex and
// dvdauthor: the log as the user reads it.
#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "platform/fs.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/expectedlog.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Recorders;

namespace {

// Text that neither mplex (it cannot identify it as audio) nor dvdauthor (no VOBU in it) can read.
const QByteArray NotAStream = QByteArray("this is no audio or video stream\n").repeated(6000);

// Runs a tool as an earlier run of the program did; false unless it ended with exit code 0.
bool runTool(const std::string &program, const QStringList &args)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDEO_FORMAT"), QStringLiteral("PAL"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program), args);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

double sizeKB(const std::string &path)
{
    return double(QFileInfo(q(path)).size()) / 1024.0;
}

} // namespace

class TestRunRealTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        install(recordBoxAnswerFirst);
        FormatSettings().ShortDateFormat = "dd/MM/yyyy";
        FormatSettings().LongTimeFormat = "HH:mm:ss";
        // The program passes the standard to dvdauthor itself.
        qunsetenv("VIDEO_FORMAT");
        if (QStringLiteral(QUILLFEN_MPLEX).isEmpty() || QStringLiteral(QUILLFEN_DVDAUTHOR).isEmpty() ||
            QStringLiteral(QUILLFEN_FFMPEG).isEmpty())
            QSKIP("mplex, dvdauthor and ffmpeg are needed");
    }
    void init()
    {
        w = std::make_unique<RunWindow>(QUILLFEN_BBDMUX, QUILLFEN_MPLEX, QUILLFEN_DVDAUTHOR);
        VideoStandard = "PAL";
    }
    void cleanup() { w.reset(); }

    void wholeTaskWithEveryStep();
    void remuxOverEarlierOutputWithUnreadableAudio();
    void authorIntoFolderWithEarlierTitle();

private:
    // A task over the files in a folder with a blank in its name; its source is a fresh fixture.
    TaskBuilder task() const
    {
        return TaskBuilder(w->path(QStringLiteral("my video")), QStringLiteral("VTS_01_1"))
            .ProgramStreamSource(QUILLFEN_FFMPEG, true);
    }
    // The task with every step, and what an earlier run of it left: the streams, the remuxed
    // VOB and the DVD folder, made by the same tools.
    Ttask afterAnEarlierRun();
    // Runs the task alone in the window until the run has ended.
    void runInWindow(const Ttask &t);

    std::unique_ptr<RunWindow> w;
};

Ttask TestRunRealTools::afterAnEarlierRun()
{
    const Ttask t = task().Make();
    [&] {
        if (QTest::currentTestFailed())
            return;
        QVERIFY(runTool(QUILLFEN_BBDMUX, {q(t.SourceVobPath), "0xbd", q(t.AudioStreamPath), "0x80"}));
        QVERIFY(runTool(QUILLFEN_BBDMUX, {q(t.SourceVobPath), "0xe0", q(t.VideoStreamPath)}));
        QVERIFY(runTool(QUILLFEN_MPLEX, {"-f", "8", "-V", "-o", q(t.RemuxedVobPath), q(t.VideoStreamPath),
                                         q(t.AudioStreamPath)}));
        QVERIFY(runTool(QUILLFEN_DVDAUTHOR, {"-o", q(t.DvdFolderPath), "-t", "-f", q(t.RemuxedVobPath)}));
        QVERIFY(runTool(QUILLFEN_DVDAUTHOR, {"-o", q(t.DvdFolderPath), "-T"}));
    }();
    return t;
}

void TestRunRealTools::runInWindow(const Ttask &t)
{
    w->add(new Ttask(t));
    QVERIFY(w->run(300000));
    QVERIFY(shownErrors().empty());
    QVERIFY(boxes().empty());
}

void TestRunRealTools::wholeTaskWithEveryStep()
{
    const Ttask task =
        this->task().Chapters("00:00:00,00:00:05").DeleteSource().DeleteStreams().DeleteRemuxed().Make();
    if (QTest::currentTestFailed())
        return;
    runInWindow(task);

    const std::string demux = inQuotes(DemuxExePath) + " " + inQuotes(task.SourceVobPath);
    const std::string author = inQuotes(AuthorExePath) + " -o " + inQuotes(task.DvdFolderPath);
    compareLog(ExpectedLog()
                   .banner(0)
                   .stepStart(msg_audioDemux, demux + " 0xbd " + inQuotes(task.AudioStreamPath) + " 0x80")
                   .stepEnd(Msg(msg_done))
                   .stepStart(msg_videoDemux, demux + " 0xe0 " + inQuotes(task.VideoStreamPath))
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.SourceVobPath + Msg(msg_deleted))
                   .stepStart(msg_remux,
                              inQuotes(MuxExePath) + " -f 8 -V -o " + inQuotes(task.RemuxedVobPath) + " " +
                                  inQuotes(task.VideoStreamPath) + " " + inQuotes(task.AudioStreamPath))
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.VideoStreamPath + Msg(msg_deleted))
                   .stepEnd(task.AudioStreamPath + Msg(msg_deleted))
                   .stepStart(msg_titleAuthoring,
                              author + " -t -c 00:00:00,00:00:05 -f " + inQuotes(task.RemuxedVobPath))
                   .stepEnd(Msg(msg_done))
                   .stepStart(msg_folderAuthoring, author + " -T")
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.RemuxedVobPath + Msg(msg_deleted))
                   .end());
    const QDir videoTs(QString::fromStdString(task.DvdFolderPath) + QStringLiteral("/VIDEO_TS"));
    QVERIFY(videoTs.exists(QStringLiteral("VIDEO_TS.IFO")));
    QVERIFY(videoTs.exists(QStringLiteral("VTS_01_1.VOB")));
    QCOMPARE(w->picture(0), int(TForm1::ImageDone));
    QCOMPARE(visibleViewers(*w->form).size(), 1);
}

// mplex that cannot read its audio input ends without touching the remuxed VOB of an earlier
// run. That VOB has about the expected size, but this run did not write it: the remux counts
// as having written nothing, and both streams stay although their delete switch is on.
void TestRunRealTools::remuxOverEarlierOutputWithUnreadableAudio()
{
    Ttask task = afterAnEarlierRun();
    if (QTest::currentTestFailed())
        return;
    writeFile(q(task.AudioStreamPath), NotAStream);
    task.DoDemux = false;
    task.DoAuthor = false;
    task.DeleteStreams = true;
    const Fs::FileState earlierVob = Fs::StateOf(task.RemuxedVobPath);
    const double expectedKB = (sizeKB(task.VideoStreamPath) + sizeKB(task.AudioStreamPath)) * 1.04;
    QVERIFY(sizeKB(task.RemuxedVobPath) >= expectedKB * 0.95); // the old file alone would pass

    runInWindow(task);
    if (QTest::currentTestFailed())
        return;

    compareLog(ExpectedLog()
                   .banner(0)
                   .stepStart(msg_remux,
                              inQuotes(MuxExePath) + " -f 8 -V -o " + inQuotes(task.RemuxedVobPath) + " " +
                                  inQuotes(task.VideoStreamPath) + " " + inQuotes(task.AudioStreamPath))
                   .stepEnd(Msg(msg_done))
                   .error(Msg(msg_fileSizeMismatch) + SizeMismatchFigures(0, expectedKB, 5))
                   .end());
    QCOMPARE(w->picture(0), int(TForm1::ImageFailed));
    QVERIFY(QFileInfo(q(task.VideoStreamPath)).isFile());
    QCOMPARE(readFile(q(task.AudioStreamPath)), NotAStream);
    QVERIFY(Fs::StateOf(task.RemuxedVobPath) == earlierVob);
}

// dvdauthor -t into a DVD folder that holds an earlier title adds a second title set, here an
// empty one since the input is no stream, and leaves VTS_01 as it was. The title counts as not
// written, and the remuxed VOB stays although its delete switch is on.
void TestRunRealTools::authorIntoFolderWithEarlierTitle()
{
    Ttask task = afterAnEarlierRun();
    if (QTest::currentTestFailed())
        return;
    writeFile(q(task.RemuxedVobPath), NotAStream);
    task.DoDemux = false;
    task.DoRemux = false;
    task.DeleteRemuxedVob = true;
    const std::string videoTs = task.DvdFolderPath + "/VIDEO_TS/";
    const Fs::FileState earlierTitle = Fs::StateOf(videoTs + "VTS_01_1.VOB");
    QVERIFY(earlierTitle.exists);

    runInWindow(task);
    if (QTest::currentTestFailed())
        return;

    const std::string author = inQuotes(AuthorExePath) + " -o " + inQuotes(task.DvdFolderPath);
    compareLog(
        ExpectedLog()
            .banner(0)
            .stepStart(msg_titleAuthoring, author + " -t -f " + inQuotes(task.RemuxedVobPath))
            .stepEnd(Msg(msg_done))
            .error(Msg(msg_videoTsSizeMismatch) + SizeMismatchFigures(0, sizeKB(task.RemuxedVobPath), 5))
            .stepStart(msg_folderAuthoring, author + " -T")
            .stepEnd(Msg(msg_done))
            .end());
    QCOMPARE(w->picture(0), int(TForm1::ImageFailed));
    QCOMPARE(readFile(q(task.RemuxedVobPath)), NotAStream);
    QVERIFY(Fs::StateOf(videoTs + "VTS_01_1.VOB") == earlierTitle);
    QVERIFY(QFileInfo::exists(q(videoTs + "VTS_02_1.VOB")));
}

QUILLFEN_TEST_MAIN(TestRunRealTools)

#include "tst_runrealtools.moc"
