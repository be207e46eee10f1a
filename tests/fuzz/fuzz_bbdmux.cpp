// The stand-in demultiplexer's parser over any bytes. Each input is demultiplexed twice, once
// read whole and once fed in small pieces through the smallest buffer: both runs must end
// (libFuzzer's -timeout catches a loop), agree on every figure and on every byte written,
// and never write more than they read. ASan catches any read outside the buffer; the reader's
// buffer is fixed, so memory stays flat (-rss_limit_mb).
#include "psdemux.h"

#include <cstdint>
#include <cstdlib>

namespace {

bbdmux::Selection selectionFor(std::uint8_t b)
{
    bbdmux::Selection s;
    switch (b & 3) {
    case 0:
        s.streamId = 0xe0;
        break;
    case 1:
        s.streamId = 0xbd;
        s.subStreamId = 0x80;
        break;
    case 2:
        s.streamId = 0xc0;
        break;
    case 3:
        s.streamId = 0xbd;
        s.subStreamId = b;
        break; // any sub-stream, LPCM and subpictures too
    }
    return s;
}

bool sameReport(const bbdmux::Report &a, const bbdmux::Report &b)
{
    return a.outcome == b.outcome && a.bytesRead == b.bytesRead && a.packs == b.packs &&
           a.packets == b.packets && a.bytesWritten == b.bytesWritten && a.damagedBytes == b.damagedBytes &&
           a.damagedRegions == b.damagedRegions && a.firstDamageOffset == b.firstDamageOffset &&
           a.badPackets == b.badPackets && a.truncatedOffset == b.truncatedOffset &&
           a.streamsSeen == b.streamsSeen && a.subStreamsSeen == b.subStreamsSeen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bbdmux::Selection selection = selectionFor(data[0]);
    const std::size_t chunk = 1 + data[1] % 97;
    data += 2;
    size -= 2;

    bbdmux::MemorySource whole(data, size);
    bbdmux::MemorySink wholeOut;
    const bbdmux::Report a = bbdmux::demux(whole, wholeOut, selection);

    bbdmux::MemorySource pieces(data, size, chunk);
    bbdmux::MemorySink piecesOut;
    const bbdmux::Report b = bbdmux::demux(pieces, piecesOut, selection, 0);

    if (!sameReport(a, b) || wholeOut.bytes != piecesOut.bytes)
        std::abort();
    if (a.bytesRead > size || a.bytesWritten != wholeOut.bytes.size() || a.bytesWritten > size)
        std::abort();
    if (a.outcome == bbdmux::Outcome::ReadFailed || a.outcome == bbdmux::Outcome::WriteFailed)
        std::abort();
    return 0;
}
