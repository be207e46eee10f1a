/*
 * Checks the text form of a task list: a count line, then a block of 21 lines for each task,
 * written through ProjectFile::Save and Text and read through Load and Read. The helpers build
 * such files by hand, and describe() flattens tasks into byte strings, so one QCOMPARE covers the
 * number of tasks, their order and their contents. makeTask() goes the other way and turns such a
 * string into a task. The failure tests look at the error text and also at what remains
 * afterwards: the tasks read before the fault, or the earlier file byte for byte.
 */
#include "engine/task.h"
#include "platform/errors.h"
#include "support/core/files.h"
#include "support/core/memory.h"
#include "ui/projectFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

// A task as one line of bytes: the six fields joined by "|", then the six switches as 0/1.
QByteArray describe(const Ttask &t)
{
    QByteArray d;
    // A '|' follows each field, the last one too, so a task with nothing set gives "||||||000000".
    // A '|' inside a field is not escaped: such a string can be compared, but makeTask() would
    // split it in the wrong place.
    for (const std::string *f : {&t.SourceVobPath, &t.VideoStreamPath, &t.AudioStreamPath, &t.RemuxedVobPath,
                                 &t.DvdFolderPath, &t.Chapters})
        d += QByteArray::fromStdString(*f) + '|';
    // This order is also that of the switch lines in a block and of the digits makeTask() takes.
    // For example, 101010 means DoDemux, DoAuthor and DeleteStreams are on.
    for (bool on : {t.DoDemux, t.DoRemux, t.DoAuthor, t.DeleteSourceVob, t.DeleteStreams, t.DeleteRemuxedVob})
        d += on ? '1' : '0';
    return d;
}

using Tasks = QList<QByteArray>;

Tasks describe(const TAllTask &tasks)
{
    Tasks out;
    for (const auto &t : tasks.Items)
        out << describe(*t);
    return out;
}

const QByteArray separator(36, '_');

// A block of 21 lines, CR LF ends.
QByteArray block(const QList<QByteArray> &texts, const QList<QByteArray> &switches,
                 const QByteArray &sep = separator)
{
    // Separator, six texts, six switches and eight reserved lines make 1 + 6 + 6 + 8 = 21. The cut
    // and shifted files below depend on this count.
    QByteArray b = sep + "\r\n";
    for (const QByteArray &t : texts)
        b += t + "\r\n";
    for (const QByteArray &s : switches)
        b += s + "\r\n";
    for (int i = 0; i < 8; ++i)
        b += "\r\n";
    return b;
}

// The texts differ from one another and the switches alternate, so a line read into the wrong
// field shows in the comparison. plainDescription() states the same task in describe()'s form; the
// two must change together.
QByteArray plainBlock(const QByteArray &name)
{
    return block({name + ".VOB", name + ".m2v", name + ".ac3", name + "r.VOB", name + "dvd", "00:00:00"},
                 {"True", "False", "True", "False", "True", "False"});
}

// For "a" this gives a.VOB|a.m2v|a.ac3|ar.VOB|advd|00:00:00|101010.
QByteArray plainDescription(const QByteArray &name)
{
    return name + ".VOB|" + name + ".m2v|" + name + ".ac3|" + name + "r.VOB|" + name + "dvd|00:00:00|101010";
}

// Reverses describe(). The string must split into seven parts, the last with six digits, since
// at() does not tolerate an index out of range. The task comes from a plain new, and the tests
// here hand it to TAllTask::Add.
Ttask *makeTask(const QByteArray &description)
{
    const QList<QByteArray> parts = description.split('|');
    auto *t = new Ttask;
    std::string *fields[] = {&t->SourceVobPath,  &t->VideoStreamPath, &t->AudioStreamPath,
                             &t->RemuxedVobPath, &t->DvdFolderPath,   &t->Chapters};
    for (int i = 0; i < 6; ++i)
        *fields[i] = parts.at(i).toStdString();
    bool *switches[] = {&t->DoDemux,         &t->DoRemux,       &t->DoAuthor,
                        &t->DeleteSourceVob, &t->DeleteStreams, &t->DeleteRemuxedVob};
    for (int i = 0; i < 6; ++i)
        *switches[i] = parts.at(6).at(i) == '1';
    return t;
}

// Errors thrown by Read pass through to the calling test, which several tests rely on. A failed
// QVERIFY leaves only this helper: the caller goes on with its list unread.
void readBytes(TAllTask &tasks, const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    ProjectFile::Read(tasks, buffer, "test.qfp");
}

// Serves the first bytes of its data, then fails every read, as a disk with a bad sector does.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(QByteArray served) : served(std::move(served)) {}
    // A sequential device cannot seek, so the reader has to take the bytes in order and meets the
    // fault where the served data ends.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The result -1 reports an error, where 0 would only mean that no data came. The error
        // string set here is the text the read error test looks for in the exception.
        if (pos >= served.size()) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        // With 43 bytes served and requests for 16, the calls return 16, 16 and 11, and the next
        // one fails. With no bytes served, the very first call fails.
        const qint64 n = std::min<qint64>(maxSize, served.size() - pos);
        memcpy(data, served.constData() + pos, size_t(n));
        pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray served;
    // Hides QIODevice::pos() inside this class: readData() counts with this member, not with the
    // position the base class keeps.
    qint64 pos = 0;
};

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data supplies
// the rows for the slot named without it, and init() and cleanup() run around each row.
class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder for each row lets the tests that list its contents expect exactly one file.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }
    // Destroying the QTemporaryDir also deletes the folder with whatever the test left in it.
    void cleanup() { dir.reset(); }

    void writesTheExactLayout();
    void emptyListIsASingleLine();
    void roundTripKeepsEveryField_data();
    void roundTripKeepsEveryField();
    void readingRules_data();
    void readingRules();
    void lineOneNotAWholeNumber_data();
    void lineOneNotAWholeNumber();
    void hugeCountStaysBounded_data();
    void hugeCountStaysBounded();
    void readErrorKeepsTheTasksReadBefore_data();
    void readErrorKeepsTheTasksReadBefore();
    void outOfMemoryKeepsTheTasksReadBefore();
    void unopenableFile_data();
    void unopenableFile();
    void saveReplacesAnEarlierFileWhole();
    void failedSaveLeavesTheEarlierFile_data();
    void failedSaveLeavesTheEarlierFile();
    void saveIntoAMissingFolder();
    void saveRefusesLineBreaks_data();
    void saveRefusesLineBreaks();

private:
    std::unique_ptr<QTemporaryDir> dir;
};

void TestProjectFile::writesTheExactLayout()
{
    TAllTask tasks;
    tasks.Add(makeTask(QByteArray("/v/a.VOB|/v/a.m2v|/v/a.ac3|/v/ra.VOB|/v/dvd|00:00:00,00:05:00|111001")));
    // Splits into three empty texts, /v/only.VOB, /v/dvd2, an empty text and the digits, so empty
    // fields at the start and at the end are both covered.
    tasks.Add(makeTask(QByteArray("|||/v/only.VOB|/v/dvd2||001000")));
    const QByteArray expected =
        "2\r\n" +
        block({"/v/a.VOB", "/v/a.m2v", "/v/a.ac3", "/v/ra.VOB", "/v/dvd", "00:00:00,00:05:00"},
              {"True", "True", "True", "False", "False", "True"}) +
        block({"", "", "", "/v/only.VOB", "/v/dvd2", ""},
              {"False", "False", "True", "False", "False", "False"});
    QCOMPARE(QByteArray::fromStdString(ProjectFile::Text(tasks)), expected);
    // Checks the expected text itself: one count line and two blocks of 21 give 43 line ends.
    // Without this, a wrong block() could go unnoticed.
    QCOMPARE(expected.count("\r\n"), 1 + 21 * 2);

    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    ProjectFile::Save(tasks, path.toStdString());
    // The bytes on disk must equal the text, so no line end may be translated on the way out.
    QCOMPARE(readFile(path), expected);
}

void TestProjectFile::emptyListIsASingleLine()
{
    const QString path = dir->filePath(QStringLiteral("empty.qfp"));
    ProjectFile::Save(TAllTask(), path.toStdString());
    QCOMPARE(readFile(path), QByteArray("0\r\n"));
    TAllTask tasks;
    ProjectFile::Load(tasks, path.toStdString());
    QCOMPARE(tasks.Count(), 0);
}

void TestProjectFile::roundTripKeepsEveryField_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("paths") << QStringList{"/video/VTS_01_1.VOB", "/video/VTS_01_1.m2v",
                                          "/video/VTS_01_1.ac3", "/video/remuxedVTS_01_1.VOB",
                                          "/video/dvd",          "00:00:00,00:05:00"};
    // An empty text still takes up its line in the file; leaving the line out would move the later
    // fields up.
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""};
    QTest::newRow("some empty") << QStringList{"", "/a.m2v", "", "/r.VOB", "", "00:01:00"};
    QTest::newRow("non-ASCII") << QStringList{"/vidéo/Été – 1.VOB", "/видео/a.m2v", "/映画/a.ac3",
                                              "/ß/r.VOB",           "/dvd ♫",       "00:00:00"};
    // Blanks at either end must survive, and a text that looks like a switch or like the separator
    // must be taken by its position alone. A '|' cannot be used in these rows, because makeTask()
    // splits on it.
    QTest::newRow("blanks, commas, quotes, True") << QStringList{
        "  lead", "trail  ", "a,b", "\"q\" 'r'", "True", "____________________________________"};
}

// Every combination of the six switches, each with the row's texts.
void TestProjectFile::roundTripKeepsEveryField()
{
    QFETCH(QStringList, texts);
    TAllTask tasks;
    Tasks expected;
    // Bit 0 is the first switch, so bits = 5 gives "101000". All 64 tasks go into one file, which
    // also tests that each block starts where the one before it ends.
    for (int bits = 0; bits < 64; ++bits) {
        QByteArray switches;
        for (int i = 0; i < 6; ++i)
            switches += (bits >> i) & 1 ? '1' : '0';
        // join() puts no '|' after the last text, so it is added here to match the form describe()
        // gives.
        const QByteArray d = texts.join(QLatin1Char('|')).toUtf8() + '|' + switches;
        tasks.Add(makeTask(d));
        expected << d;
    }
    const QString path = dir->filePath(QStringLiteral("round.qfp"));
    ProjectFile::Save(tasks, path.toStdString());
    TAllTask loaded;
    ProjectFile::Load(loaded, path.toStdString());
    QCOMPARE(describe(loaded), expected);
}

void TestProjectFile::readingRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Tasks>("tasks");

    const QByteArray empty = "||||||000000";
    QTest::newRow("0") << QByteArray("0\r\n") << Tasks{};
    QTest::newRow("0 with a block after it") << QByteArray("0\r\n" + plainBlock("a")) << Tasks{};
    // A negative count is read as no tasks and is not an error, even with a block after it.
    QTest::newRow("negative") << QByteArray("-3\r\n" + plainBlock("a")) << Tasks{};
    QTest::newRow("one block") << QByteArray("1\r\n" + plainBlock("a")) << Tasks{plainDescription("a")};
    QTest::newRow("blocks after the N-th are not read")
        << QByteArray("1\r\n" + plainBlock("a") + plainBlock("b")) << Tasks{plainDescription("a")};
    // The count decides how many tasks there are. Lines past the end of the file read as empty,
    // which leaves the texts blank and the switches off.
    QTest::newRow("fewer blocks than N give empty tasks")
        << QByteArray("3\r\n" + plainBlock("a")) << Tasks{plainDescription("a"), empty, empty};
    QTest::newRow("count only") << QByteArray("2\r\n") << Tasks{empty, empty};
    QTest::newRow("count without line end") << QByteArray("1") << Tasks{empty};
    // The file ends inside the block, after the second text and without a line end: what is there
    // is kept and the other fields stay empty.
    QTest::newRow("block cut short") << QByteArray("1\r\n" + separator + "\r\n/a.VOB\r\n/a.m2v")
                                     << Tasks{"/a.VOB|/a.m2v|||||000000"};
    QTest::newRow("LF line ends") << QByteArray("2\n" + plainBlock("a").replace("\r\n", "\n") +
                                                plainBlock("b").replace("\r\n", "\n"))
                                  << Tasks{plainDescription("a"), plainDescription("b")};
    QTest::newRow("mixed line ends") << QByteArray("1\n" + plainBlock("a").replace("ac3\r\n", "ac3\n"))
                                     << Tasks{plainDescription("a")};
    // chopped(2) removes the CR LF of the last reserved line, so the block has only 20 ended
    // lines.
    QTest::newRow("no line end after the last line")
        << QByteArray("1\r\n" + plainBlock("a").chopped(2)) << Tasks{plainDescription("a")};
    // The first five spellings differ from True in case, in blanks or altogether. Only the sixth
    // matches, hence 000001.
    QTest::newRow("only exactly True is on")
        << QByteArray("1\r\n" +
                      block({"s", "v", "a", "r", "d", "c"}, {"true", "TRUE", "1", "True ", " True", "True"}))
        << Tasks{"s|v|a|r|d|c|000001"};
    // An empty switch line has to turn its switch off, whatever value a new Ttask starts with.
    QTest::newRow("every switch from the file, none from a new task")
        << QByteArray("1\r\n" + block({"", "", "", "", "", ""}, {"", "", "", "", "", ""})) << Tasks{empty};
    QTest::newRow("any separator text")
        << QByteArray("1\r\n" + block({"s", "v", "a", "r", "d", "c"},
                                      {"True", "True", "True", "True", "True", "True"},
                                      "not a separator at all"))
        << Tasks{"s|v|a|r|d|c|111111"};
    // Nine line ends follow the last switch: its own and those of the eight reserved lines. The
    // replacement matches three times and leaves the reserved lines as x, True, empty, x, True,
    // empty, x, True, so the block keeps its length.
    QTest::newRow("reserved lines are not looked at")
        << QByteArray("1\r\n" + plainBlock("a").replace("\r\n\r\n\r\n", "\r\nx\r\nTrue\r\n"))
        << Tasks{plainDescription("a")};
    // The audio line is missing: every later line moves up one field, and the first line of
    // the next block closes this one.
    QTest::newRow("a missing line shifts what follows")
        << QByteArray("2\r\n" + plainBlock("a").replace("a.ac3\r\n", "") + plainBlock("b"))
        << Tasks{"a.VOB|a.m2v|ar.VOB|advd|00:00:00|True|010100",
                 "b.m2v|b.ac3|br.VOB|bdvd|00:00:00|True|010100"};
    // A lone E9 byte is not valid UTF-8, so decoding and encoding the text again would change it.
    // The '|' inside "a|b" appears as one more '|' in the expected string.
    QTest::newRow("texts kept byte for byte")
        << QByteArray("1\r\n" + block({"/\xE9t\xE9.VOB", "/\xC3\xA9.m2v", "  a  ", "x\ty", "a|b", "00:00:00"},
                                      {"True", "True", "True", "True", "True", "True"}))
        << Tasks{"/\xE9t\xE9.VOB|/\xC3\xA9.m2v|  a  |x\ty|a|b|00:00:00|111111"};
    // Blanks are accepted before the number but not after it: lineOneNotAWholeNumber has a row
    // where "1 " is refused.
    QTest::newRow("leading blanks and a sign on line 1")
        << QByteArray(" +1\r\n" + plainBlock("a")) << Tasks{plainDescription("a")};
}

void TestProjectFile::readingRules()
{
    QFETCH(QByteArray, file);
    QFETCH(Tasks, tasks);
    TAllTask list;
    readBytes(list, file);
    QCOMPARE(describe(list), tasks);

    // The same through a file on disk.
    const QString path = dir->filePath(QStringLiteral("rules.qfp"));
    writeFile(path, file);
    TAllTask loaded;
    ProjectFile::Load(loaded, path.toStdString());
    QCOMPARE(describe(loaded), tasks);
}

void TestProjectFile::lineOneNotAWholeNumber_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("empty line") << QByteArray("\r\n1\r\n") << QString();
    QTest::newRow("text") << QByteArray("two\r\n" + plainBlock("a")) << QStringLiteral("two");
    QTest::newRow("decimal") << QByteArray("1.5\r\n") << QStringLiteral("1.5");
    // The blank must show up in the message too, which quotes the line as '1 '.
    QTest::newRow("trailing blank") << QByteArray("1 \r\n" + plainBlock("a")) << QStringLiteral("1 ");
    QTest::newRow("sign only") << QByteArray("-\r\n") << QStringLiteral("-");
    QTest::newRow("hexadecimal") << QByteArray("0x10\r\n") << QStringLiteral("0x10");
    // Larger than 2147483647, the largest 32-bit int, so the digits alone do not make it a valid
    // count.
    QTest::newRow("beyond a whole number") << QByteArray("99999999999\r\n") << QStringLiteral("99999999999");
    QTest::newRow("a separator first") << QByteArray(plainBlock("a")) << QString::fromLatin1(separator);
}

void TestProjectFile::lineOneNotAWholeNumber()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, line);
    TAllTask tasks;
    try {
        readBytes(tasks, file);
        // QFAIL records the failure and returns from the test; it is reached only if the read
        // raised nothing.
        QFAIL("no conversion error");
    } catch (const EConvertError &error) {
        // The quotes are part of the search, so a message with a trimmed or shortened line does
        // not pass. For an empty first line it must contain ''.
        QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1Char('\'') + line + QLatin1Char('\'')),
                 error.what());
    }
    QCOMPARE(tasks.Count(), 0);
}

void TestProjectFile::hugeCountStaysBounded_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("at the bound") << QByteArray::number(ProjectFile::MaxTasks) << true;
    // The bound itself is still accepted; the first refused count is one above it.
    QTest::newRow("just beyond") << QByteArray::number(ProjectFile::MaxTasks + 1) << false;
    QTest::newRow("two thousand million") << QByteArray("2000000000") << false;
    QTest::newRow("largest whole number") << QByteArray("2147483647") << false;
}

// A count far beyond what the file holds must not fill memory with empty tasks.
void TestProjectFile::hugeCountStaysBounded()
{
    QFETCH(QByteArray, count);
    QFETCH(bool, accepted);
    TAllTask tasks;
    try {
        readBytes(tasks, count + "\r\n" + plainBlock("a"));
        QVERIFY(accepted);
        QCOMPARE(tasks.Count(), ProjectFile::MaxTasks);
        QCOMPARE(describe(*tasks.Items.front()), plainDescription("a"));
        // Only one block follows the count, so the last task is one of those made up for missing
        // blocks.
        QCOMPARE(describe(*tasks.Items.back()), QByteArray("||||||000000"));
    } catch (const EConvertError &error) {
        // Both kinds of row can arrive here. An error for an accepted count fails the test and
        // prints the message; a refused count must be quoted and leave the list empty.
        QVERIFY2(!accepted, error.what());
        QVERIFY2(QString::fromUtf8(error.what()).contains("'" + count + "'"), error.what());
        QCOMPARE(tasks.Count(), 0);
    }
}

void TestProjectFile::readErrorKeepsTheTasksReadBefore_data()
{
    QTest::addColumn<QByteArray>("served");
    QTest::addColumn<Tasks>("tasks");
    const QByteArray file = "3\r\n" + plainBlock("a") + plainBlock("b") + plainBlock("c");
    QTest::newRow("nothing read") << QByteArray() << Tasks{};
    // When a file simply ends after its count, the reader makes empty tasks. A read that fails at
    // the same place must add none.
    QTest::newRow("count only") << QByteArray("3\r\n") << Tasks{};
    // After the three bytes of "3\r\n", 40 bytes cover the separator with its line end (38) and
    // the first two characters of the source path.
    QTest::newRow("in the first block") << file.left(3 + 40) << Tasks{};
    QTest::newRow("in the second block") << file.left(file.indexOf("b.ac3")) << Tasks{plainDescription("a")};
    // The third block lacks only a reserved line that holds no data, yet its task must not be
    // added: a task counts once all 21 lines have been read.
    QTest::newRow("before the last reserved line of the third")
        << file.chopped(2) << Tasks{plainDescription("a"), plainDescription("b")};
}

void TestProjectFile::readErrorKeepsTheTasksReadBefore()
{
    QFETCH(QByteArray, served);
    QFETCH(Tasks, tasks);
    FailingDevice device(served);
    // Unbuffered keeps QIODevice from placing its own read buffer between the reader and
    // readData().
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    TAllTask list;
    try {
        ProjectFile::Read(list, device, "/media/disc/p.qfp");
        QFAIL("no input/output error");
    } catch (const EInOutError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains("/media/disc/p.qfp"), error.what());
        QVERIFY2(QString::fromUtf8(error.what()).contains("Input/output error"), error.what());
    }
    QCOMPARE(describe(list), tasks);
}

// A file that is no project file may hold a line longer than memory: the input/output error
// names the file, as for a read that fails, and the program goes on.
void TestProjectFile::outOfMemoryKeepsTheTasksReadBefore()
{
    if (!addressSpaceCanBeCapped())
        QSKIP("the address space cannot be capped under AddressSanitizer");
    const QString path = dir->filePath(QStringLiteral("not a project <b>.qfp"));
    // The first block is whole and the second has only its separator, so memory runs out after
    // exactly one task is complete.
    const QByteArray start = "2\r\n" + plainBlock("a") + separator + "\r\n";
    writeFile(path, start);
    QFile file(path);
    QVERIFY(file.resize(64 << 20)); // sparse: the second block's first line has no end
    const std::string name = path.toStdString();
    // The lambda answers with a number: 0 is a pass, 1 no error at all, 2 a message without the
    // quoted name or the word memory, 3 a bad_alloc that was not turned into an input/output
    // error, 4 the wrong tasks kept.
    const int result = inChildWithLittleMemory(
        [&name] {
            TAllTask tasks;
            try {
                ProjectFile::Load(tasks, name);
                return 1;
            } catch (const EInOutError &error) {
                const std::string text = error.what();
                if (text.find('"' + name + '"') == std::string::npos ||
                    text.find("memory") == std::string::npos)
                    return 2;
                return describe(tasks) == Tasks{plainDescription("a")} ? 0 : 4;
            } catch (const std::bad_alloc &) {
                return 3;
            }
        },
        1 << 20); // room for the reader's chunks, not for the line
    QCOMPARE(result, 0);
}

void TestProjectFile::unopenableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QStringLiteral("missing");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestProjectFile::unopenableFile()
{
    QFETCH(QString, kind);
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    // Here the path exists but is a folder, so a check for existence alone would not catch the
    // fault.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    TAllTask tasks;
    try {
        ProjectFile::Load(tasks, path.toStdString());
        QFAIL("no input/output error");
    } catch (const EInOutError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(path), error.what());
    }
    QCOMPARE(tasks.Count(), 0);
}

void TestProjectFile::saveReplacesAnEarlierFileWhole()
{
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    // Three blocks are longer than the one saved next, so bytes left over from the earlier file
    // would show in the comparison.
    writeFile(path, "3\r\n" + plainBlock("a") + plainBlock("b") + plainBlock("c"));
    TAllTask tasks;
    tasks.Add(makeTask(plainDescription("z")));
    ProjectFile::Save(tasks, path.toStdString());
    QCOMPARE(readFile(path), QByteArray("1\r\n" + plainBlock("z")));
    // Hidden files are listed as well, so a temporary file left behind shows even if its name
    // starts with a dot.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.qfp"});
}

void TestProjectFile::failedSaveLeavesTheEarlierFile_data()
{
    QTest::addColumn<int>("taskCount");
    QTest::addColumn<int>("limit");
    // A small file fails only when the last bytes go out, a large one on its way.
    QTest::newRow("one task, room for 8 bytes") << 1 << 8;
    QTest::newRow("200 tasks, room for 4096 bytes") << 200 << 4096;
}

void TestProjectFile::failedSaveLeavesTheEarlierFile()
{
    QFETCH(int, taskCount);
    QFETCH(int, limit);
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    const QByteArray earlier = "1\r\n" + plainBlock("a");
    writeFile(path, earlier);
    TAllTask tasks;
    for (int i = 0; i < taskCount; ++i)
        tasks.Add(makeTask(plainDescription("task" + QByteArray::number(i))));
    // If the text fitted within the limit, the save would succeed and the row would test nothing.
    QVERIFY(ProjectFile::Text(tasks).size() > std::size_t(limit));
    try {
        // The guard is local to the try block, so it is destroyed before the handler and the
        // checks after it run. A write beyond a file size limit fails with EFBIG, the reason
        // expected below.
        const FileSizeLimit sizeLimit{rlim_t(limit)};
        ProjectFile::Save(tasks, path.toStdString());
        QFAIL("the save did not fail");
    } catch (const EInOutError &error) {
        // The system's reason, not "Unknown error".
        QCOMPARE(QString::fromUtf8(error.what()),
                 "Cannot create file \"" + path + "\". " + QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    QCOMPARE(readFile(path), earlier);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.qfp"});
}

void TestProjectFile::saveIntoAMissingFolder()
{
    // The folder "gone" is not created by the test, and the save is expected to fail rather than
    // create it.
    const QString path = dir->filePath(QStringLiteral("gone/p.qfp"));
    try {
        ProjectFile::Save(TAllTask(), path.toStdString());
        QFAIL("no input/output error");
    } catch (const EInOutError &error) {
        QVERIFY2(QString::fromUtf8(error.what()).contains(path), error.what());
    }
    QVERIFY(!QFileInfo::exists(path));
}

void TestProjectFile::saveRefusesLineBreaks_data()
{
    QTest::addColumn<int>("field"); // of the six texts
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("source, LF") << 0 << QByteArray("/v/a\nb.VOB") << "source VOB path";
    QTest::newRow("video, CR") << 1 << QByteArray("/v/a\rb.m2v") << "video stream path";
    QTest::newRow("audio, CR LF") << 2 << QByteArray("/v/a\r\nb.ac3") << "audio stream path";
    // A break at the very end counts too: it would add an empty line after the path and shift the
    // rest of the block.
    QTest::newRow("remuxed, at the end") << 3 << QByteArray("/v/r.VOB\n") << "remuxed VOB path";
    QTest::newRow("DVD folder, at the start") << 4 << QByteArray("\n/v/dvd") << "DVD folder path";
    QTest::newRow("chapters") << 5 << QByteArray("00:00:00\n00:05:00") << "chapter list";
}

// A text with a line break would shift every later line when the file is read again: the save
// is refused before anything is written, and the earlier file stays as it was.
void TestProjectFile::saveRefusesLineBreaks()
{
    QFETCH(int, field);
    QFETCH(QByteArray, text);
    QFETCH(QString, named);
    const QString path = dir->filePath(QStringLiteral("p.qfp"));
    const QByteArray earlier = "1\r\n" + plainBlock("a");
    writeFile(path, earlier);
    TAllTask tasks;
    // A valid task goes first, so the error has to point at the right one. Tasks are counted from
    // 0 in the message, which makes the bad one "task 1".
    tasks.Add(makeTask(plainDescription("first")));
    Ttask *second = makeTask(plainDescription("second"));
    std::string *fields[] = {&second->SourceVobPath,  &second->VideoStreamPath, &second->AudioStreamPath,
                             &second->RemuxedVobPath, &second->DvdFolderPath,   &second->Chapters};
    *fields[field] = text.toStdString();
    tasks.Add(second);
    try {
        ProjectFile::Save(tasks, path.toStdString());
        QFAIL("the save was not refused");
    } catch (const EInOutError &error) {
        const QString what = QString::fromUtf8(error.what());
        QVERIFY2(what.contains(path), error.what());
        // The blank after the 1 keeps a message about task 10 or higher from matching.
        QVERIFY2(what.contains(named + " of task 1 "), error.what());
    }
    QCOMPARE(readFile(path), earlier);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"p.qfp"});
}

// Starts the tests without an application object; they use only files, buffers and plain values.
// The .moc include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestProjectFile)
#include "tst_projectFile.moc"
