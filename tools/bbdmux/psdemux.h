#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

// Program-stream demultiplexer: copies the payload of one elementary stream out of an MPEG-2
// program stream (or an MPEG-1 system stream). It reads through a fixed buffer, so memory use
// does not depend on the input's size, and it works from any byte source, a memory block included.
namespace bbdmux {

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Reads up to size bytes into data: the count read, 0 at the end of the input, -1 on error.
    virtual std::ptrdiff_t read(std::uint8_t *data, std::size_t size) = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    // Takes size bytes; false when they could not be stored.
    virtual bool write(const std::uint8_t *data, std::size_t size) = 0;
};

class MemorySource : public ByteSource
{
public:
    // chunk limits each read, so callers can feed the parser in small pieces.
    MemorySource(const std::uint8_t *data, std::size_t size, std::size_t chunk = SIZE_MAX)
        : data_(data), size_(size), chunk_(chunk ? chunk : 1)
    {
    }
    std::ptrdiff_t read(std::uint8_t *data, std::size_t size) override;

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t chunk_;
    std::size_t pos_ = 0;
};

class MemorySink : public ByteSink
{
public:
    bool write(const std::uint8_t *data, std::size_t size) override;
    std::vector<std::uint8_t> bytes;
};

struct Selection
{
    std::uint8_t streamId = 0xe0;
    // For private stream 1 (0xbd): the sub-stream id, the first payload byte of each packet.
    int subStreamId = -1;
};

// Stream ids whose packets carry a PES header and can be selected: private stream 1,
// MPEG audio 0xc0-0xdf and video 0xe0-0xef.
bool isSelectableStream(int streamId);

// Length of the header that opens each private stream 1 payload of the given sub-stream and
// is dropped from the output: AC-3, DTS and SDDS (0x80-0x9f) have the id, a frame count and a
// two-byte access unit pointer; LPCM (0xa0-0xaf) three bytes of audio format more; every other
// sub-stream (subpictures 0x20-0x3f among them) only the id byte.
std::size_t subStreamHeaderSize(std::uint8_t subStreamId);

enum class Outcome {
    Done,             // the whole input was read
    NotProgramStream, // no pack header near the start of the input
    // The input ends in bytes after the last whole pack or packet that form none, whatever
    // their number: a cut packet or pack header, or a tail that no pack header follows.
    // What came before was written.
    Truncated,
    ReadFailed,
    WriteFailed,
};

struct Report
{
    Outcome outcome = Outcome::Done;
    std::uint64_t bytesRead = 0;    // bytes of input parsed
    std::uint64_t packs = 0;        // pack headers seen
    std::uint64_t packets = 0;      // packets of the selected stream (and sub-stream)
    std::uint64_t bytesWritten = 0; // payload bytes handed to the sink
    // Bytes skipped while looking for the next pack header after data that made no sense
    // (when a pack header follows; otherwise the input is Truncated where they begin).
    std::uint64_t damagedBytes = 0;
    std::uint64_t damagedRegions = 0;
    std::uint64_t firstDamageOffset = 0;
    // Packets of the selected stream whose header did not fit in the packet; their payload is dropped.
    std::uint64_t badPackets = 0;
    // Where the bytes that form no whole unit begin (Outcome::Truncated).
    std::uint64_t truncatedOffset = 0;
    std::bitset<256> streamsSeen;    // ids of every packet met
    std::bitset<256> subStreamsSeen; // first payload bytes of private stream 1 packets
};

// Bytes of input searched for the first pack header before the input is refused.
constexpr std::size_t kSyncSearchLimit = 64 * 1024;
constexpr std::size_t kDefaultBufferSize = 1 << 20;

// Reads source to its end (or the first error) and writes the selected stream's payload to sink.
// Never reads outside its buffer and consumes input on every step, whatever the input holds.
Report demux(ByteSource &source, ByteSink &sink, const Selection &selection,
             std::size_t bufferSize = kDefaultBufferSize);

} // namespace bbdmux
