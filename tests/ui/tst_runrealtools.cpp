// A whole task from the main window through the stand-in demultiplexer and the real mplex and
// dvdauthor: the log as the user reads it.
#include "tst_run_fixture.h"

#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "support/core/fixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace RunFixture;

class TestRunRealTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installRecorders();
        FormatSettings().ShortDateFormat = "dd/MM/yyyy";
        FormatSettings().LongTimeFormat = "HH:mm:ss";
        // The program passes the standard to dvdauthor itself.
        qunsetenv("VIDEO_FORMAT");
        if (QStringLiteral(QUILLFEN_MPLEX).isEmpty() || QStringLiteral(QUILLFEN_DVDAUTHOR).isEmpty() ||
            QStringLiteral(QUILLFEN_FFMPEG).isEmpty())
            QSKIP("mplex, dvdauthor and ffmpeg are needed");
    }
    void cleanupTestCase() { QFile::remove(logPath()); }

    void wholeTaskWithEveryStep();
};

void TestRunRealTools::wholeTaskWithEveryStep()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("my video"));
    QVERIFY(QDir().mkpath(folder));
    auto *t = new Ttask;
    t->SourceVobPath = (folder + QStringLiteral("/VTS_01_1.VOB")).toStdString();
    t->VideoStreamPath = (folder + QStringLiteral("/VTS_01_1.m2v")).toStdString();
    t->AudioStreamPath = (folder + QStringLiteral("/VTS_01_1.ac3")).toStdString();
    t->RemuxedVobPath = (folder + QStringLiteral("/VTS_01_1_remux.VOB")).toStdString();
    t->DvdFolderPath = (folder + QStringLiteral("/dvd")).toStdString();
    t->Chapters = "00:00:00,00:00:05";
    t->DeleteSourceVob = t->DeleteStreams = t->DeleteRemuxedVob = true;
    QString error;
    QVERIFY2(Fixture::MakeDvdProgramStream(QString::fromStdString(t->SourceVobPath), true, &error), qPrintable(error));
    const Ttask task = *t;

    TForm1 form;
    DemuxExePath = QUILLFEN_BBDMUX;
    MuxExePath = QUILLFEN_MPLEX;
    AuthorExePath = QUILLFEN_DVDAUTHOR;
    VideoStandard = "PAL";
    form.Tasks->Add(t);
    form.RefreshTaskList();
    form.show();
    clearRecords();
    QTest::mouseClick(button(form, "btn_startTasks"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!form.TasksRunning, 300000);

    const std::string demux = inQuotes(DemuxExePath) + " " + inQuotes(task.SourceVobPath);
    const std::string author = inQuotes(AuthorExePath) + " -o " + inQuotes(task.DvdFolderPath);
    compareLog(Lines()
                   .banner(0)
                   .stepStart(msg_audioDemux, demux + " 0xbd " + inQuotes(task.AudioStreamPath) + " 0x80")
                   .stepEnd(Msg(msg_done))
                   .stepStart(msg_videoDemux, demux + " 0xe0 " + inQuotes(task.VideoStreamPath))
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.SourceVobPath + Msg(msg_deleted))
                   .stepStart(msg_remux, inQuotes(MuxExePath) + " -f 8 -V -o " + inQuotes(task.RemuxedVobPath) + " " +
                                             inQuotes(task.VideoStreamPath) + " " + inQuotes(task.AudioStreamPath))
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.VideoStreamPath + Msg(msg_deleted))
                   .stepEnd(task.AudioStreamPath + Msg(msg_deleted))
                   .stepStart(msg_titleAuthoring, author + " -t -c 00:00:00,00:00:05 -f " + inQuotes(task.RemuxedVobPath))
                   .stepEnd(Msg(msg_done))
                   .stepStart(msg_folderAuthoring, author + " -T")
                   .stepEnd(Msg(msg_done))
                   .stepEnd(task.RemuxedVobPath + Msg(msg_deleted))
                   .end());
    const QDir videoTs(QString::fromStdString(task.DvdFolderPath) + QStringLiteral("/VIDEO_TS"));
    QVERIFY(videoTs.exists(QStringLiteral("VIDEO_TS.IFO")));
    QVERIFY(videoTs.exists(QStringLiteral("VTS_01_1.VOB")));
    QCOMPARE(TForm1::ItemImageIndex(form.RowItem(0)), int(TForm1::ImageDone));
    QCOMPARE(visibleViewers(form).size(), 1);
    QVERIFY(shownErrors().empty());
    QVERIFY(boxes().empty());
}

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestRunRealTools test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runrealtools.moc"
