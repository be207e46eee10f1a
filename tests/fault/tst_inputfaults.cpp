// Inputs that change under the program: a file deleted after the task editor's OK (or by an
// earlier task of the same run) is reported and ends its task without deleting anything else;
// a source and an output held open and locked by another process are measured as they are.
#include "engine/language.h"
#include "engine/task.h"
#include "support/core/files.h"
#include "support/core/taskbuilder.h"
#include "support/gui/expectedlog.h"
#include "support/gui/modal.h"
#include "support/gui/recorders.h"
#include "support/gui/runwindow.h"
#include "support/gui/testmain.h"
#include "ui/gauge.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Recorders;

namespace {

constexpr int kWait = RunWindow::kWait;

// Another process that holds a file open for writing with a write lock (fcntl) and an exclusive
// flock on it until it is released or destroyed.
class Holder
{
public:
    explicit Holder(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            // Only async-signal-safe calls from here on.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock lock = {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const bool held =
                fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            const char answer = held ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1)
                ::_exit(1);
            char c;
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        releaseFd = release[1];
        char answer = 'n';
        held = pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~Holder() { release(); }
    void release()
    {
        if (releaseFd >= 0)
            ::close(releaseFd);
        releaseFd = -1;
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool held = false;

private:
    pid_t pid = -1;
    int releaseFd = -1;
};

} // namespace

class TestInputFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { install(recordBoxAnswerOk); }

    // A task made in the editor, whose source is deleted after OK.
    void sourceDeletedAfterTheEditorsOk()
    {
        RunWindow w(QUILLFEN_FAKETOOL);
        const QString source = w.path("in/a.VOB");
        QVERIFY(QDir().mkpath(w.path("in")));
        writeFile(source, QByteArray(200000, 'v'));
        {
            ModalDriver modal;
            modal.expect<QFileDialog>(Answer::chooseFile(source));
            modal.expectMatching([](QWidget *widget) { return widget->inherits("TFormTaskManager"); },
                                 Answer::click("btnOK"), "the task editor");
            QTest::mouseClick(w.form->findChild<QPushButton *>("btn_addVob"), Qt::LeftButton);
            QVERIFY2(modal.waitAllAnswered(), qPrintable(modal.unexpectedSummary()));
            QVERIFY2(modal.unexpected().isEmpty(), qPrintable(modal.unexpectedSummary()));
        }
        QCOMPARE(w.form->Tasks->Count(), 1);
        const Ttask task = *w.form->Tasks->Items[0];
        QCOMPARE(task.SourceVobPath, source.toStdString());
        w.add(w.task("next").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        boxes().clear();
        QVERIFY(QFile::remove(source));
        QVERIFY(w.run());

        QVERIFY(readLog().contains(QByteArray::fromStdString("ERROR !!!! ==>>> " + task.SourceVobPath +
                                                             Msg(msg_fileDoesntExist) + "\r\n")));
        QCOMPARE(logErrorEntries(), 1);
        QCOMPARE(w.tool.kinds(), QStringList{"remux"});
        QCOMPARE(w.picture(0), int(TForm1::ImageFailed));
        QCOMPARE(w.picture(1), int(TForm1::ImageDone));
        QVERIFY(boxes().empty());
        QVERIFY(shownErrors().empty());
    }

    // Inputs missing when the run reaches them; task 1 stands for the next task.
    void inputMissingAtItsStep_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("video stream of a remux") << "video";
        QTest::newRow("audio stream of a remux") << "audio";
        QTest::newRow("source deleted by an earlier task") << "shared source";
    }
    void inputMissingAtItsStep()
    {
        QFETCH(QString, missing);
        RunWindow w(QUILLFEN_FAKETOOL);
        std::string gone;
        std::string kept; // an input of the failed task that its step would have deleted
        int failedRow = 0;
        QStringList runs{"remux"};
        if (missing == "shared source") {
            const Ttask *first = w.add(w.task("a").Steps(TaskBuilder::Demux).DeleteSource().Source(200000));
            auto *again = new Ttask(*first);
            again->VideoStreamPath = w.path("again.m2v").toStdString();
            again->AudioStreamPath = w.path("again.ac3").toStdString();
            w.add(again);
            gone = first->SourceVobPath;
            failedRow = 1;
            runs = QStringList{"audio", "video", "remux"};
        } else {
            const Ttask *t =
                w.add(w.task("a").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
            gone = missing == "video" ? t->VideoStreamPath : t->AudioStreamPath;
            kept = missing == "video" ? t->AudioStreamPath : t->VideoStreamPath;
            QVERIFY(QFile::remove(QString::fromStdString(gone)));
        }
        w.add(w.task("b").Steps(TaskBuilder::Remux).DeleteStreams().Streams(90000, 6500));
        QVERIFY(w.run());

        QVERIFY(readLog().contains(
            QByteArray::fromStdString("ERROR !!!! ==>>> " + gone + Msg(msg_fileDoesntExist))));
        QCOMPARE(logErrorEntries(), 1);
        QCOMPARE(w.tool.kinds(), runs);
        if (!kept.empty())
            QVERIFY(sizeOf(kept) > 0);
        QCOMPARE(w.picture(failedRow), int(TForm1::ImageFailed));
        QCOMPARE(w.picture(failedRow + 1), int(TForm1::ImageDone));
        QVERIFY(boxes().empty());
        QVERIFY(shownErrors().empty());
    }

    // Another process holds the source, and later the audio stream, open and locked while the
    // free-space check, the progress thread and the size checks measure them.
    void filesHeldOpenByAnotherProcess()
    {
        RunWindow w(QUILLFEN_FAKETOOL);
        const std::string go = w.path("go").toStdString();
        w.tool.control("audio ratio=0.065 hold=" + go + "\nvideo ratio=0.9\n");
        const Ttask *t = w.add(w.task("a").Steps(TaskBuilder::Demux).Source(400000));
        Holder source(QString::fromStdString(t->SourceVobPath));
        QVERIFY(source.held);
        QTest::mouseClick(w.startButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString::fromStdString(t->AudioStreamPath)), kWait);
        Holder audio(QString::fromStdString(t->AudioStreamPath));
        QVERIFY(audio.held);
        // The audio stream has its expected size: the progress measure gets there.
        const TGauge *gauge = w.form->findChild<TGauge *>("ProgressBar1");
        QTRY_COMPARE_WITH_TIMEOUT(gauge->Progress(), 100, kWait);
        w.release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.form->TasksRunning, kWait);

        QCOMPARE(w.tool.kinds(), (QStringList{"audio", "video"}));
        QCOMPARE(logErrorEntries(), 0);
        QCOMPARE(w.picture(0), int(TForm1::ImageDone));
        QCOMPARE(sizeOf(t->SourceVobPath), 400000);
        QCOMPARE(sizeOf(t->AudioStreamPath), qint64(400000 * 0.065));
        QCOMPARE(sizeOf(t->VideoStreamPath), qint64(400000 * 0.9));
        QVERIFY(boxes().empty());
        QVERIFY(shownErrors().empty());
    }
};

QUILLFEN_TEST_MAIN(TestInputFaults)

#include "tst_inputfaults.moc"
