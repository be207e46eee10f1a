/*
 * Checks the text built for a task's tip, in two layers: WrapChapterList, which breaks a
 * comma-separated list into lines joined by CR LF, and TaskTipText, which lists a task's files and
 * steps and includes the wrapped chapters. Table-driven tests take their rows from the slot with
 * the same name plus _data, fetch the columns by name and compare whole strings, so line order,
 * blank lines and the missing final line break all count. A fuzz test covers wrapping beyond the
 * table, and the last two tests set task fields directly where the others use the builder.
 */
#include "engine/language.h"
#include "engine/task.h"
#include "support/core/taskbuilder.h"
#include "ui/taskTip.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <string>

namespace {

// Times of eight characters, "00:00:01,00:00:02,...".
QByteArray Times(int count)
{
    // The list has 9 * count - 1 characters: 44 for five times, 53 for six, 62 for seven. The
    // wrapping rows rely on these lengths. Padding to two digits keeps the items equally long only
    // up to a count of 99.
    QByteArrayList times;
    for (int i = 1; i <= count; ++i)
        times << QByteArray("00:00:") + QByteArray::number(i).rightJustified(2, '0');
    return times.join(',');
}

QByteArray Wrap(const QByteArray &text)
{
    return QByteArray::fromStdString(WrapChapterList(text.toStdString()));
}

QString Joined(const QStringList &lines)
{
    // The separator goes between lines only, so an expected tip has no line break at its end, and
    // an empty first element makes the text start with one.
    return lines.join(QStringLiteral("\r\n"));
}

// A task with a file for each path field: /t.vob, /t.m2v, /t.ac3, /t_remux.vob and /t_dvd, the
// paths the expected tips name.
TaskBuilder withPaths()
{
    return TaskBuilder(QStringLiteral("/"), QStringLiteral("t"));
}

} // namespace

class TestMainTip : public QObject
{
    Q_OBJECT
private slots:
    void wrap_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("empty") << QByteArray() << QByteArrayList{""};
        QTest::newRow("five times") << Times(5) << QByteArrayList{Times(5)};
        // The comma after the fifth time is character 45, the last place where a comma can still
        // end a line early, so the first line keeps five times and its comma.
        QTest::newRow("six times") << Times(6) << QByteArrayList{Times(5) + ",", "00:00:06"};
        QTest::newRow("seven times") << Times(7) << QByteArrayList{Times(5) + ",", "00:00:06,00:00:07"};
        // The limit is counted afresh from the start of each line: the 107 characters split into
        // 45, 45 and 17.
        QTest::newRow("twelve times")
            << Times(12)
            << QByteArrayList{Times(5) + ",", "00:00:06,00:00:07,00:00:08,00:00:09,00:00:10,",
                              "00:00:11,00:00:12"};
        // 46 characters: a cut comes on the last character and breaks nothing.
        QTest::newRow("46, comma early") << QByteArray("a,") + QByteArray(44, 'b')
                                         << QByteArrayList{QByteArray("a,") + QByteArray(44, 'b')};
        QTest::newRow("46, comma at 45")
            << QByteArray(44, 'a') + ",b" << QByteArrayList{QByteArray(44, 'a') + ",b"};
        // 47 characters with a comma among characters 2 to 45: one cut after the last of them.
        QTest::newRow("47, commas at 10 and 30")
            << QByteArray(9, 'a') + "," + QByteArray(19, 'b') + "," + QByteArray(17, 'c')
            << QByteArrayList{QByteArray(9, 'a') + "," + QByteArray(19, 'b') + ",", QByteArray(17, 'c')};
        QTest::newRow("47, comma at 45")
            << QByteArray(44, 'a') + ",bc" << QByteArrayList{QByteArray(44, 'a') + ",", "bc"};
        // The last two characters: a cut while scanning the next-to-last character breaks nothing.
        QTest::newRow("cut on the next-to-last character")
            << QByteArray(46, 'a') + ",b" << QByteArrayList{QByteArray(46, 'a') + ",b"};
        QTest::newRow("cut on the last character")
            << QByteArray(47, 'a') + "," << QByteArrayList{QByteArray(47, 'a') + ","};
        // One character more than the next-to-last case above: the comma is character 47 of 49,
        // and with two characters left behind it the break is made.
        QTest::newRow("cut leaving two characters")
            << QByteArray(46, 'a') + ",bc" << QByteArrayList{QByteArray(46, 'a') + ",", "bc"};
        QTest::newRow("no comma") << QByteArray(100, 'x') << QByteArrayList{QByteArray(100, 'x')};
        // A comma as the line's own first character does not end it.
        QTest::newRow("leading comma")
            << QByteArray(",") + QByteArray(60, 'x') << QByteArrayList{QByteArray(",") + QByteArray(60, 'x')};
        // With no comma among the first 45 characters the line can't be cut at the limit, so it
        // ends at the comma in position 51. The remaining five characters then fit on one line,
        // although they contain a comma.
        QTest::newRow("runs on to its next comma")
            << QByteArray(50, 'a') + ",bb,cc" << QByteArrayList{QByteArray(50, 'a') + ",", "bb,cc"};
        // Quotes suspend cutting until they close.
        QTest::newRow("double quotes") << QByteArray("\"") + Times(6) + "\"" + ",xy"
                                       << QByteArrayList{QByteArray("\"") + Times(6) + "\",", "xy"};
        // All the commas lie inside the quotes, so the 55 characters stay on one line.
        QTest::newRow("single quotes")
            << QByteArray("'") + Times(6) + "'" << QByteArrayList{QByteArray("'") + Times(6) + "'"};
        // The apostrophe inside double quotes neither closes them nor opens a quotation of its
        // own; otherwise the comma at position 57 would not end the line.
        QTest::newRow("other quote inside")
            << QByteArray("\"a'b,") + QByteArray(50, 'c') + "\",d,ee"
            << QByteArrayList{QByteArray("\"a'b,") + QByteArray(50, 'c') + "\",", "d,ee"};
        // The comma at position 11 stays the place to cut while the quotation runs past the limit.
        // Once it closes, the line is cut there and not at the quoted comma in position 53,
        // leaving a second line of exactly 45 characters.
        QTest::newRow("comma before quote kept")
            << QByteArray(10, 'a') + ",\"" + QByteArray(40, 'b') + ",\"zz"
            << QByteArrayList{QByteArray(10, 'a') + ",", "\"" + QByteArray(40, 'b') + ",\"zz"};
    }
    void wrap()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, lines);
        QCOMPARE(Wrap(text), lines.join("\r\n"));
    }

    // Properties that hold for any text: only CR LF pairs are added, each line but the last ends
    // with a comma, and a line longer than 45 has no comma that could have ended it sooner.
    void wrapFuzz()
    {
        // The fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator random(20261221);
        // The comma is listed twice to make it twice as likely as the other characters. CR and LF
        // must stay out, because the check below removes every CR LF pair and expects the input
        // back.
        const char alphabet[] = "0:,,ab'\"";
        for (int round = 0; round < 5000; ++round) {
            QByteArray text;
            const int length = random.bounded(160);
            // The array's size includes its terminating zero; subtracting one keeps that out of
            // the texts.
            for (int i = 0; i < length; ++i)
                text += alphabet[random.bounded(int(sizeof alphabet - 1))];
            const QByteArray wrapped = Wrap(text);
            QByteArray unwrapped = wrapped;
            unwrapped.replace("\r\n", "");
            QCOMPARE(unwrapped, text);
            const QByteArrayList lines = wrapped.split('\n');
            // The last line is left out because it needs no closing comma and may exceed 45
            // characters when a cut would come too near the end.
            for (int i = 0; i + 1 < lines.size(); ++i) {
                const QByteArray line = lines[i].chopped(1); // without its CR
                QVERIFY2(line.endsWith(','), text.constData());
                // Lines with a quote are passed over, since a quoted comma may rightly remain in
                // them. The search covers characters 2 to 45, as a leading comma does not end a
                // line.
                if (line.size() > 45 && !line.contains('\'') && !line.contains('"'))
                    QVERIFY2(line.mid(1, 44).indexOf(',') < 0, text.constData());
            }
        }
    }

    void tip_data()
    {
        QTest::addColumn<bool>("demux");
        QTest::addColumn<bool>("remux");
        QTest::addColumn<bool>("author");
        QTest::addColumn<bool>("deletes"); // all three delete switches
        QTest::addColumn<QStringList>("lines");

        // Headings are looked up rather than spelled out, so the expected tips follow the wording
        // of the messages. The three leading spaces are part of the expected line.
        const QString demuxed = "   " + QString::fromStdString(Msg(msg_demuxedTo));
        const QString remuxed = "   " + QString::fromStdString(Msg(msg_remuxedTo));
        const QString authored = "   " + QString::fromStdString(Msg(msg_reauthoredInto));
        const QString chapters = "   " + QString::fromStdString(Msg(msg_withChapters));
        const QString note = QString::fromStdString(Msg(msg_tmpMeaning));
        // The output folder has no "(tmp)" mark even when all delete switches are on. The note
        // ends every tip with the author step, deleting or not, and is absent from the others.
        const QStringList authorTail{authored, "/t_dvd", chapters, "00:00:01,00:00:02", "", "", note};
        // Seven step combinations run with and without deletion, giving 14 rows; the tag keeps
        // their names distinct. The eighth, with no step at all, is tested in noStepNoTip.
        for (bool del : {false, true}) {
            const QString t = del ? " (tmp)" : "";
            const QString tag = del ? ", deleting" : "";
            QTest::newRow(qPrintable("all steps" + tag))
                << true << true << true << del
                << (QStringList{"/t.vob" + t, demuxed, "/t.m2v" + t, "/t.ac3" + t, remuxed,
                                "/t_remux.vob" + t} +
                    authorTail);
            QTest::newRow(qPrintable("demux only" + tag))
                << true << false << false << del
                << QStringList{"/t.vob" + t, demuxed, "/t.m2v" + t, "/t.ac3" + t};
            QTest::newRow(qPrintable("demux and remux" + tag))
                << true << true << false << del << QStringList{"/t.vob" + t, demuxed, "/t.m2v" + t,
                                                               "/t.ac3" + t, remuxed, "/t_remux.vob" + t};
            // Without the remux step its heading disappears, but the remuxed file is still listed
            // because the author step reads it.
            QTest::newRow(qPrintable("demux and author" + tag))
                << true << false << true << del
                << (QStringList{"/t.vob" + t, demuxed, "/t.m2v" + t, "/t.ac3" + t, "/t_remux.vob" + t} +
                    authorTail);
            // Without the demux step the first line is empty instead of naming the source, and the
            // streams follow it directly.
            QTest::newRow(qPrintable("remux only" + tag))
                << false << true << false << del
                << QStringList{"", "/t.m2v" + t, "/t.ac3" + t, remuxed, "/t_remux.vob" + t};
            QTest::newRow(qPrintable("remux and author" + tag))
                << false << true << true << del
                << (QStringList{"", "/t.m2v" + t, "/t.ac3" + t, remuxed, "/t_remux.vob" + t} + authorTail);
            QTest::newRow(qPrintable("author only" + tag))
                << false << false << true << del << (QStringList{"", "/t_remux.vob" + t} + authorTail);
        }
    }
    void tip()
    {
        QFETCH(bool, demux);
        QFETCH(bool, remux);
        QFETCH(bool, author);
        QFETCH(bool, deletes);
        QFETCH(QStringList, lines);
        const Ttask task = withPaths()
                               .Chapters("00:00:01,00:00:02")
                               .Steps(demux, remux, author)
                               .DeleteSource(deletes)
                               .DeleteStreams(deletes)
                               .DeleteRemuxed(deletes)
                               .Make();
        QCOMPARE(QString::fromStdString(TaskTipText(task)), Joined(lines));
    }

    // Each delete switch marks only its own files.
    void tipDeleteSwitches_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("source") << 0 << QStringList{"/t.vob"};
        QTest::newRow("streams") << 1 << QStringList{"/t.m2v", "/t.ac3"};
        QTest::newRow("remuxed") << 2 << QStringList{"/t_remux.vob"};
    }
    void tipDeleteSwitches()
    {
        QFETCH(int, which);
        QFETCH(QStringList, marked);
        // Steps is not called, so this test relies on the builder's default steps listing all the
        // files. Exactly one switch is on in each row.
        const Ttask task =
            withPaths().DeleteSource(which == 0).DeleteStreams(which == 1).DeleteRemuxed(which == 2).Make();
        const QStringList lines = QString::fromStdString(TaskTipText(task)).split("\r\n");
        QStringList tmp;
        // A file line here starts with a slash, so a line opening with a parenthesis is no file.
        // Chopping six characters removes " (tmp)" and leaves the path to compare.
        for (const QString &line : lines)
            if (line.endsWith(" (tmp)") && !line.startsWith('('))
                tmp << line.chopped(6);
        QCOMPARE(tmp, marked);
        // An empty chapter list gives an empty line under its heading.
        const int heading = lines.indexOf("   " + QString::fromStdString(Msg(msg_withChapters)));
        // A missing heading gives -1, which would make the next check read the first line of the
        // tip instead.
        QVERIFY(heading > 0);
        QCOMPARE(lines.at(heading + 1), QString());
    }

    // With no step chosen the tip is empty, even though a source path is set and its delete switch
    // is on.
    void noStepNoTip()
    {
        Ttask task;
        task.SourceVobPath = "/s.VOB";
        task.DoDemux = task.DoRemux = task.DoAuthor = false;
        task.DeleteSourceVob = true;
        QCOMPARE(TaskTipText(task), std::string());
    }

    void tipWrapsTheChapters()
    {
        Ttask task;
        // DoAuthor keeps its default, which must be on for the tip to contain chapters.
        task.DoDemux = task.DoRemux = false;
        task.Chapters = Times(7).toStdString();
        const QStringList lines = QString::fromStdString(TaskTipText(task)).split("\r\n");
        // In an author-only tip, indexes 0 to 4 hold the empty line, the remuxed path, the author
        // heading, the folder and the chapter heading, so the wrapped chapters are at 5 and 6.
        // Unset paths still take up their lines. The parentheses around the list keep the macro
        // from splitting it at its commas.
        QCOMPARE(lines.mid(5, 2), (QStringList{QString(Times(5)) + ",", "00:00:06,00:00:07"}));
    }
};

// The generated main creates no application object, so code tested here must not depend on one.
QTEST_APPLESS_MAIN(TestMainTip)
#include "tst_mainTip.moc"
