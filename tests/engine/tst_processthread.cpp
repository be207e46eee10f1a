/*
 * Runs the engine's worker thread over short task lists, with a fake command-line tool standing in
 * for the demux, remux and authoring programs, and checks the events, started commands and files
 * that result. A typical test builds a WorkerRun, adds tasks, sets their switches with Apply,
 * passes the fake tool its output sizes through Control, runs to the end and compares Summary with
 * the expected lines. Expected lines hold placeholders such as {src}, which Expand fills in once a
 * task has its paths. A cheap second task often follows the first, to show whether the run went
 * on.
 */
#include "engine/language.h"
#include "engine/settings.h"
#include "platform/diskspace.h"
#include "platform/errors.h"
#include "support/core/files.h"
#include "support/core/workerrun.h"

#include <QtTest>

#include <fcntl.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Outputs of the sizes the steps expect.
const char *const GoodOutputs = "audio ratio=0.065\n"
                                "video ratio=0.9\n"
                                "remux ratio=1.0363\n"
                                "title ratio=1\n"
                                "toc bytes=100\n";

// These constants have the form that Summary gives an event: the kind, a blank, then the first
// line of the message. The command line that follows in a real start message is therefore absent
// here; commandLines() checks it in full.
const QString AudioStart = "start Audio stream DEMUX in progress...";
const QString VideoStart = "start Video stream DEMUX in progress...";
const QString RemuxStart = "start REMUX in progress...";
const QString TitleStart = "start TITLE authoring (VTS_01_n.IFO) in progress...";
const QString TocStart = "start DVD FOLDER authoring (VIDEO_TS.IFO) in progress...";
// The blank at the end belongs to the message, as it does in the " deleted " lines, so trimming it
// would break the comparisons.
const QString Done = "end Done ";

// The tests fill this by position, so the order of the members must not change: first the three
// steps, then the three deletions. Members left out stay true, so Switches{true, false, false}
// means demux alone with all three deletions allowed, while Switches{true, false, false, true,
// false, false} allows only the source to be deleted.
struct Switches
{
    bool demux = true, remux = true, author = true, delSource = true, delStreams = true, delRemuxed = true;
};

// Sets all six switches, so a task prepared here does not depend on what Ttask starts with. Call
// it before the worker reaches the task, because the worker works on a copy taken when the task
// begins.
void Apply(Ttask *t, const Switches &s)
{
    t->DoDemux = s.demux;
    t->DoRemux = s.remux;
    t->DoAuthor = s.author;
    t->DeleteSourceVob = s.delSource;
    t->DeleteStreams = s.delStreams;
    t->DeleteRemuxedVob = s.delRemuxed;
}

// Task "a" of a 100,000-byte source with the given switches, and the inputs of its first step
// when that is not the demux: the streams and, when only authoring, the remuxed VOB.
Ttask *AddTaskWithInputs(WorkerRun &run, const Switches &switches)
{
    // The round size makes the ratios easy to follow: with GoodOutputs, 0.065 gives 6,500 bytes of
    // audio and 0.9 gives 90,000 bytes of video.
    Ttask *a = run.AddTask("a", 100000);
    Apply(a, switches);
    // The sizes are those the demux would have made from the source with GoodOutputs. A task that
    // starts at the remux therefore meets the same input, 96,500 bytes in all.
    if (!switches.demux) {
        run.MakeFile("a.m2v", 90000);
        run.MakeFile("a.ac3", 6500);
    }
    // With the remux on, the tool has to write this file itself, so it is prepared only when both
    // earlier steps are off.
    if (!switches.demux && !switches.remux)
        run.MakeFile("a_remux.vob", 100000);
    // Callers need the task afterwards for its paths, which replace the placeholders in their
    // expected lines.
    return a;
}

// {src} {m2v} {ac3} {remux} {dvd} stand for task "a"'s paths.
QStringList Expand(const QStringList &lines, const Ttask &t)
{
    // Works on a copy of each line, since replace() changes the string in place. Lines without a
    // placeholder come back as they were, so lists that mix fixed texts and paths can be passed
    // whole.
    QStringList out;
    for (QString l : lines) {
        l.replace("{src}", QString::fromStdString(t.SourceVobPath));
        l.replace("{m2v}", QString::fromStdString(t.VideoStreamPath));
        l.replace("{ac3}", QString::fromStdString(t.AudioStreamPath));
        l.replace("{remux}", QString::fromStdString(t.RemuxedVobPath));
        l.replace("{dvd}", QString::fromStdString(t.DvdFolderPath));
        out << l;
    }
    return out;
}

// fromStdString reads the bytes as UTF-8, so file names outside ASCII survive the conversion.
QStringList ToQt(const std::vector<std::string> &v)
{
    QStringList out;
    for (const std::string &s : v)
        out << QString::fromStdString(s);
    return out;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry Switches as a column type. The macro has to stand at
// global scope, so it comes after the unnamed namespace has been closed.
Q_DECLARE_METATYPE(Switches)

// Compared as one text, so a mismatch prints both lists whole.
#define COMPARE_LINES(actual, expected) \
    QCOMPARE(QStringList(actual).join("\n"), QStringList(expected).join("\n"))

class TestProcessThread : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other tests. A VIDEO_FORMAT inherited from the
    // developer's shell would otherwise be passed on to the tools and decide what
    // toolEnvironment() sees.
    void initTestCase() { qunsetenv("VIDEO_FORMAT"); }

    // Whole tasks: which events come, in which order, and what is deleted.
    void eventOrder_data()
    {
        // The control column is the text given to the fake tool, expected is the summary with
        // placeholders, and kept names the files that must still exist after the run.
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("kept");

        // Shows where the deletions fall: the source goes only after both demux runs, the streams
        // after the remux, and the remuxed VOB after the table of contents, not already after the
        // title. The input of a step thus stays until the last run that could need it.
        QTest::newRow("all steps, every delete") << Switches{} << QString(GoodOutputs)
                                                 << QStringList{"task 0",
                                                                AudioStart,
                                                                Done,
                                                                VideoStart,
                                                                Done,
                                                                "end {src} deleted ",
                                                                RemuxStart,
                                                                Done,
                                                                "end {m2v} deleted ",
                                                                "end {ac3} deleted ",
                                                                TitleStart,
                                                                Done,
                                                                TocStart,
                                                                Done,
                                                                "end {remux} deleted ",
                                                                "task 1"}
                                                 << QStringList{};
        // The delete switches are still true here, but a deletion belongs to a step, so with no
        // step there is nothing to report except the start of each task.
        QTest::newRow("no step") << Switches{false, false, false} << QString(GoodOutputs)
                                 << QStringList{"task 0", "task 1"} << QStringList{};
        // The same five runs as in the first row; only the "deleted" lines are missing, and all
        // four files must survive.
        QTest::newRow("no delete") << Switches{true, true, true, false, false, false} << QString(GoodOutputs)
                                   << QStringList{"task 0", AudioStart, Done, VideoStart, Done, RemuxStart,
                                                  Done,     TitleStart, Done, TocStart,   Done, "task 1"}
                                   << QStringList{"{src}", "{m2v}", "{ac3}", "{remux}"};
        // An output that falls short is reported after its run; the step goes on but keeps
        // its inputs.
        QTest::newRow("audio short keeps source")
            << Switches{true, false, false} << QString("audio ratio=0.02\nvideo ratio=0.9\n")
            << QStringList{"task 0",   AudioStart,
                           Done,       "error The file size doesn't match with expectation.",
                           VideoStart, Done,
                           "task 1"}
            << QStringList{"{src}"};
        // The video comes to 84,000 bytes where 90,000 are expected, which is 93.3 % and so under
        // the 95 % limit. In the row above, the audio comes to 2,000 of 6,500 bytes, about 31 %
        // and under its own limit of 40 %.
        QTest::newRow("video short keeps source")
            << Switches{true, false, false} << QString("audio ratio=0.065\nvideo ratio=0.84\n")
            << QStringList{"task 0",   AudioStart, Done,
                           VideoStart, Done,       "error The file size doesn't match with expectation.",
                           "task 1"}
            << QStringList{"{src}"};
        // The streams add up to 96,500 bytes, so a ratio of 0.9 gives 86,850 bytes where about
        // 100,000 are expected. The source is already gone by then, because the demux itself
        // passed.
        QTest::newRow("remux short keeps streams")
            << Switches{true, true, false}
            << QString(GoodOutputs).replace("remux ratio=1.0363", "remux ratio=0.9")
            << QStringList{"task 0",   AudioStart, Done,
                           VideoStart, Done,       "end {src} deleted ",
                           RemuxStart, Done,       "error The file size doesn't match with expectation.",
                           "task 1"}
            << QStringList{"{m2v}", "{ac3}"};
        // The shortfall is found after the title run, yet the table of contents is still written.
        // Only the deletion at the end of the step is dropped.
        QTest::newRow("title short keeps remuxed")
            << Switches{true, true, true} << QString(GoodOutputs).replace("title ratio=1", "title ratio=0.5")
            << QStringList{"task 0",
                           AudioStart,
                           Done,
                           VideoStart,
                           Done,
                           "end {src} deleted ",
                           RemuxStart,
                           Done,
                           "end {m2v} deleted ",
                           "end {ac3} deleted ",
                           TitleStart,
                           Done,
                           "error The VIDEO_TS content size doesn't match with expectation.",
                           TocStart,
                           Done,
                           "task 1"}
            << QStringList{"{remux}"};
        // A table of contents that was never written fails the step.
        QTest::newRow("no VIDEO_TS.IFO")
            << Switches{false, false, true} << QString(GoodOutputs).replace("toc bytes=100", "toc bytes=-1")
            << QStringList{"task 0", TitleStart, Done,
                           TocStart, Done,       "error {dvd}/VIDEO_TS/VIDEO_TS.IFO file doesn't exists !",
                           "task 1"}
            << QStringList{"{remux}"};
        // Audio accepted down to 40 %, every other output to 95 %.
        QTest::newRow("audio 45 % passes")
            << Switches{true, false, false, true, false, false}
            << QString("audio ratio=0.02925\nvideo ratio=0.9\n")
            << QStringList{"task 0", AudioStart, Done, VideoStart, Done, "end {src} deleted ", "task 1"}
            << QStringList{"{m2v}", "{ac3}"};
        // A file the step cannot delete is not reported; the next deletion is still made.
        QTest::newRow("failed deletion")
            << Switches{false, true, false, false, true, false} << QString("remux ratio=1.04 unlink={m2v}\n")
            << QStringList{"task 0", RemuxStart, Done, "end {ac3} deleted ", "task 1"} << QStringList{};
    }
    // Runs task "a" as the row says and a task "b" without steps, then compares the events and the
    // files on disk. For a line "end <path> deleted " the path is cut out by dropping the 4
    // characters of "end " and the 9 of " deleted ", and that file must be gone.
    void eventOrder()
    {
        QFETCH(Switches, switches);
        QFETCH(QString, control);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, kept);

        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = AddTaskWithInputs(run, switches);
        Ttask *b = run.AddTask("b", 0);
        // With no step of its own, "b" adds just the line "task 1", which proves that a shortfall
        // or an error in "a" did not end the run.
        Apply(b, Switches{false, false, false});
        // The control text goes through Expand too, because the row "failed deletion" names {m2v}
        // in it. join("") turns the list of one back into plain text.
        run.Control(Expand({control}, *a).join("").toStdString());

        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), Expand(expected, *a));
        QVERIFY(!run.worker->FatalException);
        // The index stays on the last task after the run and does not move past the end of the
        // list.
        QCOMPARE(run.worker->TaskIndex, 1);

        // Every deletion reported is real; the inputs of a step that found a shortfall are kept.
        for (const QString &line : Expand(expected, *a))
            if (line.endsWith(" deleted "))
                QVERIFY2(!QFile::exists(line.mid(4, line.size() - 4 - 9)), qPrintable(line));
        // Kept files are checked on disk, since a deletion that went unreported would not show in
        // the summary.
        for (const QString &path : Expand(kept, *a))
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // A rerun into the paths of an earlier run: an output that the tool did not write this time
    // counts as absent, however large the old file is, and the step keeps its inputs. An
    // output that the tool rewrote with the same size counts. The old files are dated back, so
    // a rewrite shows even within the clock tick in which they were made.
    void earlierOutputs_data()
    {
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<QStringList>("earlier"); // name=bytes, left from the earlier run
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("kept");

        // These messages repeat in the rows below. The first belongs to a single output file, the
        // second to the whole VIDEO_TS folder that the title run fills.
        const QString fileShort = "error The file size doesn't match with expectation.";
        const QString folderShort = "error The VIDEO_TS content size doesn't match with expectation.";
        // What an earlier authoring left behind. The old VOB is as large as the 100,000-byte
        // input, so a check that looked at size alone would accept it.
        const QStringList title{"a_dvd/VIDEO_TS/VTS_01_1.VOB=100000", "a_dvd/VIDEO_TS/VIDEO_TS.IFO=100"};
        // The old a.ac3 has exactly the expected 6,500 bytes, so size cannot tell that this run
        // wrote nothing. The old file itself is left in place, which is why kept lists it next to
        // the source.
        QTest::newRow("audio demux writes nothing")
            << Switches{true, false, false} << QStringList{"a.ac3=6500"}
            << QString("audio bytes=-1 exit=1\nvideo ratio=0.9\n")
            << QStringList{"task 0", AudioStart, Done, fileShort, VideoStart, Done, "task 1"}
            << QStringList{"{src}", "{ac3}"};
        QTest::newRow("video demux writes nothing")
            << Switches{true, false, false} << QStringList{"a.m2v=90000"}
            << QString("audio ratio=0.065\nvideo bytes=-1 exit=1\n")
            << QStringList{"task 0", AudioStart, Done, VideoStart, Done, fileShort, "task 1"}
            << QStringList{"{src}", "{m2v}"};
        // The old remuxed VOB could pass for a good result. If it were accepted, the streams would
        // be deleted although the tool had made nothing from them.
        QTest::newRow("remux writes nothing")
            << Switches{false, true, false} << QStringList{"a_remux.vob=100000"}
            << QString("remux bytes=-1 exit=1\n")
            << QStringList{"task 0", RemuxStart, Done, fileShort, "task 1"}
            << QStringList{"{m2v}", "{ac3}", "{remux}"};
        QTest::newRow("title authoring writes nothing")
            << Switches{false, false, true} << title << QString("title bytes=-1 exit=1\ntoc bytes=100\n")
            << QStringList{"task 0", TitleStart, Done, folderShort, TocStart, Done, "task 1"}
            << QStringList{"{remux}"};
        // The title passes, but the old VIDEO_TS.IFO is still on disk. The error says that the
        // file doesn't exist all the same, because it means this run's output, and the remuxed VOB
        // is kept.
        QTest::newRow("table of contents not written")
            << Switches{false, false, true} << title << QString("title ratio=1\ntoc bytes=-1 exit=1\n")
            << QStringList{"task 0", TitleStart, Done,
                           TocStart, Done,       "error {dvd}/VIDEO_TS/VIDEO_TS.IFO file doesn't exists !",
                           "task 1"}
            << QStringList{"{remux}"};
        // The sizes are worked out so that each rewrite ends as large as before: 6,500 plus 90,000
        // bytes of streams times 1.0363 is 100,002.95, rounded to 100,003, and the title takes
        // that over with ratio 1. Only the new file times show that the tools wrote anything.
        QTest::newRow("every output rewritten with its old size")
            << Switches{}
            << QStringList{"a.ac3=6500", "a.m2v=90000", "a_remux.vob=100003",
                           "a_dvd/VIDEO_TS/VTS_01_1.VOB=100003", "a_dvd/VIDEO_TS/VIDEO_TS.IFO=100"}
            << QString(GoodOutputs)
            << QStringList{"task 0",
                           AudioStart,
                           Done,
                           VideoStart,
                           Done,
                           "end {src} deleted ",
                           RemuxStart,
                           Done,
                           "end {m2v} deleted ",
                           "end {ac3} deleted ",
                           TitleStart,
                           Done,
                           TocStart,
                           Done,
                           "end {remux} deleted ",
                           "task 1"}
            << QStringList{};
    }
    // Works like eventOrder(), but first puts the earlier run's outputs in place. They must be
    // there and dated back before Run(), so that the worker meets them as old files.
    void earlierOutputs()
    {
        QFETCH(Switches, switches);
        QFETCH(QStringList, earlier);
        QFETCH(QString, control);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, kept);

        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = AddTaskWithInputs(run, switches);
        // Access and modification time, in that order, as whole seconds since 1970. The value lies
        // far in the past, so any write during the test gives a clearly newer time.
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        for (const QString &file : earlier) {
            const QString name = file.section('=', 0, 0);
            // The authoring files lie two folders deep, so their folder is made first. For a plain
            // name such as a.ac3 this is the run's own folder, and mkpath also succeeds when the
            // folder exists already.
            QVERIFY(QDir(run.dir.path()).mkpath(QFileInfo(run.dir.filePath(name)).path()));
            // An entry such as "a.ac3=6500" splits at the equals sign into the name and the size
            // in bytes.
            const std::string path = run.MakeFile(name.toStdString(), file.section('=', 1).toLongLong());
            QVERIFY(utimensat(AT_FDCWD, path.c_str(), longAgo, 0) == 0);
        }
        Ttask *b = run.AddTask("b", 0);
        Apply(b, Switches{false, false, false});
        run.Control(control.toStdString());

        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), Expand(expected, *a));
        // The shortfalls in these rows all concern an output that was not written, so the measured
        // figure must be blank, leaving two blanks after the equals sign. Showing the old file's
        // size there would mean that the old file had been counted.
        for (const auto &e : run.events)
            if (e.kind == "error" && e.msg.find("size doesn't match") != std::string::npos)
                QVERIFY2(e.msg.find("=  Ko/") != std::string::npos, e.msg.c_str());
        for (const QString &path : Expand(kept, *a))
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // A missing input ends its task with one error; the next task runs.
    void missingInput_data()
    {
        // The missing column names the one file that the error must mention.
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<QString>("missing");
        QTest::newRow("source") << Switches{} << "{src}";
        // Neither stream exists in this row, yet a single error is expected: the video is looked
        // at first and its absence already ends the task.
        QTest::newRow("both streams: video reported") << Switches{false, true, true} << "{m2v}";
        QTest::newRow("remuxed VOB") << Switches{false, false, true} << "{remux}";
    }
    // Takes the source away and makes no other input, so whichever step comes first finds nothing
    // to work on.
    void missingInput()
    {
        QFETCH(Switches, switches);
        QFETCH(QString, missing);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 100000);
        Apply(a, switches);
        // AddTask has made the source file, so it has to be removed again. In the rows without
        // demux this changes nothing, since the source is not an input there.
        QFile::remove(QString::fromStdString(a->SourceVobPath));
        Ttask *b = run.AddTask("b", 0);
        Apply(b, Switches{false, false, false});
        run.Control(GoodOutputs);
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()),
                      Expand({"task 0", "error " + missing + " file doesn't exists !", "task 1"}, *a));
        // The summary shows only the first line of a message, so the full text is compared here,
        // including the second line after the break. Event 0 is the start of the task and event 1
        // the error.
        QCOMPARE(QByteArray::fromStdString(run.events[1].msg),
                 QByteArray::fromStdString(Expand({missing}, *a)[0].toStdString() +
                                           " file doesn't exists !\r\nThis task will abort."));
        // The input check comes before any tool is started.
        QVERIFY(run.ToolStarts().empty());
    }

    // The exact command lines: their text in the step message, their items in the tool's argv.
    void commandLines_data()
    {
        // Each name becomes the base of the task's file names, so it runs through all the paths in
        // the commands.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chapters");
        QTest::newRow("plain") << "plain"
                               << "";
        // Chapter times add a "-c" item to the title command only; the other four commands stay
        // the same.
        QTest::newRow("chapters") << "plain"
                                  << "0:00:00.000,0:05:00.000";
        QTest::newRow("blanks") << "with two  blanks"
                                << "";
        QTest::newRow("quotes") << "say \"cheese\""
                                << "";
        // The name looks like two of the authoring tool's own options, so it would show if a path
        // were split at its blank and read as options.
        QTest::newRow("leading dash") << "-o -T"
                                      << "";
        QTest::newRow("non-ASCII") << QString::fromUtf8("été Ünïcødé 日本") << "";
    }
    // Runs all three steps once and holds the five commands against two lists: argv is what the
    // tool received, text is what the user is shown. The two are written out separately because
    // the text is not an exact form of the items.
    void commandLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, chapters);
        WorkerRun run(QUILLFEN_FAKETOOL);
        // The tool itself sits in a folder with a blank in its name.
        const std::string tool = run.Path("tool dir/tool");
        QDir().mkpath(QString::fromStdString(run.Path("tool dir")));
        QVERIFY(QFile::copy(QUILLFEN_FAKETOOL, QString::fromStdString(tool)));
        // One executable serves for all the tools. The paths are global settings, read when the
        // worker builds its commands, so they must be set before Run().
        DemuxExePath = MuxExePath = AuthorExePath = tool;

        // Apply is not called, so the task runs with the switches it comes with; those must turn
        // on all three steps for five starts to appear.
        Ttask *t = run.AddTask(name.toStdString(), 10000);
        t->Chapters = chapters.toStdString();
        run.Control(GoodOutputs);
        QVERIFY(run.Run());

        const std::string src = t->SourceVobPath, m2v = t->VideoStreamPath, ac3 = t->AudioStreamPath,
                          vob = t->RemuxedVobPath, dvd = t->DvdFolderPath, q = "\"";
        using Args = std::vector<std::string>;
        // The items after the program itself, in the order of the runs. Paths stand here without
        // quotes, since each one is a single item whatever blanks it contains.
        std::vector<Args> argv = {
            {src, "0xbd", ac3, "0x80"},
            {src, "0xe0", m2v},
            {"-f", "8", "-V", "-o", vob, m2v, ac3},
            chapters.isEmpty() ? Args{"-o", dvd, "-t", "-f", vob}
                               : Args{"-o", dvd, "-t", "-c", t->Chapters, "-f", vob},
            {"-o", dvd, "-T"},
        };
        // Program and paths are put in double quotes, while options and chapter times are not. A
        // quote inside a name is not escaped, so say "cheese".m2v appears with its own quotes
        // inside the outer pair. The text is for reading; splitting it would not give back the
        // items above.
        std::vector<std::string> text = {
            q + tool + q + " " + q + src + q + " 0xbd " + q + ac3 + q + " 0x80",
            q + tool + q + " " + q + src + q + " 0xe0 " + q + m2v + q,
            q + tool + q + " -f 8 -V -o " + q + vob + q + " " + q + m2v + q + " " + q + ac3 + q,
            q + tool + q + " -o " + q + dvd + q + " -t " +
                (chapters.isEmpty() ? "" : "-c " + t->Chapters + " ") + "-f " + q + vob + q,
            q + tool + q + " -o " + q + dvd + q + " -T",
        };
        // The message id for each run, in the same order as the two lists above, since the loop
        // below uses one index for all of them.
        const std::vector<MsgId> steps = {msg_audioDemux, msg_videoDemux, msg_remux, msg_titleAuthoring,
                                          msg_folderAuthoring};

        const auto starts = run.ToolStarts();
        // A failed QCOMPARE leaves the test method, so the loop below cannot index past the end of
        // a list that is too short.
        QCOMPARE(starts.size(), size_t(5));
        std::vector<std::string> messages;
        for (const auto &e : run.events)
            if (e.kind == "start")
                messages.push_back(e.msg);
        QCOMPARE(messages.size(), size_t(5));
        for (size_t i = 0; i < 5; ++i) {
            QCOMPARE(ToQt(starts[i].args), ToQt(argv[i]));
            // A step message is the translated text, a line break, four blanks and the command
            // line.
            QCOMPARE(QByteArray::fromStdString(messages[i]),
                     QByteArray::fromStdString(Msg(steps[i]) + "\r\n    " + text[i]));
        }
    }

    // How the tools are started: own session, no input, normal priority whatever the worker's,
    // VIDEO_FORMAT supplied only when the environment has none.
    void toolEnvironment_data()
    {
        // The standard column is the program's own setting, inherited is what the environment held
        // before the run, and expected is what the tool must see.
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("inherited"); // empty: unset
        QTest::addColumn<QString>("expected");
        QTest::newRow("PAL") << "PAL"
                             << ""
                             << "PAL";
        QTest::newRow("NTSC") << "NTSC"
                              << ""
                              << "NTSC";
        // Only the exact text "PAL" selects PAL. A different case or an empty setting falls back
        // to NTSC, as this row and the next show.
        QTest::newRow("lower-case pal") << "pal"
                                        << ""
                                        << "NTSC";
        QTest::newRow("empty") << ""
                               << ""
                               << "NTSC";
        // A value already in the environment wins over the program's setting, even where the two
        // disagree.
        QTest::newRow("set by the user") << "PAL"
                                         << "NTSC"
                                         << "NTSC";
    }
    // Sets the environment and the setting, runs a demux and reads back what the fake tool noted
    // about its own process. The demux starts two tools, so audio and video are both checked.
    void toolEnvironment()
    {
        QFETCH(QString, standard);
        QFETCH(QString, inherited);
        QFETCH(QString, expected);
        if (inherited.isEmpty())
            qunsetenv("VIDEO_FORMAT");
        else
            qputenv("VIDEO_FORMAT", inherited.toUtf8());
        errno = 0;
        // Read on the test's own thread, as the figure that the tools' priority is compared with
        // later.
        const int mainNiceness = getpriority(PRIO_PROCESS, 0);
        WorkerRun run(QUILLFEN_FAKETOOL);
        VideoStandard = standard.toStdString();
        Ttask *t = run.AddTask("a", 1000);
        Apply(t, Switches{true, false, false});
        QVERIFY(run.Run());
        // Cleared before the comparisons, because a failed one leaves the method at once and the
        // value would then reach the tests that follow.
        qunsetenv("VIDEO_FORMAT");
        const auto starts = run.ToolStarts();
        QCOMPARE(starts.size(), size_t(2));
        for (const auto &s : starts) {
            QCOMPARE(QString::fromStdString(s.videoFormat), expected);
            QCOMPARE(s.session, std::string("own"));
            QCOMPARE(s.stdinKind, std::string("null"));
            // The main thread's priority, not the worker's.
            QCOMPARE(s.niceness, mainNiceness);
        }
    }

    // Exit status is not looked at: a tool that fails or is killed counts as run.
    void exitStatusIgnored_data()
    {
        // The ending is added to the control text and says how the tool finishes after it has
        // written its output.
        QTest::addColumn<QString>("ending");
        QTest::newRow("exit 1") << "exit=1";
        QTest::newRow("exit 255") << "exit=255";
        QTest::newRow("killed") << "signal=9";
        QTest::newRow("aborted") << "signal=6";
    }
    // The outputs have their proper sizes, so the source must be deleted whatever the exit status.
    // That makes the deletion the proof that only the size check decides.
    void exitStatusIgnored()
    {
        QFETCH(QString, ending);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *t = run.AddTask("a", 100000);
        Apply(t, Switches{true, false, false, true, false, false});
        // The ending goes on a line of its own under "*", after the lines that give the sizes.
        run.Control(std::string(GoodOutputs) + "* " + ending.toStdString() + "\n");
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()),
                      Expand({"task 0", AudioStart, Done, VideoStart, Done, "end {src} deleted "}, *t));
    }

    // A tool that cannot be started: box, then the error, then "Done "; the task ends there,
    // the next one runs.
    void toolCannotStart_data()
    {
        // {dir} stands for the run's temporary folder, which is known only once the test has
        // started.
        QTest::addColumn<QString>("tool");
        QTest::newRow("missing") << "/nonexistent/bbdmux";
        QTest::newRow("not executable") << "{dir}/plain.txt";
        QTest::newRow("a folder") << "{dir}";
    }
    // Puts a path that cannot be executed in place of the demux program. Task "a" must stop at its
    // first run, without trying the video, and "b" must still begin.
    void toolCannotStart()
    {
        QFETCH(QString, tool);
        WorkerRun run(QUILLFEN_FAKETOOL);
        run.MakeFile("plain.txt", 10);
        tool.replace("{dir}", run.dir.path());
        DemuxExePath = tool.toStdString();
        Ttask *a = run.AddTask("a", 100000);
        Ttask *b = run.AddTask("b", 100000);
        // "b" has no step, so the broken demux path does not touch it, and an empty list of tool
        // starts at the end covers the whole run.
        Apply(b, Switches{false, false, false});
        run.Control(GoodOutputs);
        QVERIFY(run.Run());

        const std::string command =
            "\"" + DemuxExePath + "\" \"" + a->SourceVobPath + "\" 0xbd \"" + a->AudioStreamPath + "\" 0x80";
        // "Done " closes the audio run even though nothing was started, so each start still has
        // its end. No video start follows it.
        COMPARE_LINES(ToQt(run.Summary()),
                      (QStringList{"task 0", AudioStart,
                                   "box The following command line execution failed !\"" +
                                       QString::fromStdString(DemuxExePath) + "\" \"" +
                                       QString::fromStdString(a->SourceVobPath) + "\" 0xbd \"" +
                                       QString::fromStdString(a->AudioStreamPath) + "\" 0x80",
                                   "error " + QString::fromStdString(command) + " command line aborted", Done,
                                   "task 1"}));
        // Events 0 to 3 are the task, the start, the box and the error. The error's second line is
        // not in the summary, so it is checked here.
        QCOMPARE(run.events[3].msg, command + " command line aborted\r\nThis task won't continue.");
        // The step failed, so its input must survive.
        QVERIFY(QFile::exists(QString::fromStdString(a->SourceVobPath)));
        QVERIFY(run.ToolStarts().empty());
    }

    // A stop request is seen after the running tool, its "Done " and its size check; nothing
    // further of the run is done and the end notification follows.
    void stop_data()
    {
        // The during column is the summary line at which the stop is requested; expected is all
        // that may still be reported.
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("expected");
        // An audio ratio of 0.01 gives 1,000 bytes where 6,500 are expected, so this row shows
        // that the size check still speaks after a stop.
        QTest::newRow("audio demux") << AudioStart << "audio ratio=0.01\n"
                                     << QStringList{"task 0", AudioStart, Done,
                                                    "error The file size doesn't match with expectation."};
        // Both outputs are good, yet no "end {src} deleted " follows: the stop is noticed before
        // the deletion, so the source remains.
        QTest::newRow("video demux") << VideoStart << GoodOutputs
                                     << QStringList{"task 0", AudioStart, Done, VideoStart, Done};
        QTest::newRow("remux") << RemuxStart << GoodOutputs
                               << QStringList{"task 0", AudioStart,           Done,       VideoStart,
                                              Done,     "end {src} deleted ", RemuxStart, Done};
        QTest::newRow("title") << TitleStart << GoodOutputs
                               << QStringList{"task 0",
                                              AudioStart,
                                              Done,
                                              VideoStart,
                                              Done,
                                              "end {src} deleted ",
                                              RemuxStart,
                                              Done,
                                              "end {m2v} deleted ",
                                              "end {ac3} deleted ",
                                              TitleStart,
                                              Done};
        // The last run was good, but the remuxed VOB is not deleted, because the stop comes before
        // that.
        QTest::newRow("table of contents") << TocStart << GoodOutputs
                                           << QStringList{"task 0",
                                                          AudioStart,
                                                          Done,
                                                          VideoStart,
                                                          Done,
                                                          "end {src} deleted ",
                                                          RemuxStart,
                                                          Done,
                                                          "end {m2v} deleted ",
                                                          "end {ac3} deleted ",
                                                          TitleStart,
                                                          Done,
                                                          TocStart,
                                                          Done};
        // The missing table of contents is still reported when a stop came during its run.
        QTest::newRow("table of contents not written")
            << TocStart << QString(GoodOutputs).replace("toc bytes=100", "toc bytes=-1")
            << QStringList{"task 0",
                           AudioStart,
                           Done,
                           VideoStart,
                           Done,
                           "end {src} deleted ",
                           RemuxStart,
                           Done,
                           "end {m2v} deleted ",
                           "end {ac3} deleted ",
                           TitleStart,
                           Done,
                           TocStart,
                           Done,
                           "error {dvd}/VIDEO_TS/VIDEO_TS.IFO file doesn't exists !"};
        // The request comes with the last event of task "a", so what must be missing is the line
        // "task 1".
        QTest::newRow("between tasks") << "end {remux} deleted " << GoodOutputs
                                       << QStringList{"task 0",
                                                      AudioStart,
                                                      Done,
                                                      VideoStart,
                                                      Done,
                                                      "end {src} deleted ",
                                                      RemuxStart,
                                                      Done,
                                                      "end {m2v} deleted ",
                                                      "end {ac3} deleted ",
                                                      TitleStart,
                                                      Done,
                                                      TocStart,
                                                      Done,
                                                      "end {remux} deleted "};
    }
    // Asks the worker to stop from inside one of its own events and checks that the run ends there
    // in good order. "b" has a real source, so it would leave a "task 1" line if the stop were
    // lost.
    void stop()
    {
        QFETCH(QString, during);
        QFETCH(QString, control);
        QFETCH(QStringList, expected);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 100000);
        Apply(a, Switches{});
        run.AddTask("b", 100000);
        run.Control(control.toStdString());
        // The stop comes inside the handler of the event named, i.e. before or while the tool
        // runs; either way the worker sees it only at its next stop point.
        run.hook = [&](const WorkerRun::Event &e) {
            // Brings the event into the form of a summary line so that it can be compared with the
            // row. If the message has no line break, find() returns npos and substr() takes the
            // whole text.
            const std::vector<std::string> one = {e.kind == "task"
                                                      ? "task " + std::to_string(e.index)
                                                      : e.kind + " " + e.msg.substr(0, e.msg.find("\r\n"))};
            if (ToQt(one)[0] == Expand({during}, *a)[0])
                run.worker->Terminate();
        };
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), Expand(expected, *a));
        // The index still points at the interrupted task, not at the one that would have come
        // next.
        QCOMPARE(run.worker->TaskIndex, 0);
    }

    // A stop requested before the thread starts must not be lost. The worker begins, does no task
    // and still sends its end notification, which WaitEnded() waits for.
    void stopBeforeStart()
    {
        WorkerRun run(QUILLFEN_FAKETOOL);
        run.AddTask("a", 1000);
        // With false the worker exists but is not yet running, which leaves room for Terminate()
        // before Start().
        run.Start(false);
        run.worker->Terminate();
        run.worker->Start();
        QVERIFY(run.WaitEnded());
        QVERIFY(run.events.empty());
        QCOMPARE(run.worker->TaskIndex, 0);
    }

    // A list without tasks must still come to its end, with no event at all.
    void emptyList()
    {
        WorkerRun run(QUILLFEN_FAKETOOL);
        QVERIFY(run.Run());
        QVERIFY(run.events.empty());
    }

    // An error thrown by a handler ends the run at once without an error event; the end
    // notification still follows.
    void handlerThrows_data()
    {
        // The where column names the event whose handler throws. It is also the last line of
        // expected, since nothing may be reported after it.
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("task start") << "task 0" << QStringList{"task 0"};
        QTest::newRow("step start") << VideoStart << QStringList{"task 0", AudioStart, Done, VideoStart};
        QTest::newRow("step end") << "end {src} deleted "
                                  << QStringList{"task 0",   AudioStart, Done,
                                                 VideoStart, Done,       "end {src} deleted "};
        QTest::newRow("task error") << "error The file size doesn't match with expectation."
                                    << QStringList{"task 0", AudioStart, Done,
                                                   "error The file size doesn't match with expectation."};
    }
    // Throws from the handler of the chosen event and checks that the worker holds on to the
    // exception instead of reporting it as a task error. "b" must not begin.
    void handlerThrows()
    {
        QFETCH(QString, where);
        QFETCH(QStringList, expected);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 100000);
        Apply(a, Switches{});
        run.AddTask("b", 100000);
        // Only the row about the size error needs a shortfall; there 1,000 bytes of audio stand
        // against 6,500 expected.
        run.Control(where.startsWith("error") ? "audio ratio=0.01\nvideo ratio=0.9\n" : GoodOutputs);
        const QString target = Expand({where}, *a)[0];
        // An event is already in the list when the hook runs, so the last summary line is the
        // current event.
        run.hook = [&](const WorkerRun::Event &) {
            if (ToQt(run.Summary()).back() == target)
                throw EInOutError("log cannot be written");
        };
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), Expand(expected, *a));
        QVERIFY(run.worker->FatalException);
        // Rethrowing the kept exception shows that its type came through unchanged, not merely
        // that something was kept.
        QVERIFY_THROWS_EXCEPTION(EInOutError, std::rethrow_exception(run.worker->FatalException));
    }

    // The free-space check cannot name a file system or read its source: the run ends without
    // an error event, and the end notification follows.
    void freeSpaceErrorEndsRun_data()
    {
        // Without unreadableSource, the test empties the path of the output that belongs to the
        // step in the row.
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<bool>("unreadableSource");
        QTest::newRow("demux, empty stream path") << Switches{true, false, false} << false;
        QTest::newRow("author, empty DVD folder") << Switches{false, false, true} << false;
        QTest::newRow("unreadable source") << Switches{true, false, false} << true;
    }
    // Contrast with notEnoughSpace(): there the check gives an answer and only the task ends, here
    // it cannot give one and the whole run ends. That is why "b" must leave no line.
    void freeSpaceErrorEndsRun()
    {
        QFETCH(Switches, switches);
        QFETCH(bool, unreadableSource);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 100000);
        Apply(a, switches);
        // Gives the authoring row its input, so that it gets past the check for missing files and
        // reaches the one for free space.
        run.MakeFile("a_remux.vob", 1000);
        // Permission bits bind root too while this lives, and the worker started meanwhile.
        std::optional<PermissionBitsBind> asAUser;
        // The object sits in an optional outside this block so that it lives through the run. It
        // was declared after run and is therefore destroyed before it, so the limits are lifted
        // when run is torn down.
        if (unreadableSource) {
            QVERIFY(chmod(a->SourceVobPath.c_str(), 0) == 0);
            asAUser.emplace();
        } else if (switches.demux) {
            a->VideoStreamPath.clear();
        } else {
            a->DvdFolderPath.clear();
        }
        run.AddTask("b", 100000);
        run.Control(GoodOutputs);
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), QStringList{"task 0"});
        // The exception is kept here, as when a handler throws, and no tool may have been started
        // before it.
        QVERIFY(run.worker->FatalException);
        QVERIFY(run.ToolStarts().empty());
    }

    // Expected sizes and watched outputs per run, as the step-start handler sees them.
    void expectedSizes_data()
    {
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<QStringList>("expected"); // kind:expectedKB:watch:folder per run
        // The source has 100 KB, so 6.5 KB of audio and 90 KB of video are expected. The later
        // steps go by the files actually made: 96.5 KB of streams lead to 100 KB for the remux and
        // then for the folder. The table of contents run keeps the title's figure and folder.
        QTest::newRow("all steps") << Switches{}
                                   << QStringList{"6.5:{ac3}:0", "90:{m2v}:0", "100:{remux}:0",
                                                  "100:{dvd}/VIDEO_TS/:1", "100:{dvd}/VIDEO_TS/:1"};
        // The prepared streams have 60 and 40 KB. Their sum of 100 KB grows by the remux factor to
        // 103.63, shown as 104, and the authoring runs take over the size of the file made that
        // way.
        QTest::newRow("remux and author")
            << Switches{false, true, true}
            << QStringList{"104:{remux}:0", "104:{dvd}/VIDEO_TS/:1", "104:{dvd}/VIDEO_TS/:1"};
        // With no step before it, the authoring goes by the prepared 50 KB file, not by the
        // source.
        QTest::newRow("author only") << Switches{false, false, true}
                                     << QStringList{"50:{dvd}/VIDEO_TS/:1", "50:{dvd}/VIDEO_TS/:1"};
    }
    void expectedSizes()
    {
        QFETCH(Switches, switches);
        QFETCH(QStringList, expected);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 100 * 1024);
        Apply(a, switches);
        // These files matter only where the demux is off; in the row with all steps the tool
        // writes over them.
        run.MakeFile("a.m2v", 60 * 1024);
        run.MakeFile("a.ac3", 40 * 1024);
        if (!switches.remux)
            run.MakeFile("a_remux.vob", 50 * 1024);
        run.Control(GoodOutputs);
        QStringList seen;
        // The values are read inside the start event, because they change from run to run and
        // afterwards only the last ones would be left.
        run.hook = [&](const WorkerRun::Event &e) {
            if (e.kind == "start")
                seen << QString::number(run.worker->ExpectedSizeKB) + ":" +
                            QString::fromStdString(run.worker->WatchPath) + ":" +
                            QString::number(run.worker->WatchIsFolder);
        };
        QVERIFY(run.Run());
        QCOMPARE(seen, Expand(expected, *a));
    }

    // The count is taken once; each task is copied when it begins, so a change to the running
    // task does not reach its run, a change to a later one does, and an appended task is not run.
    void listChangesDuringRun()
    {
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 1000);
        Apply(a, Switches{true, false, false, false, false, false});
        const std::string source = a->SourceVobPath;
        Ttask *b = run.AddTask("b", 1000);
        Apply(b, Switches{false, false, false, false, false, false});
        run.Control(GoodOutputs);
        run.hook = [&](const WorkerRun::Event &e) {
            // True for the first start alone, as the list then holds just "task 0" and this event.
            // The changes are thus made once, while "a" is running and before "b" begins.
            if (e.kind == "start" && run.events.size() == 2) {
                a->SourceVobPath = "/changed/after/it/began.vob";
                b->DoDemux = true;
                auto *c = new Ttask;
                // With its steps off, the appended task would still show as "task 2" if the worker
                // took it up.
                c->DoDemux = c->DoRemux = c->DoAuthor = false;
                run.tasks.Add(c);
            }
        };
        QVERIFY(run.Run());
        COMPARE_LINES(ToQt(run.Summary()), (QStringList{"task 0", AudioStart, Done, VideoStart, Done,
                                                        "task 1", AudioStart, Done, VideoStart, Done}));
        QCOMPARE(run.worker->TaskIndex, 1);
        const auto starts = run.ToolStarts();
        // Two starts come from "a" and two from "b", whose demux was switched on only during the
        // run.
        QCOMPARE(starts.size(), size_t(4));
        // The video run of "a" starts after its path was changed, yet it must still receive the
        // old one. This is what proves that the worker uses its copy.
        QCOMPARE(starts[1].args[0], source);
    }

    // Measured figures and the help line of a shortfall, exactly.
    void shortfallMessage_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("tail");
        // The source has 10,000 KB, so 650 KB of audio are expected. A missing output leaves the
        // measured figure blank, and the 60 % is the shortfall allowed for audio, the other side
        // of its 40 % limit.
        QTest::newRow("missing output") << "audio bytes=-1\nvideo ratio=0.9\n"
                                        << QByteArray("=  Ko/650 Ko (60 %) )");
        // The video has 5,120,000 / 1,024 = 5,000 KB where 9,000 are expected, with 5 % allowed.
        // The audio has 1,000 KB, more than its 650, and so raises no error of its own.
        QTest::newRow("short output") << "audio bytes=1024000\nvideo bytes=5120000\n"
                                      << QByteArray("= 5,000 Ko/9,000 Ko (5 %) )");
    }
    // Each row gives one output that falls short and one that passes, so exactly one error must
    // come.
    void shortfallMessage()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, tail);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 10000 * 1024);
        Apply(a, Switches{true, false, false});
        run.Control(control.toStdString());
        QVERIFY(run.Run());
        std::vector<std::string> errors;
        for (const auto &e : run.events)
            if (e.kind == "error")
                errors.push_back(e.msg);
        QCOMPARE(errors.size(), size_t(1));
        const std::string prefix = Msg(msg_fileSizeMismatch);
        QVERIFY(errors[0].rfind(prefix, 0) == 0);
        // The comparison starts two characters before the end of the fixed text, at its closing "=
        // ". A blank figure then shows clearly as two blanks in a row.
        QCOMPARE(QByteArray::fromStdString(errors[0].substr(prefix.size() - 2)), tail);
    }

    // The size check's threshold is strict: an output of exactly 95 % of its expected size
    // passes and the step deletes its input; a little less falls short and keeps it.
    void sizeCheckThreshold_data()
    {
        QTest::addColumn<qint64>("titleBytes");
        QTest::addColumn<QByteArray>("tail"); // empty: no shortfall
        // 950 times 1,024 is 972,800 bytes, exactly 95 % of the 1,000 KB input.
        QTest::newRow("950.0 of 1,000 KB passes") << qint64(972800) << QByteArray();
        // 972,697 bytes are about 949.9 KB. The message rounds this to 950, the same figure that
        // passes in the row above, so the check must compare more finely than the message shows.
        QTest::newRow("949.9 of 1,000 KB falls short")
            << qint64(972697) << QByteArray("= 950 Ko/1,000 Ko (5 %) )");
    }
    // Only the authoring runs, with deletion of its input switched on. Whether the remuxed VOB is
    // still there afterwards tells on which side of the threshold the title fell.
    void sizeCheckThreshold()
    {
        QFETCH(qint64, titleBytes);
        QFETCH(QByteArray, tail);
        WorkerRun run(QUILLFEN_FAKETOOL);
        // The source is empty, which does no harm because the demux is off and the authoring goes
        // by the remuxed VOB.
        Ttask *a = run.AddTask("a", 0);
        Apply(a, Switches{false, false, true, false, false, true});
        run.MakeFile("a_remux.vob", 1000 * 1024);
        run.Control("title bytes=" + std::to_string(titleBytes) + "\ntoc bytes=100\n");
        QVERIFY(run.Run());
        std::vector<std::string> errors;
        for (const auto &e : run.events)
            if (e.kind == "error")
                errors.push_back(e.msg);
        if (tail.isEmpty()) {
            // The message argument is evaluated even when the check passes, so the first error may
            // be read only if there is one.
            QVERIFY2(errors.empty(), errors.empty() ? "" : errors[0].c_str());
            QVERIFY(!QFile::exists(QString::fromStdString(a->RemuxedVobPath)));
        } else {
            QCOMPARE(errors.size(), size_t(1));
            const std::string prefix = Msg(msg_videoTsSizeMismatch);
            QVERIFY(errors[0].rfind(prefix, 0) == 0);
            QCOMPARE(QByteArray::fromStdString(errors[0].substr(prefix.size() - 2)), tail);
            QVERIFY(QFile::exists(QString::fromStdString(a->RemuxedVobPath)));
        }
    }

    // A destination without room for 1.15 times the step's main input: one error naming the
    // destination, no tool run, the task ends and the next one runs. The input is a sparse file
    // far larger than the free space, so no disk has to be filled.
    void notEnoughSpace_data()
    {
        // The input column is the file made huge, and destination is the path that the error must
        // name.
        QTest::addColumn<Switches>("switches");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("destination");
        // The demux writes two files, but the error names the video stream.
        QTest::newRow("demux") << Switches{} << "{src}"
                               << "{m2v}";
        QTest::newRow("remux") << Switches{false, true, true} << "{m2v}"
                               << "{remux}";
        QTest::newRow("author") << Switches{false, false, true} << "{remux}"
                                << "{dvd}";
    }
    // Makes the input of task "a" too large for the disk and checks that only "a" ends. "b" needs
    // little room and must run its demux on the same disk.
    void notEnoughSpace()
    {
        QFETCH(Switches, switches);
        QFETCH(QString, input);
        QFETCH(QString, destination);
        WorkerRun run(QUILLFEN_FAKETOOL);
        Ttask *a = run.AddTask("a", 0);
        Apply(a, switches);
        // The remux needs both streams. Without this file the task could end on a missing input
        // before the free space is looked at.
        run.MakeFile("a.ac3", 1000);
        Ttask *b = run.AddTask("b", 1000);
        Apply(b, Switches{true, false, false, false, false, false});
        const std::string big = Expand({input}, *a)[0].toStdString();
        // 8 TiB; the check asks for 1.15 times that, or 9.2 TiB. The cast comes before the shift
        // because the value does not fit into a 32-bit int.
        const int64_t bigLength = int64_t(8) << 40;
        {
            QFile f(QString::fromStdString(big));
            QVERIFY(f.open(QIODevice::ReadWrite));
            if (!f.resize(bigLength))
                QSKIP("the temporary folder's file system takes no sparse file of 8 TiB");
        }
        // On a disk that really has this much room the error would rightly not come, so the test
        // is skipped instead of failing.
        if (EnoughFreeSpace(bigLength, DiskSpace::FreeBytes(run.Path(""))))
            QSKIP("the temporary folder's file system has room for 9.2 TiB");
        run.Control(GoodOutputs);
        QVERIFY(run.Run());

        const QString where = Expand({destination}, *a)[0];
        COMPARE_LINES(
            ToQt(run.Summary()),
            (QStringList{"task 0",
                         "error There is not enough free space on destination drive to process " + where,
                         "task 1", AudioStart, Done, VideoStart, Done}));
        // Unlike the message for a missing input, this one has no second line, so the whole text
        // is compared.
        QCOMPARE(QByteArray::fromStdString(run.events[1].msg),
                 "There is not enough free space on destination drive to process " + where.toUtf8());
        QCOMPARE(run.events[1].index, 0);
        const auto starts = run.ToolStarts();
        QCOMPARE(starts.size(), size_t(2));
        // The first tool started already works on the source of "b", so none ran for "a".
        QCOMPARE(starts[0].args[0], b->SourceVobPath);
        // Lack of space is an ordinary task error and must not leave an exception behind.
        QVERIFY(!run.worker->FatalException);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProcessThread)
#include "tst_processthread.moc"
