#include "psdemux.h"

#include <algorithm>
#include <cstring>

namespace bbdmux {

namespace {

constexpr std::uint8_t kProgramEnd = 0xb9;
constexpr std::uint8_t kPack = 0xba;
constexpr std::uint8_t kSystemHeader = 0xbb;
constexpr std::uint8_t kPrivateStream1 = 0xbd;

// The largest unit the parser needs whole in its buffer: a packet of 65535 bytes after its
// six-byte start code and length.
constexpr std::size_t kLargestUnit = 6 + 0xffff;

class Reader
{
public:
    Reader(ByteSource &source, std::size_t capacity) : source_(source), buffer_(capacity) {}

    std::size_t available() const { return end_ - pos_; }
    const std::uint8_t *data() const { return buffer_.data() + pos_; }
    std::uint64_t offset() const { return base_ + pos_; }
    bool failed() const { return failed_; }

    void skip(std::size_t n) { pos_ += std::min(n, available()); }

    // Makes at least n bytes (n <= capacity) available unless the input ends or fails first.
    bool ensure(std::size_t n)
    {
        if (available() >= n)
            return true;
        if (eof_ || failed_)
            return false;
        if (pos_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + pos_, available());
            base_ += pos_;
            end_ -= pos_;
            pos_ = 0;
        }
        while (end_ < n && !eof_ && !failed_) {
            const std::ptrdiff_t got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
            if (got < 0)
                failed_ = true;
            else if (got == 0)
                eof_ = true;
            else
                end_ += std::min(static_cast<std::size_t>(got), buffer_.size() - end_);
        }
        return available() >= n;
    }

private:
    ByteSource &source_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t base_ = 0; // input offset of buffer_[0]
    bool eof_ = false;
    bool failed_ = false;
};

bool isStartCode(const std::uint8_t *p)
{
    return p[0] == 0 && p[1] == 0 && p[2] == 1;
}

// Length of the pack header at p (which holds at least five bytes) once its version is known:
// 0 when the bytes after the start code fit neither MPEG-2 nor MPEG-1; for MPEG-2 the length
// without its stuffing, which the caller adds from the fourteenth byte.
std::size_t packHeaderBaseLength(const std::uint8_t *p)
{
    if ((p[4] & 0xc0) == 0x40)
        return 14;
    if ((p[4] & 0xf0) == 0x20)
        return 12;
    return 0;
}

// Streams whose packets have no PES header: the payload follows the length field.
bool hasNoPesHeader(std::uint8_t id)
{
    return id == 0xbc || id == 0xbe || id == 0xbf || id == 0xf0 || id == 0xf1 || id == 0xf2 || id == 0xf8 ||
           id == 0xff;
}

// Offset of the payload in a packet of total bytes, or 0 when its header runs past the packet.
std::size_t payloadOffset(const std::uint8_t *p, std::size_t total)
{
    if (hasNoPesHeader(p[3]))
        return 6;
    if (total >= 9 && (p[6] & 0xc0) == 0x80) { // MPEG-2: flags, then header_data_length
        const std::size_t offset = 9 + std::size_t(p[8]);
        return offset <= total ? offset : 0;
    }
    // MPEG-1: stuffing bytes, an optional STD buffer field, then PTS, PTS and DTS, or 0x0f.
    std::size_t offset = 6;
    while (offset < total && p[offset] == 0xff)
        ++offset;
    if (offset < total && (p[offset] & 0xc0) == 0x40)
        offset += 2;
    if (offset >= total)
        return 0;
    const std::uint8_t b = p[offset];
    if ((b & 0xf0) == 0x20)
        offset += 5;
    else if ((b & 0xf0) == 0x30)
        offset += 10;
    else if (b == 0x0f)
        offset += 1;
    else
        return 0;
    return offset <= total ? offset : 0;
}

class Demuxer
{
public:
    Demuxer(ByteSource &source, ByteSink &sink, const Selection &selection, std::size_t bufferSize)
        : reader_(source, std::max(bufferSize, 2 * kLargestUnit)), sink_(sink), selection_(selection)
    {
    }

    Report run()
    {
        while (step()) {
        }
        if (reader_.failed())
            report_.outcome = Outcome::ReadFailed;
        report_.bytesRead = reader_.offset();
        return report_;
    }

private:
    // Handles the unit at the read position; false once parsing is over.
    bool step()
    {
        if (!reader_.ensure(4)) {
            if (reader_.available() == 0)
                return finishAtEnd();
            if (!synced_)
                return refuse();
            return truncated();
        }
        const std::uint8_t *p = reader_.data();
        if (!isStartCode(p))
            return resync();
        const std::uint8_t code = p[3];
        if (code == kPack)
            return pack();
        if (!synced_)
            return resync();
        if (code == kProgramEnd) {
            reader_.skip(4); // a concatenated stream may follow
            return true;
        }
        if (code >= kSystemHeader)
            return packet();
        return resync();
    }

    bool finishAtEnd()
    {
        if (!synced_ && !reader_.failed())
            report_.outcome = Outcome::NotProgramStream;
        return false;
    }

    bool refuse()
    {
        report_.outcome = Outcome::NotProgramStream;
        return false;
    }

    // The input ends in bytes, from offset on, that form no whole unit.
    bool truncated() { return truncatedAt(reader_.offset()); }
    bool truncatedAt(std::uint64_t offset)
    {
        if (reader_.failed())
            return false;
        report_.outcome = Outcome::Truncated;
        report_.truncatedOffset = offset;
        return false;
    }

    bool pack()
    {
        if (!reader_.ensure(5))
            return synced_ ? truncated() : refuse();
        std::size_t length = packHeaderBaseLength(reader_.data());
        if (length == 0)
            return resync();
        if (!reader_.ensure(length))
            return synced_ ? truncated() : refuse();
        if (length == 14) {
            length += reader_.data()[13] & 0x07;
            if (!reader_.ensure(length))
                return synced_ ? truncated() : refuse();
        }
        synced_ = true;
        ++report_.packs;
        reader_.skip(length);
        return true;
    }

    // System headers, padding and PES packets all carry their length after the start code.
    bool packet()
    {
        if (!reader_.ensure(6))
            return truncated();
        const std::size_t total = 6 + (std::size_t(reader_.data()[4]) << 8 | reader_.data()[5]);
        if (!reader_.ensure(total))
            return truncated();
        const std::uint8_t *p = reader_.data();
        const std::uint8_t id = p[3];
        report_.streamsSeen.set(id);
        bool ok = true;
        if (id > kSystemHeader)
            ok = take(p, total);
        reader_.skip(total);
        return ok;
    }

    // Writes the packet's payload when it belongs to the selected stream; false when the sink failed.
    bool take(const std::uint8_t *p, std::size_t total)
    {
        const std::uint8_t id = p[3];
        const bool selected = id == selection_.streamId;
        if (!selected && id != kPrivateStream1)
            return true;
        const std::size_t offset = payloadOffset(p, total);
        if (offset == 0) {
            if (selected)
                ++report_.badPackets;
            return true;
        }
        const std::uint8_t *payload = p + offset;
        std::size_t length = total - offset;
        if (id == kPrivateStream1 && length > 0)
            report_.subStreamsSeen.set(payload[0]);
        if (!selected)
            return true;
        if (selection_.subStreamId >= 0) {
            if (length == 0 || payload[0] != selection_.subStreamId)
                return true;
            const std::size_t header = subStreamHeaderSize(payload[0]);
            ++report_.packets;
            if (length < header) {
                ++report_.badPackets;
                return true;
            }
            payload += header;
            length -= header;
        } else {
            ++report_.packets;
        }
        if (length == 0)
            return true;
        if (!sink_.write(payload, length)) {
            report_.outcome = Outcome::WriteFailed;
            return false;
        }
        report_.bytesWritten += length;
        return true;
    }

    // Skips to the next pack start code, the one point a damaged stream can be picked up again.
    bool resync()
    {
        const std::uint64_t start = reader_.offset();
        reader_.skip(1);
        for (;;) {
            const std::uint8_t *d = reader_.data();
            const std::size_t n = reader_.available();
            std::size_t i = 0;
            bool found = false;
            while (n >= 4 && i <= n - 4) {
                const void *one = std::memchr(d + i + 2, 0x01, n - 2 - i - 1);
                if (!one)
                    break;
                const std::size_t at = static_cast<const std::uint8_t *>(one) - d; // index of the 0x01
                if (d[at - 1] == 0 && d[at - 2] == 0 && d[at + 1] == kPack) {
                    i = at - 2;
                    found = true;
                    break;
                }
                i = at - 1;
            }
            if (found) {
                reader_.skip(i);
                break;
            }
            if (n > 3)
                reader_.skip(n - 3); // a start code may straddle the refill
            if (!synced_ && reader_.offset() >= kSyncSearchLimit)
                return refuse();
            if (!reader_.ensure(4)) {
                reader_.skip(reader_.available());
                break;
            }
        }
        if (!synced_) {
            if (reader_.failed())
                return false;
            return reader_.available() > 0 && reader_.offset() < kSyncSearchLimit ? true : refuse();
        }
        // No pack header up to the end: the input ends in bytes that form no whole unit, which
        // is the same, whatever their number, as ending inside a packet.
        if (reader_.available() == 0)
            return truncatedAt(start);
        const std::uint64_t skipped = reader_.offset() - start;
        if (report_.damagedRegions++ == 0)
            report_.firstDamageOffset = start;
        report_.damagedBytes += skipped;
        return true;
    }

    Reader reader_;
    ByteSink &sink_;
    Selection selection_;
    Report report_;
    bool synced_ = false;
};

} // namespace

std::ptrdiff_t MemorySource::read(std::uint8_t *data, std::size_t size)
{
    const std::size_t n = std::min({size, size_ - pos_, chunk_});
    if (n > 0)
        std::memcpy(data, data_ + pos_, n);
    pos_ += n;
    return static_cast<std::ptrdiff_t>(n);
}

bool MemorySink::write(const std::uint8_t *data, std::size_t size)
{
    bytes.insert(bytes.end(), data, data + size);
    return true;
}

bool isSelectableStream(int streamId)
{
    return streamId == kPrivateStream1 || (streamId >= 0xc0 && streamId <= 0xef);
}

std::size_t subStreamHeaderSize(std::uint8_t subStreamId)
{
    if (subStreamId >= 0x80 && subStreamId <= 0x9f)
        return 4;
    if (subStreamId >= 0xa0 && subStreamId <= 0xaf)
        return 7;
    return 1;
}

Report demux(ByteSource &source, ByteSink &sink, const Selection &selection, std::size_t bufferSize)
{
    return Demuxer(source, sink, selection, bufferSize).run();
}

} // namespace bbdmux
