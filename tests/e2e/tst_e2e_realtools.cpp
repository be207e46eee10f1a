#include "engine/language.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "support/core/taskbuilder.h"
#include "support/core/workerrun.h"

#include <QFileInfo>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// Whole tasks through the worker with the real tools: bbdmux, mplex and dvdauthor. VIDEO_FORMAT
// is taken out of the environment, so dvdauthor's table of contents works only if the worker
// passes the video standard itself.
namespace {

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Compared as one text, so a mismatch prints both lists whole.
#define COMPARE_LINES(actual, expected) QCOMPARE(q(Join(actual)), q(Join(expected)))

// The tools run for a few seconds each; the limit only guards against a hang.
constexpr int kWait = 300000;

} // namespace

class TestE2eRealTools : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkerRun> run;

    // Runs the real tools over a task on a fresh fixture in a folder with a blank in its name
    // (which must reach the tools as part of one argument), every step and every delete switch
    // on, until the run has ended; returns the task.
    Ttask runTask(bool withAudio)
    {
        Ttask *t = TaskBuilder(QString::fromStdString(run->Path("my run")), QStringLiteral("VTS_01_1"))
                       .Chapters("00:00:00,00:00:05")
                       .DeleteSource()
                       .DeleteStreams()
                       .DeleteRemuxed()
                       .ProgramStreamSource(QUILLFEN_FFMPEG, withAudio)
                       .New();
        run->tasks.Add(t);
        const Ttask task = *t;
        if (!QTest::currentTestFailed()) {
            run->Start();
            [&] { QVERIFY(run->WaitEnded(kWait)); }();
        }
        return task;
    }

private slots:
    void initTestCase()
    {
        qunsetenv("VIDEO_FORMAT");
        QVERIFY2(!QStringLiteral(QUILLFEN_MPLEX).isEmpty() && !QStringLiteral(QUILLFEN_DVDAUTHOR).isEmpty(),
                 "mplex and dvdauthor must be installed");
    }
    void init() { run = std::make_unique<WorkerRun>(QUILLFEN_BBDMUX, QUILLFEN_MPLEX, QUILLFEN_DVDAUTHOR); }
    void cleanup() { run.reset(); }

    void wholeTask()
    {
        const Ttask task = runTask(true);
        if (QTest::currentTestFailed())
            return;

        const std::vector<std::string> expected{
            "task 0",
            "start " + Msg(msg_audioDemux),
            "end " + Msg(msg_done),
            "start " + Msg(msg_videoDemux),
            "end " + Msg(msg_done),
            "end " + task.SourceVobPath + Msg(msg_deleted),
            "start " + Msg(msg_remux),
            "end " + Msg(msg_done),
            "end " + task.VideoStreamPath + Msg(msg_deleted),
            "end " + task.AudioStreamPath + Msg(msg_deleted),
            "start " + Msg(msg_titleAuthoring),
            "end " + Msg(msg_done),
            "start " + Msg(msg_folderAuthoring),
            "end " + Msg(msg_done),
            "end " + task.RemuxedVobPath + Msg(msg_deleted),
        };
        COMPARE_LINES(run->Summary(), expected);
        for (const WorkerRun::Event &e : run->events)
            QCOMPARE(e.index, 0);

        const QString videoTs = q(task.DvdFolderPath) + "/VIDEO_TS/";
        for (const char *name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_01_1.VOB"})
            QVERIFY2(QFileInfo(videoTs + name).isFile(), name);
        for (const std::string &used :
             {task.SourceVobPath, task.VideoStreamPath, task.AudioStreamPath, task.RemuxedVobPath})
            QVERIFY2(!QFileInfo::exists(q(used)), used.c_str());
    }

    // No audio stream: bbdmux leaves an empty audio file, the size check reports it, and the
    // source stays although its delete switch is on.
    void sourceWithoutAudio()
    {
        const Ttask task = runTask(false);
        if (QTest::currentTestFailed())
            return;

        const std::vector<std::string> summary = run->Summary();
        const std::string sizeMismatch = Msg(msg_fileSizeMismatch);
        const std::vector<std::string> demux{
            "task 0",
            "start " + Msg(msg_audioDemux),
            "end " + Msg(msg_done),
            "error " + sizeMismatch.substr(0, sizeMismatch.find("\r\n")),
            "start " + Msg(msg_videoDemux),
            "end " + Msg(msg_done),
        };
        QVERIFY(summary.size() >= demux.size());
        COMPARE_LINES(std::vector<std::string>(summary.begin(), summary.begin() + demux.size()), demux);
        // Nothing measured: the actual size is written as no digits, then the expected size.
        const QString audioError = q(run->events[3].msg);
        QVERIFY2(audioError.contains("=  Ko/") && audioError.endsWith(" Ko (60 %) )"),
                 qPrintable(audioError));

        QVERIFY(QFileInfo(q(task.SourceVobPath)).isFile());
        QVERIFY(QFileInfo(q(task.AudioStreamPath)).isFile());
        QCOMPARE(QFileInfo(q(task.AudioStreamPath)).size(), 0);
        QVERIFY(QFileInfo(q(task.VideoStreamPath)).size() > 0);
        for (const std::string &line : summary)
            QVERIFY2(!q(line).endsWith(q(Msg(msg_deleted))), line.c_str());
    }
};

QTEST_GUILESS_MAIN(TestE2eRealTools)
#include "tst_e2e_realtools.moc"
