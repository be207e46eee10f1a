#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/messagebox.h"
#include "support/core/fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Whole tasks through the worker with the real tools: bbdmux, mplex and dvdauthor. VIDEO_FORMAT
// is taken out of the environment, so dvdauthor's table of contents works only if the worker
// passes the video standard itself.
namespace {

struct Recorded
{
    std::string kind; // task, start, end, error, box
    std::string msg;
    int index;
};

// The first line of a step message is its step text; the command line follows on the second.
std::string firstLine(const std::string &text)
{
    return text.substr(0, text.find("\r\n"));
}

class Run
{
public:
    explicit Run(TAllTask &tasks) : worker(true, &tasks)
    {
        auto record = [this](const char *kind) {
            return [this, kind](TObject *, const std::string &msg, int32_t index) {
                events.push_back({kind, msg, index});
            };
        };
        worker.OnTaskStart = record("task");
        worker.OnStepStart = record("start");
        worker.OnStepEnd = record("end");
        worker.OnTaskError = record("error");
        worker.OnTerminate = [this](TObject *) { ended = true; };
        previousBoxHandler =
            MessageBox::SetHandler([this](const std::string &text, MessageBox::Icon, MessageBox::Buttons) {
                events.push_back({"box", text, -1});
                return MessageBox::Result::Ok;
            });
    }
    ~Run() { MessageBox::SetHandler(previousBoxHandler); }

    // The tools run for a few seconds each; the limit only guards against a hang.
    bool execute()
    {
        worker.Start();
        return QTest::qWaitFor([this] { return ended; }, 300000);
    }

    // "start <step text>", "end <message>", "error <first line>", "task <index>".
    QStringList summary() const
    {
        QStringList lines;
        for (const Recorded &e : events) {
            if (e.kind == "task")
                lines << QStringLiteral("task %1").arg(e.index);
            else
                lines << QString::fromStdString(e.kind + " " + (e.kind == "end" ? e.msg : firstLine(e.msg)));
        }
        return lines;
    }

    std::vector<Recorded> events;
    bool ended = false;
    TprocessThread worker;

private:
    MessageBox::Handler previousBoxHandler;
};

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

class TestE2eRealTools : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // A task over a fresh fixture in its own folder (with a blank in its name, which must reach
    // the tools as part of one argument), every step and every delete switch on.
    Ttask *makeTask(const QString &name, bool withAudio)
    {
        const QString folder = dir.filePath(name + " run");
        if (!QDir().mkpath(folder))
            return nullptr;
        auto *t = new Ttask;
        t->SourceVobPath = (folder + "/source.vob").toStdString();
        t->VideoStreamPath = (folder + "/video.m2v").toStdString();
        t->AudioStreamPath = (folder + "/audio.ac3").toStdString();
        t->RemuxedVobPath = (folder + "/remuxed.vob").toStdString();
        t->DvdFolderPath = (folder + "/dvd").toStdString();
        t->Chapters = "00:00:00,00:00:05";
        t->DeleteSourceVob = t->DeleteStreams = t->DeleteRemuxedVob = true;
        QString error;
        if (!Fixture::MakeDvdProgramStream(q(t->SourceVobPath), withAudio, &error)) {
            qWarning("%s", qPrintable(error));
            delete t;
            return nullptr;
        }
        return t;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        qunsetenv("VIDEO_FORMAT");
        DemuxExePath = QUILLFEN_BBDMUX;
        MuxExePath = QUILLFEN_MPLEX;
        AuthorExePath = QUILLFEN_DVDAUTHOR;
        VideoStandard = "PAL";
        QVERIFY2(!MuxExePath.empty() && !AuthorExePath.empty(), "mplex and dvdauthor must be installed");
    }

    void wholeTask()
    {
        TAllTask tasks;
        Ttask *t = makeTask("whole", true);
        QVERIFY(t);
        tasks.Add(t);
        const Ttask task = *t;
        Run run(tasks);
        QVERIFY(run.execute());

        const QStringList expected{
            "task 0",
            "start " + q(Msg(msg_audioDemux)),
            "end " + q(Msg(msg_done)),
            "start " + q(Msg(msg_videoDemux)),
            "end " + q(Msg(msg_done)),
            "end " + q(task.SourceVobPath + Msg(msg_deleted)),
            "start " + q(Msg(msg_remux)),
            "end " + q(Msg(msg_done)),
            "end " + q(task.VideoStreamPath + Msg(msg_deleted)),
            "end " + q(task.AudioStreamPath + Msg(msg_deleted)),
            "start " + q(Msg(msg_titleAuthoring)),
            "end " + q(Msg(msg_done)),
            "start " + q(Msg(msg_folderAuthoring)),
            "end " + q(Msg(msg_done)),
            "end " + q(task.RemuxedVobPath + Msg(msg_deleted)),
        };
        QCOMPARE(run.summary(), expected);
        for (const Recorded &e : run.events)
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
        TAllTask tasks;
        Ttask *t = makeTask("silent", false);
        QVERIFY(t);
        tasks.Add(t);
        const Ttask task = *t;
        Run run(tasks);
        QVERIFY(run.execute());

        const QStringList summary = run.summary();
        const QStringList demux{
            "task 0",
            "start " + q(Msg(msg_audioDemux)),
            "end " + q(Msg(msg_done)),
            "error " + q(firstLine(Msg(msg_fileSizeMismatch))),
            "start " + q(Msg(msg_videoDemux)),
            "end " + q(Msg(msg_done)),
        };
        QCOMPARE(summary.mid(0, demux.size()), demux);
        // Nothing measured: the actual size is written as no digits, then the expected size.
        const QString audioError = q(run.events[3].msg);
        QVERIFY2(audioError.contains("=  Ko/") && audioError.endsWith(" Ko (60 %) )"),
                 qPrintable(audioError));

        QVERIFY(QFileInfo(q(task.SourceVobPath)).isFile());
        QVERIFY(QFileInfo(q(task.AudioStreamPath)).isFile());
        QCOMPARE(QFileInfo(q(task.AudioStreamPath)).size(), 0);
        QVERIFY(QFileInfo(q(task.VideoStreamPath)).size() > 0);
        for (const QString &line : summary)
            QVERIFY2(!line.endsWith(q(Msg(msg_deleted))), qPrintable(line));
    }
};

QTEST_GUILESS_MAIN(TestE2eRealTools)
#include "tst_e2e_realtools.moc"
