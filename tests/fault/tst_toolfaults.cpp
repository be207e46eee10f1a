// A tool that misbehaves: killed by a signal, writes nothing, writes too much, cannot be started,
// or meets a destination that fills up while it writes. In each case the user sees the error in
// the log and on the task's row (and the box where a tool cannot be started), the next task
// still runs, and nothing a task still needs is deleted.
#include "engine/language.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/expectedlog.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace Recorders;

namespace {

bool logHas(const std::string &text)
{
    return readLog().contains(QByteArray::fromStdString(text));
}

} // namespace

class TestToolFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        install(recordBoxAnswerOk);
        FormatSettings().ThousandSeparator = ",";
    }

    // Task 0 demuxes and deletes its source when its outputs are right; task 1 remuxes and
    // stands for "the next task".
    void toolMisbehaves_data()
    {
        QTest::addColumn<QByteArray>("videoRun");
        QTest::addColumn<bool>("shortfall");
        QTest::newRow("killed half-way") << QByteArray("ratio=0.45 signal=9") << true;
        QTest::newRow("killed by SIGTERM once done") << QByteArray("ratio=0.9 signal=15") << false;
        QTest::newRow("never writes its output") << QByteArray("bytes=-1") << true;
        QTest::newRow("writes an empty output") << QByteArray("bytes=0 exit=1") << true;
        QTest::newRow("writes three times too much") << QByteArray("ratio=3") << false;
    }
    void toolMisbehaves()
    {
        QFETCH(QByteArray, videoRun);
        QFETCH(bool, shortfall);
        RunWindow w(QUILLFEN_FAKETOOL);
        w.tool.control(("audio ratio=0.065\nvideo " + videoRun + "\nremux ratio=1.04\n").toStdString());
        const Ttask *t = w.add(w.task("a").Steps(TaskBuilder::Demux).DeleteSource().Source(200000));
        const Ttask *next = w.add(w.task("b").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        QVERIFY(w.run());

        QCOMPARE(w.tool.kinds(), (QStringList{"audio", "video", "remux"}));
        QCOMPARE(logErrorEntries(), shortfall ? 1 : 0);
        if (shortfall) {
            QVERIFY(logHas("ERROR !!!! ==>>> " + Msg(msg_fileSizeMismatch)));
            QCOMPARE(w.picture(0), int(TForm1::ImageFailed));
            QCOMPARE(sizeOf(t->SourceVobPath), 200000); // kept: its video stream is wrong
        } else {
            QCOMPARE(w.picture(0), int(TForm1::ImageDone));
            QCOMPARE(sizeOf(t->SourceVobPath), -1);
        }
        QCOMPARE(w.picture(1), int(TForm1::ImageDone));
        QVERIFY(sizeOf(next->RemuxedVobPath) > 0);
        QCOMPARE(sizeOf(next->VideoStreamPath), -1);
        QVERIFY(logHas(std::string(66, '_') + "\r\n" + Msg(msg_allTasksFinished)));
        QVERIFY(boxes().empty());
        QVERIFY(shownErrors().empty());
        QCOMPARE(visibleViewers(*w.form).size(), 1);
        QVERIFY(w.startButton()->isEnabled());
    }

    void toolCannotStart_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a file without execute permission") << "plain";
        QTest::newRow("a script whose interpreter is missing") << "script";
    }
    void toolCannotStart()
    {
        QFETCH(QString, kind);
        RunWindow w(QUILLFEN_FAKETOOL);
        const QString tool = w.path("bbdmux");
        if (kind == "folder") {
            QVERIFY(QDir().mkdir(tool));
        } else {
            QFile file(tool);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kind == "script" ? "#!/nonexistent/interpreter\n" : "not a program\n");
            file.close();
            QVERIFY(file.setPermissions(kind == "script" ? QFile::ReadOwner | QFile::ExeOwner
                                                         : QFile::ReadOwner));
        }
        DemuxExePath = tool.toStdString();
        const Ttask *t = w.add(w.task("a").Steps(TaskBuilder::Demux).DeleteSource().Source(200000));
        const Ttask *next = w.add(w.task("b").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        QVERIFY(w.run());

        // The box first, naming the command line; then the error, then "Done ".
        QCOMPARE(boxes().size(), std::size_t(1));
        const std::string command = '"' + tool.toStdString() + "\" \"" + t->SourceVobPath + "\" 0xbd \"" +
                                    t->AudioStreamPath + "\" 0x80";
        QCOMPARE(boxes()[0].text, Msg(msg_commandFailed) + command);
        QCOMPARE(boxes()[0].icon, MessageBox::Icon::Warning);
        QCOMPARE(boxes()[0].buttons, MessageBox::Buttons::Ok);
        const QByteArray log = readLog();
        const qsizetype error =
            log.indexOf(QByteArray::fromStdString("ERROR !!!! ==>>> " + command + Msg(msg_commandAborted)));
        QVERIFY(error > 0);
        QVERIFY(log.indexOf("    " + QByteArray::fromStdString(Msg(msg_done)), error) > error);
        QCOMPARE(logErrorEntries(), 1);
        QCOMPARE(w.picture(0), int(TForm1::ImageFailed));
        QCOMPARE(sizeOf(t->SourceVobPath), 200000);
        QCOMPARE(sizeOf(t->VideoStreamPath), -1); // the video run was never started

        QCOMPARE(w.tool.kinds(), QStringList{"remux"});
        QCOMPARE(w.picture(1), int(TForm1::ImageDone));
        QVERIFY(sizeOf(next->RemuxedVobPath) > 0);
        QVERIFY(shownErrors().empty());
        QVERIFY(w.startButton()->isEnabled());
    }

    // A destination of 1 MiB: the audio run nearly fills it, the video run meets a full file
    // system. The size check reports the short video stream and the source stays; the next task,
    // on the same full destination, is refused by the free-space check before any tool runs; the
    // task after it, elsewhere, runs.
    void destinationFillsUp()
    {
        RunWindow w(QUILLFEN_FAKETOOL);
        const TmpfsMount mountPoint("1m");
        if (!mountPoint.mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs for the destination (needs root): ") +
                             mountPoint.why()));

        w.tool.control("audio bytes=1000000\nvideo ratio=0.9\nremux ratio=1.04\n");
        const Ttask *full = w.add(
            w.task("a").Steps(TaskBuilder::Demux).DeleteSource().OutputsIn(mountPoint.path()).Source(600000));
        const Ttask *refused = w.add(
            w.task("b").Steps(TaskBuilder::Demux).DeleteSource().OutputsIn(mountPoint.path()).Source(600000));
        const Ttask *elsewhere =
            w.add(w.task("c").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        QVERIFY(w.run());

        QCOMPARE(w.tool.kinds(), (QStringList{"audio", "video", "remux"}));
        const qint64 video = sizeOf(full->VideoStreamPath);
        QVERIFY2(video >= 0 && video < 540000 * 95 / 100, qPrintable(QString::number(video)));
        QVERIFY(logHas("ERROR !!!! ==>>> " + Msg(msg_fileSizeMismatch)));
        QCOMPARE(sizeOf(full->SourceVobPath), 600000);
        QCOMPARE(w.picture(0), int(TForm1::ImageFailed));

        QVERIFY(logHas("ERROR !!!! ==>>> " + Msg(msg_notEnoughSpace) + refused->VideoStreamPath + "\r\n"));
        QCOMPARE(sizeOf(refused->SourceVobPath), 600000);
        QCOMPARE(sizeOf(refused->AudioStreamPath), -1);
        QCOMPARE(w.picture(1), int(TForm1::ImageFailed));
        QCOMPARE(logErrorEntries(), 2);

        QCOMPARE(w.picture(2), int(TForm1::ImageDone));
        QVERIFY(sizeOf(elsewhere->RemuxedVobPath) > 0);
        QVERIFY(boxes().empty());
        QVERIFY(shownErrors().empty());
        QCOMPARE(visibleViewers(*w.form).size(), 1);
    }
};

QUILLFEN_TEST_MAIN(TestToolFaults)

#include "tst_toolfaults.moc"
