/*
 * Checks the demultiplexer both as a library, through sources and sinks in memory, and as a
 * program run in a child process. Small builders join start codes, lengths and headers around
 * known payloads, so the expected output is simply those payloads put together. The data functions
 * combine the units into streams and state the outcome, and the test functions compare the bytes
 * written and the counts in the report. Two stub classes fail on purpose to reach the read and
 * write error paths. The program tests work on files in a temporary folder and compare exit code,
 * stderr and the output file.
 */
#include "psdemux.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Program streams are built here byte by byte, so every case shows exactly what the parser meets.
namespace {

// Takes ints so that values above 0x7f need no cast where they are listed; just the low byte is
// kept. Zeros go in as data, whereas a string literal passed to QByteArray would end at the first
// one.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

// Three prefix bytes 00 00 01, then the code that tells a pack, a packet or the end apart.
QByteArray startCode(int code)
{
    return bytes({0, 0, 1, code});
}

// The length is big-endian and counts the body alone, not the six bytes before it: a body of 2016
// bytes gets 0x07 0xe0. Two bytes hold it, so a body may not exceed 65535 bytes.
QByteArray withLength(int code, const QByteArray &body)
{
    return startCode(code) + bytes({(int(body.size()) >> 8) & 0xff, int(body.size()) & 0xff}) + body;
}

// MPEG-2 pack header (SCR 0, mux rate 25200) with the given number of stuffing bytes.
QByteArray pack2(int stuffing = 0)
{
    // The low three bits of the last fixed byte hold the stuffing count, so stuffing must stay
    // within 0 to 7. pack2() is 14 bytes long; pack2(3) ends its fixed part in 0xfb and is 17
    // bytes long.
    return startCode(0xba) + bytes({0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xc3, 0xf8 | stuffing}) +
           QByteArray(stuffing, char(0xff));
}

// MPEG-1 pack header.
QByteArray pack1()
{
    // Starts with the bits 0010 where the MPEG-2 header has 01, which is how the two versions are
    // told apart. It is 12 bytes long and has no stuffing count.
    return startCode(0xba) + bytes({0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1b, 0x83});
}

// Carries a length as a packet does, so it can be stepped over whole: 12 bytes of body, 18 in all.
QByteArray systemHeader()
{
    return withLength(0xbb, bytes({0x80, 0x1b, 0x83, 0x04, 0xe1, 0xff, 0xe0, 0xe0, 0xe8, 0xbd, 0xe0, 0x3a}));
}

// n counts the filler alone; the unit takes n + 6 bytes, so padding(40) is 46 bytes long.
QByteArray padding(int n)
{
    return withLength(0xbe, QByteArray(n, char(0xff)));
}

// Four bytes with no length field. More data may follow it, as in the row of concatenated streams.
QByteArray programEnd()
{
    return startCode(0xb9);
}

// MPEG-2 PES packet, with a PTS or without.
QByteArray pes2(int id, const QByteArray &payload, bool pts = true)
{
    // The third byte gives the length of the optional fields after it: 5 for a PTS, 0 for none.
    // The payload therefore starts 8 or 3 bytes into the body, and a parser that assumed one fixed
    // size would fail on the other.
    const QByteArray header =
        pts ? bytes({0x81, 0x80, 0x05, 0x21, 0x00, 0x01, 0x00, 0x01}) : bytes({0x81, 0x00, 0x00});
    return withLength(id, header + payload);
}

// MPEG-1 packet: stuffing bytes, optional STD buffer field, then timestamps (0 none, 1 PTS, 2 PTS+DTS).
QByteArray pes1(int id, const QByteArray &payload, int stuffing, bool stdBuffer, int stamps)
{
    // An MPEG-1 header has no length of its own, so a parser has to walk it: 0xff bytes, then two
    // bytes if the top bits are 01, then the timestamps or a lone 0x0f. With stuffing 3, the
    // buffer field and both stamps it takes 3 + 2 + 10 = 15 bytes.
    QByteArray header(stuffing, char(0xff));
    if (stdBuffer)
        header += bytes({0x60, 0x2e});
    if (stamps == 0)
        header += bytes({0x0f});
    else if (stamps == 1)
        header += bytes({0x21, 0x00, 0x01, 0x00, 0x01});
    else
        header += bytes({0x31, 0x00, 0x01, 0x00, 0x01, 0x11, 0x00, 0x01, 0x00, 0x01});
    return withLength(id, header + payload);
}

// Private stream 1 payloads: the sub-stream header, then the data.
QByteArray ac3(int sub, const QByteArray &data)
{
    // Four bytes come before the audio data, the sub-stream id being the first of them; the
    // expected output must not contain them.
    return pes2(0xbd, bytes({sub, 0x02, 0x00, 0x01}) + data);
}
QByteArray lpcm(int sub, const QByteArray &data)
{
    // LPCM has seven bytes before its data where AC-3 has four, so the size to drop depends on the
    // id.
    return pes2(0xbd, bytes({sub, 0x01, 0x00, 0x04, 0x00, 0x10, 0x80}) + data);
}
QByteArray subpicture(int sub, const QByteArray &data)
{
    // The id is the whole sub-stream header here, so a single byte is dropped.
    return pes2(0xbd, bytes({sub}) + data);
}

// Payloads hold start codes of their own, as real video does; the parser must not take them for packets.
const QByteArray V1 = bytes({0, 0, 1, 0xb3, 0x2d, 0x02, 0x40, 0x33}) + QByteArray("video-one");
// Ends in something that looks like a pack followed by a video packet. A parser that searched for
// start codes instead of stepping by the packet's length would lose these ten bytes.
const QByteArray V2 = QByteArray("video-two") + bytes({0, 0, 1, 0xba, 0x44, 0, 0, 1, 0xe0, 0x07});
const QByteArray A1 = bytes({0x0b, 0x77, 0x3c, 0x1e}) + QByteArray("ac3-first");
// Ends in a private stream start code, so the 00 00 of the next real start code would read as a
// packet length of zero if payloads were searched.
const QByteArray A2 = QByteArray("ac3-second") + bytes({0, 0, 1, 0xbd});
// Belongs to the track that is not selected in most rows that use it, so finding it in the output
// shows that tracks were mixed.
const QByteArray B1 = QByteArray("other-track");

// A stream long enough to need several refills of the reader's buffer: DVD-sized packs whose
// payload counts up, so a lost or repeated byte shows.
void longStream(QByteArray &stream, QByteArray &video)
{
    // Runs on across the chunks instead of starting again, so no four-byte value occurs twice and
    // a swapped or repeated block differs from the expected bytes.
    quint32 counter = 0;
    for (int i = 0; i < 1500; ++i) {
        QByteArray chunk;
        // Integer division gives 502 counters, so a chunk is 2008 bytes, not 2010. With its
        // headers a pack comes to 14 + 6 + 8 + 2008 = 2036 bytes.
        for (int j = 0; j < 2010 / 4; ++j, ++counter)
            chunk.append(reinterpret_cast<const char *>(&counter), 4);
        stream += pack2() + pes2(0xe0, chunk);
        video += chunk;
        // A pack of audio after every tenth video pack, 45 bytes long, shifts where the following
        // packs fall in the reader's buffer and must be left out of the video.
        if (i % 10 == 0)
            stream += pack2() + ac3(0x80, A1);
    }
}

// Points into b without copying, so b must outlive the pointer and stay unchanged while a source
// reads from it.
const uint8_t *data(const QByteArray &b)
{
    return reinterpret_cast<const uint8_t *>(b.constData());
}

// Copies the sink's bytes into the type that QCOMPARE prints readably when a comparison fails.
QByteArray toBytes(const std::vector<uint8_t> &v)
{
    return QByteArray(reinterpret_cast<const char *>(v.data()), qsizetype(v.size()));
}

// A sink with a fixed amount of room, standing for an output that fills up. A write is taken whole
// or refused whole.
class FailingSink : public bbdmux::ByteSink
{
public:
    explicit FailingSink(std::size_t room) : room_(room) {}
    bool write(const std::uint8_t *, std::size_t size) override
    {
        // A refused write leaves room_ as it was, so just the accepted bytes are counted against
        // it.
        if (size > room_)
            return false;
        room_ -= size;
        return true;
    }

private:
    std::size_t room_;
};

// A source that gives data once and then reports an error. The -1 on the second read must be told
// apart from a normal end of input, which would make the outcome Truncated.
class FailingSource : public bbdmux::ByteSource
{
public:
    FailingSource(const QByteArray &head) : head_(head) {}
    std::ptrdiff_t read(std::uint8_t *out, std::size_t size) override
    {
        if (done_)
            return -1;
        done_ = true;
        // Takes the smaller of the two sizes so that out is not overrun. What does not fit is not
        // offered again, so the head has to fit in the first read.
        const std::size_t n = std::min<std::size_t>(size, head_.size());
        std::memcpy(out, head_.constData(), n);
        return std::ptrdiff_t(n);
    }

private:
    QByteArray head_;
    bool done_ = false;
};

} // namespace

// Lets an Outcome be a column of a data table. It has to stand outside the unnamed namespace and
// before the first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(bbdmux::Outcome)

class TestBbdmux : public QObject
{
    Q_OBJECT
private slots:
    // A sub-stream of -1 means that none is selected, as for video and MPEG-1 audio. The packets
    // column counts packets of the selected stream alone.
    void demux_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("streamId");
        QTest::addColumn<int>("subStreamId");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bbdmux::Outcome>("outcome");
        QTest::addColumn<int>("packets");
        QTest::addColumn<qint64>("damagedBytes"); // bytes skipped to find the next pack header

        using O = bbdmux::Outcome;
        // Two video packets, two packets of track 0x80 and one of 0x81, mixed with a system
        // header, padding, pack stuffing and a packet without PTS. Several rows read the same
        // stream and differ just in what they select.
        const QByteArray dvd = pack2() + systemHeader() + pes2(0xe0, V1) + pack2() + ac3(0x80, A1) + pack2() +
                               ac3(0x81, B1) + pack2(3) + pes2(0xe0, V2, false) + pack2() + padding(40) +
                               ac3(0x80, A2) + pack2() + padding(2000) + programEnd();
        QTest::newRow("mpeg2 video") << dvd << 0xe0 << -1 << V1 + V2 << O::Done << 2 << 0ll;
        QTest::newRow("mpeg2 ac3 0x80 without its header")
            << dvd << 0xbd << 0x80 << A1 + A2 << O::Done << 2 << 0ll;
        QTest::newRow("mpeg2 ac3 second track") << dvd << 0xbd << 0x81 << B1 << O::Done << 1 << 0ll;
        QTest::newRow("lpcm drops seven bytes") << pack2() + lpcm(0xa0, A1) + pack2() + ac3(0x80, B1) << 0xbd
                                                << 0xa0 << A1 << O::Done << 1 << 0ll;
        // Both subpictures stand in one pack, so the choice has to be made for each packet and not
        // once per pack.
        QTest::newRow("subpicture drops its id") << pack2() + subpicture(0x20, B1) + subpicture(0x21, A1)
                                                 << 0xbd << 0x20 << B1 << O::Done << 1 << 0ll;

        // The four packets differ in stuffing, buffer field and timestamps, which covers headers
        // of 1 + 2, 2 + 1, 2 + 5 and 3 + 2 + 10 bytes.
        const QByteArray mpeg1 = pack1() + systemHeader() + pes1(0xe0, V1, 0, true, 1) +
                                 pes1(0xc0, A1, 2, false, 0) + pack1() + pes1(0xe0, V2, 3, true, 2) +
                                 pes1(0xc0, A2, 0, true, 0) + padding(10) + programEnd();
        QTest::newRow("mpeg1 video") << mpeg1 << 0xe0 << -1 << V1 + V2 << O::Done << 2 << 0ll;
        QTest::newRow("mpeg1 audio") << mpeg1 << 0xc0 << -1 << A1 + A2 << O::Done << 2 << 0ll;

        // Parsing must go on past the first end code: both halves are expected, four packets in
        // all.
        QTest::newRow("concatenated streams")
            << dvd + dvd << 0xe0 << -1 << V1 + V2 + V1 + V2 << O::Done << 4 << 0ll;
        // Leading zeros are skipped without being counted as damage, hence the 0 in the last
        // column.
        QTest::newRow("zero bytes before the first pack")
            << QByteArray(100, 0) + dvd << 0xe0 << -1 << V1 + V2 << O::Done << 2 << 0ll;
        // Holds a video start code with length zero, 13 bytes in all. The search after damage must
        // go on to the next pack header and not settle for a packet start code; otherwise fewer
        // than 13 bytes would be counted.
        const QByteArray garbage = QByteArray("garbage") + bytes({0, 0, 1, 0xe0, 0, 0});
        QTest::newRow("damaged data between packs")
            << pack2() + pes2(0xe0, V1) + garbage + pack2() + pes2(0xe0, V2) << 0xe0 << -1 << V1 + V2
            << O::Done << 2 << qint64(garbage.size());
        // 0xc4 starts with the bits 11, which fits neither version's header. All 8 bytes count as
        // damage, the start code included.
        const QByteArray badPack = startCode(0xba) + bytes({0xc4, 1, 2, 3});
        QTest::newRow("pack of no known version")
            << pack2() + pes2(0xe0, V1) + badPack + pack2() + pes2(0xe0, V2) << 0xe0 << -1 << V1 + V2
            << O::Done << 2 << qint64(badPack.size());
        // The header claims 0x20 = 32 bytes of optional fields while one byte is left in the
        // packet. The packet is dropped by its declared length, so it is neither counted as a
        // packet nor as damage, and V2 is still found.
        const QByteArray overlong = withLength(0xe0, bytes({0x81, 0x80, 0x20, 0x21}));
        QTest::newRow("header longer than its packet")
            << pack2() + overlong + pack2() + pes2(0xe0, V2) << 0xe0 << -1 << V2 << O::Done << 1 << 0ll;

        // The last packet lacks three bytes. None of its payload may be written, so the output
        // ends with V1 and one packet is counted.
        const QByteArray cut = pes2(0xe0, V2);
        QTest::newRow("truncated last packet")
            << pack2() + pes2(0xe0, V1) + pack2() + cut.left(cut.size() - 3) << 0xe0 << -1 << V1
            << O::Truncated << 1 << 0ll;
        // 9 of the 14 header bytes are there: enough to see which version it is, but not a whole
        // pack.
        QTest::newRow("truncated pack header")
            << pack2() + pes2(0xe0, V1) + pack2().left(9) << 0xe0 << -1 << V1 << O::Truncated << 1 << 0ll;

        // Not finding the stream is no failure at this level: the outcome is Done with zero
        // packets. The program turns it into an error of its own.
        QTest::newRow("missing stream") << dvd << 0xe1 << -1 << QByteArray() << O::Done << 0 << 0ll;
        QTest::newRow("missing sub-stream") << dvd << 0xbd << 0x82 << QByteArray() << O::Done << 0 << 0ll;

        // Starts with a valid start code, but one of a video sequence and not of a pack, so the
        // right prefix alone must not be accepted.
        QTest::newRow("video elementary stream is refused")
            << V1 + QByteArray(70000, 'x') << 0xe0 << -1 << QByteArray() << O::NotProgramStream << 0 << 0ll;
        QTest::newRow("text is refused") << QByteArray("just some text\n") << 0xe0 << -1 << QByteArray()
                                         << O::NotProgramStream << 0 << 0ll;
        QTest::newRow("empty input is refused")
            << QByteArray() << 0xe0 << -1 << QByteArray() << O::NotProgramStream << 0 << 0ll;
        // The stream itself is sound but begins ten bytes past the search limit, so the refusal
        // comes from the limit alone.
        QTest::newRow("pack found too late is refused")
            << QByteArray(int(bbdmux::kSyncSearchLimit) + 10, 'x') + dvd << 0xe0 << -1 << QByteArray()
            << O::NotProgramStream << 0 << 0ll;

        // 1500 packets of 2008 bytes make 3,012,000 bytes of expected video, all of it compared.
        QByteArray longInput, longVideo;
        longStream(longInput, longVideo);
        QTest::newRow("long stream across refills")
            << longInput << 0xe0 << -1 << longVideo << O::Done << 1500 << 0ll;
    }

    // Every case is fed whole and in small pieces: a unit split across reads must parse the same.
    void demux()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, streamId);
        QFETCH(int, subStreamId);
        QFETCH(QByteArray, expected);
        QFETCH(bbdmux::Outcome, outcome);
        QFETCH(int, packets);
        QFETCH(qint64, damagedBytes);
        const bbdmux::Selection selection{std::uint8_t(streamId), subStreamId};
        // SIZE_MAX puts no bound on a read, 1 splits units at every byte, and 4093 does not divide
        // evenly into the 2036-byte packs, so the breaks fall at shifting places.
        for (std::size_t chunk : {std::size_t(SIZE_MAX), std::size_t(1), std::size_t(4093)}) {
            // The long stream has about three million bytes and is left out of the byte-by-byte
            // pass to keep the test quick.
            if (chunk == 1 && input.size() > 100000)
                continue;
            bbdmux::MemorySource source(data(input), input.size(), chunk);
            bbdmux::MemorySink sink;
            const bbdmux::Report report = bbdmux::demux(source, sink, selection);
            QCOMPARE(report.outcome, outcome);
            QCOMPARE(toBytes(sink.bytes), expected);
            QCOMPARE(report.packets, std::uint64_t(packets));
            // Compares the count the report gives with the bytes expected, so a sink that was
            // filled rightly but counted wrongly still fails.
            QCOMPARE(report.bytesWritten, std::uint64_t(expected.size()));
            QCOMPARE(report.damagedBytes, std::uint64_t(damagedBytes));
        }
    }

    // Bytes after the last whole pack or packet that form none make the input Truncated where
    // they begin, whatever their number and whatever they hold; the stream before them is kept.
    void trailingBytes_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("tail");
        // 92 bytes long: packs of 14 and packets of 31 and 33. That is the offset the report must
        // give for tails that follow it directly.
        const QByteArray stream = pack2() + pes2(0xe0, V1) + pack2() + pes2(0xe0, V2);
        const QByteArray packet = pes2(0xe0, V2);
        const QByteArray pack = pack2();
        // The small sizes stop inside a start code or a length field, 13 is one byte short of a
        // pack header, and the large ones exceed a whole packet.
        for (int n : {1, 2, 3, 4, 5, 6, 13, 100, 5000}) {
            QTest::addRow("%d bytes of text", n) << stream << QByteArray(n, 'x');
            QTest::addRow("%d zero bytes", n) << stream << QByteArray(n, '\0');
            // Here the end code belongs to the head, so the offset expected is 96 and not 92.
            QTest::addRow("%d bytes of text after the end code", n)
                << stream + programEnd() << QByteArray(n, 'x');
            // Left out when n reaches the unit's size, since left(n) would then give a whole
            // packet and nothing would be cut.
            if (n < packet.size())
                QTest::addRow("a packet cut after %d bytes", n) << stream << packet.left(n);
            if (n < pack.size())
                QTest::addRow("a pack header cut after %d bytes", n) << stream << pack.left(n);
        }
        // A packet whose declared length runs past the end, with more than a whole packet after it.
        QTest::newRow("long cut packet") << stream << withLength(0xe0, QByteArray(3000, 'v')).left(2500);
    }
    void trailingBytes()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, tail);
        const QByteArray input = head + tail;
        // Seven-byte reads split the first 14-byte pack header in half and reach the later units
        // at other places.
        for (std::size_t chunk : {std::size_t(SIZE_MAX), std::size_t(1), std::size_t(7)}) {
            bbdmux::MemorySource source(data(input), input.size(), chunk);
            bbdmux::MemorySink sink;
            const bbdmux::Report report = bbdmux::demux(source, sink, {0xe0, -1});
            QCOMPARE(report.outcome, bbdmux::Outcome::Truncated);
            QCOMPARE(report.truncatedOffset, std::uint64_t(head.size()));
            QCOMPARE(toBytes(sink.bytes), V1 + V2);
            QCOMPARE(report.packets, std::uint64_t(2));
            // The tail shows up in the outcome and the offset and must not be counted a second
            // time as damage.
            QCOMPARE(report.damagedBytes, std::uint64_t(0));
        }
    }

    // Selects a stream that is not there, to show that the record of packs and streams seen does
    // not depend on the selection.
    void reportDetails()
    {
        const QByteArray head = pack2() + pes2(0xe0, V1) + pack2();
        const QByteArray input = head + pes2(0xe0, V2).left(10);
        bbdmux::MemorySource source(data(input), input.size());
        bbdmux::MemorySink sink;
        const bbdmux::Report report = bbdmux::demux(source, sink, {0xe1, -1});
        QCOMPARE(report.outcome, bbdmux::Outcome::Truncated);
        // The offset is that of the cut packet, 14 + 31 + 14 = 59, not the end of the input.
        QCOMPARE(report.truncatedOffset, std::uint64_t(head.size()));
        QCOMPARE(report.packs, std::uint64_t(2));
        QVERIFY(report.streamsSeen.test(0xe0));
        QVERIFY(!report.streamsSeen.test(0xe1));

        // Track 0x81 is selected but absent; both others must be recorded, and the count of 2
        // shows that nothing else was.
        const QByteArray dvd = pack2() + ac3(0x80, A1) + subpicture(0x21, B1);
        bbdmux::MemorySource dvdSource(data(dvd), dvd.size());
        const bbdmux::Report subs = bbdmux::demux(dvdSource, sink, {0xbd, 0x81});
        QCOMPARE(subs.packets, std::uint64_t(0));
        QVERIFY(subs.subStreamsSeen.test(0x80));
        QVERIFY(subs.subStreamsSeen.test(0x21));
        QCOMPARE(int(subs.subStreamsSeen.count()), 2);
    }

    // Covers a sink and a source that fail partway. What was passed on before the failure must
    // stay, and the outcome must name the side that failed.
    void ioFailures()
    {
        const QByteArray input = pack2() + pes2(0xe0, V1) + pack2() + pes2(0xe0, V2);
        bbdmux::MemorySource source(data(input), input.size());
        // There is room for V1 exactly: its 17 bytes leave none, and the write for V2 is refused.
        FailingSink sink(std::size_t(V1.size()));
        const bbdmux::Report written = bbdmux::demux(source, sink, {0xe0, -1});
        QCOMPARE(written.outcome, bbdmux::Outcome::WriteFailed);
        QCOMPARE(written.bytesWritten, std::uint64_t(V1.size()));

        // The first read gives part of the input, the next one fails.
        FailingSource failing(input.left(input.size() - 5));
        // The second packet lacks its last five bytes, so the demultiplexer has to read again and
        // meets the error with V1 already written.
        bbdmux::MemorySink out;
        const bbdmux::Report read = bbdmux::demux(failing, out, {0xe0, -1});
        QCOMPARE(read.outcome, bbdmux::Outcome::ReadFailed);
        QCOMPARE(toBytes(out.bytes), V1);
    }

    // Takes the first and last ids of the ranges, where a wrong bound would show: 0x87 and 0x88
    // have the same size, while 0xa0 to 0xa7 take seven bytes and 0x20 to 0x3f one.
    void subStreamHeaders_data()
    {
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("size");
        QTest::newRow("ac3 first") << 0x80 << 4;
        QTest::newRow("ac3 last") << 0x87 << 4;
        QTest::newRow("dts") << 0x88 << 4;
        QTest::newRow("lpcm") << 0xa0 << 7;
        QTest::newRow("lpcm last") << 0xa7 << 7;
        QTest::newRow("subpicture") << 0x20 << 1;
        QTest::newRow("subpicture last") << 0x3f << 1;
    }
    void subStreamHeaders()
    {
        QFETCH(int, sub);
        QFETCH(int, size);
        QCOMPARE(bbdmux::subStreamHeaderSize(std::uint8_t(sub)), std::size_t(size));
    }

    // The program itself: arguments, exit status, messages and what it leaves in the output file.
    void program_data()
    {
        QTest::addColumn<QByteArray>("source"); // written to src.vob in a temporary folder
        QTest::addColumn<QStringList>("args");  // %src, %out and %dir stand for paths in that folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");   // a part of stderr; empty: stderr must be empty
        QTest::addColumn<QByteArray>("output"); // out contents; null: out must not exist

        // 213 bytes long, the offset at which the rows with a tail expect the first unusable byte.
        const QByteArray dvd = pack2() + pes2(0xe0, V1) + pack2() + ac3(0x80, A1) + pack2() + pes2(0xe0, V2) +
                               pack2() + padding(20) + ac3(0x80, A2) + programEnd();
        const QStringList video{"%src", "0xe0", "%out"};
        const QStringList audio{"%src", "0xbd", "%out", "0x80"};
        QTest::newRow("video") << dvd << video << 0 << "" << V1 + V2;
        QTest::newRow("audio") << dvd << audio << 0 << "" << A1 + A2;
        // 189 is 0xbd in decimal, so this row selects the same track as the one before.
        QTest::newRow("upper-case and decimal ids")
            << dvd << QStringList{"%src", "189", "%out", "0X80"} << 0 << "" << A1 + A2;

        // Wrong arguments give exit code 2 and must be found before the output is created, so
        // these rows expect no output file. Other failures give 1.
        const QString usage = "usage: bbdmux SOURCE STREAM_ID OUTPUT [SUB_STREAM_ID]";
        QTest::newRow("no arguments") << dvd << QStringList{} << 2 << usage << QByteArray();
        QTest::newRow("too many") << dvd << QStringList{"%src", "0xbd", "%out", "0x80", "x"} << 2 << usage
                                  << QByteArray();
        QTest::newRow("bad stream id")
            << dvd << QStringList{"%src", "0xzz", "%out"} << 2 << usage << QByteArray();
        // 0x1e0 would become 0xe0 if it were cut to a byte, and would then wrongly pass as the
        // video stream.
        QTest::newRow("stream id out of range")
            << dvd << QStringList{"%src", "0x1e0", "%out"} << 2 << usage << QByteArray();
        // 0xbe is the padding stream, which holds filler and no data to extract.
        QTest::newRow("not a PES stream")
            << dvd << QStringList{"%src", "0xbe", "%out"} << 2 << usage << QByteArray();
        // A sub-stream id is required with 0xbd and refused with a video stream, as the next row
        // shows.
        QTest::newRow("0xbd without sub-stream")
            << dvd << QStringList{"%src", "0xbd", "%out"} << 2 << usage << QByteArray();
        QTest::newRow("sub-stream for video")
            << dvd << QStringList{"%src", "0xe0", "%out", "0x80"} << 2 << usage << QByteArray();

        QTest::newRow("missing source")
            << dvd << QStringList{"%dir/none.vob", "0xe0", "%out"} << 1
            << "bbdmux: cannot open %dir/none.vob: No such file or directory" << QByteArray();
        // On Linux a folder can be opened for reading and fails at the first read, so the message
        // says read and not open.
        QTest::newRow("source is a folder") << dvd << QStringList{"%dir", "0xe0", "%out"} << 1
                                            << "bbdmux: cannot read %dir: Is a directory" << QByteArray();
        QTest::newRow("unwritable output")
            << dvd << QStringList{"%src", "0xe0", "%dir/no/such/out.m2v"} << 1
            << "bbdmux: cannot write %dir/no/such/out.m2v: No such file or directory" << QByteArray();
        // The path is spelled differently from %src, so comparing the two texts would miss that
        // both name one file.
        QTest::newRow("output is the source") << dvd << QStringList{"%src", "0xe0", "%dir/./src.vob"} << 1
                                              << "is the source file itself" << QByteArray();
        // QByteArray("") is empty but not null, so the output file must exist with nothing in it,
        // unlike in the rows with QByteArray().
        QTest::newRow("not a program stream")
            << V1 << video << 1 << "bbdmux: %src is not an MPEG program stream" << QByteArray("");
        const QByteArray cut = pes2(0xe0, V2);
        // arg() fills in %1 and leaves %src and %out alone, since they have no digit; those are
        // replaced later by fill().
        const QString tailMessage =
            "bbdmux: %src ends in bytes that form no whole pack or packet, from byte %1; the stream data "
            "before them is in %out";
        // 16 of the packet's 33 bytes are kept. The message must give offset 14 + 31 + 14 = 59.
        QTest::newRow("truncated") << pack2() + pes2(0xe0, V1) + pack2() + cut.left(cut.size() / 2) << video
                                   << 1 << tailMessage.arg(pack2().size() * 2 + pes2(0xe0, V1).size()) << V1;
        QTest::newRow("one trailing byte")
            << dvd + QByteArray(1, 'x') << video << 1 << tailMessage.arg(dvd.size()) << V1 + V2;
        QTest::newRow("a long tail of zeros")
            << dvd + QByteArray(5000, '\0') << video << 1 << tailMessage.arg(dvd.size()) << V1 + V2;
        // A missing stream is an error for the program, and the message lists what the source does
        // hold so that the user can choose again.
        QTest::newRow("missing stream")
            << dvd << QStringList{"%src", "0xe1", "%out"} << 1
            << "bbdmux: %src holds no stream 0xe1 (streams present: 0xbd, 0xe0); %out is empty"
            << QByteArray("");
        QTest::newRow("missing sub-stream")
            << dvd << QStringList{"%src", "0xbd", "%out", "0x81"} << 1
            << "holds no sub-stream 0x81 of private stream 0xbd (sub-streams present: 0x80); %out is empty"
            << QByteArray("");
        const QByteArray damaged = pack2() + pes2(0xe0, V1) + QByteArray("junk") + pack2() + pes2(0xe0, V2);
        // Damage between packs does not spoil the exit code: it stays 0 with a warning. The offset
        // is 14 + 31 = 45.
        QTest::newRow("damage is a warning") << damaged << video << 0
                                             << QString("bbdmux: warning: %src: skipped 4 bytes of damaged "
                                                        "data (1 stretches, the first at byte %1)")
                                                    .arg(pack2().size() + pes2(0xe0, V1).size())
                                             << V1 + V2;
    }
    // Runs the program once for a row in a fresh folder, so no output of an earlier row can pass
    // for this one's.
    void program()
    {
        QFETCH(QByteArray, source);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(QByteArray, output);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.filePath("src.vob");
        const QString out = dir.filePath("out");
        QFile file(src);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(source);
        // Closing flushes the data, so the child process sees the whole source.
        file.close();
        auto fill = [&](QString s) {
            return s.replace("%src", src).replace("%out", out).replace("%dir", dir.path());
        };
        for (QString &a : args)
            a = fill(a);

        QProcess process;
        // With an empty standard input the child cannot wait for the terminal of whoever runs the
        // tests.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QUILLFEN_BBDMUX, args);
        QVERIFY(process.waitForFinished(60000));
        // Checked before the exit code, which has a meaning only when the process was not ended by
        // a signal.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // An expected message need only be part of stderr, but where none is expected the text
        // must be empty, so a stray warning fails the row.
        if (message.isEmpty())
            QCOMPARE(err, QString());
        else
            QVERIFY2(err.contains(fill(message)), qPrintable(err));
        QCOMPARE(process.exitCode(), exitCode);

        if (output.isNull()) {
            QVERIFY(!QFile::exists(out));
        } else {
            QFile result(out);
            QVERIFY(result.open(QIODevice::ReadOnly));
            QCOMPARE(result.readAll(), output);
        }
        QFile again(src);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), source); // the source is never touched
    }

    // An output that is no regular file is refused at once: a FIFO with no reader must not
    // leave the program waiting for one, and nothing reaches a FIFO or a device.
    void outputNotRegular_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO without a reader") << "fifo";
        QTest::newRow("FIFO with a reader") << "fifo with reader";
        QTest::newRow("character device") << "device";
    }
    void outputNotRegular()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString src = dir.filePath("src.vob");
        {
            // The inner scope closes the file, and so writes it out, before the program starts.
            QFile file(src);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pack2() + pes2(0xe0, V1) + programEnd());
        }
        QString out = QStringLiteral("/dev/null");
        int reader = -1;
        if (kind.startsWith("fifo")) {
            out = dir.filePath("out fifo");
            // Opening a FIFO for writing normally blocks until a reader comes, which is the wait
            // this test must not meet.
            QVERIFY(::mkfifo(out.toUtf8().constData(), 0666) == 0);
            // O_NONBLOCK lets the reader open at once though there is no writer yet; without it
            // the test would block here itself.
            if (kind == "fifo with reader")
                QVERIFY((reader = ::open(out.toUtf8().constData(), O_RDONLY | O_NONBLOCK)) >= 0);
        }

        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(QUILLFEN_BBDMUX, {src, "0xe0", out});
        // The result is kept so that a child that still waits is killed before the check below
        // leaves the function.
        const bool ended = process.waitForFinished(20000);
        if (!ended)
            process.kill();
        QVERIFY2(ended, "bbdmux waits on its output");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()),
                 "bbdmux: cannot write " + out + ": not a regular file\n");
        if (reader >= 0) {
            char byte;
            // Zero means end of file. Data in the FIFO would give 1, so this shows that the
            // program passed nothing to the reader.
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // opened and closed, nothing written
            ::close(reader);
        }
    }
};

QTEST_APPLESS_MAIN(TestBbdmux)
#include "tst_bbdmux.moc"
