// bbdmux SOURCE STREAM_ID OUTPUT [SUB_STREAM_ID]
// Writes one elementary stream of an MPEG program stream to OUTPUT as it reads.
// Exit status: 0 when the stream was written whole (damaged stretches of the source that were
// skipped are only warned about); 1 when the source cannot be read or is no program stream,
// ends in bytes that form no whole pack or packet (whatever their number), lacks the stream,
// or OUTPUT cannot be written or is not a regular file; 2 for a usage error.

#include "psdemux.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns the command line into a stream selection, opens both files, and runs the demuxer between a
// descriptor-backed source and sink. The output is truncated only after checks show that it is a
// regular file other than the source. After the run, the sink's remaining bytes are flushed and
// the output closed before the report is judged, because either step can still fail. The report
// then becomes messages on standard error and the exit status.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

void usage()
{
    std::fputs("usage: bbdmux SOURCE STREAM_ID OUTPUT [SUB_STREAM_ID]\n"
               "  STREAM_ID 0xe0-0xef (video), 0xc0-0xdf (MPEG audio) or 0xbd (private stream 1, which\n"
               "  needs SUB_STREAM_ID, e.g. 0x80 for the first AC-3 track)\n"
               "  OUTPUT must be a regular file (it is created or overwritten).\n"
               "  Exit status 1 when SOURCE ends in bytes that form no whole pack or packet, one byte or\n"
               "  many: a cut last packet, or data that no pack header follows. The stream data before\n"
               "  them is written to OUTPUT.\n",
               stderr);
}

// "0x.." in hexadecimal or plain decimal digits, 0 to 255; -1 for anything else.
int parseId(const char *text)
{
    int base = 10;
    // Only an x after the zero selects hexadecimal, so "010" is decimal 10, not octal.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // Rejects an empty argument as well as a bare "0x".
    if (*text == '\0')
        return -1;
    int value = 0;
    for (; *text; ++text) {
        int digit;
        if (*text >= '0' && *text <= '9')
            digit = *text - '0';
        else if (base == 16 && *text >= 'a' && *text <= 'f')
            digit = *text - 'a' + 10;
        else if (base == 16 && *text >= 'A' && *text <= 'F')
            digit = *text - 'A' + 10;
        else
            return -1;
        value = value * base + digit;
        // Checked after every digit, so the value can never overflow: it is at most 255 * 16 + 15
        // before the test. "0xbd" gives 11 * 16 + 13 = 189.
        if (value > 255)
            return -1;
    }
    return value;
}

// Feeds the demuxer from a descriptor it does not own; main opens and closes it. A return of 0
// means end of input and -1 means failure, with the cause kept in `error`.
class FdSource : public bbdmux::ByteSource
{
public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::ptrdiff_t read(std::uint8_t *data, std::size_t size) override
    {
        for (;;) {
            const ssize_t got = ::read(fd_, data, size);
            if (got >= 0)
                return got;
            // A read interrupted by a signal is simply tried again. Any other errno is saved at
            // once, since later calls may change it before main reports it.
            if (errno != EINTR) {
                error = errno;
                return -1;
            }
        }
    }
    int error = 0;

private:
    int fd_;
};

// Collects output in a large buffer and writes it whenever the buffer fills, so the file grows
// steadily while the input is read.
class FdSink : public bbdmux::ByteSink
{
public:
    // The reserved capacity serves as the fixed buffer size. write() never inserts beyond it, so
    // the vector does not reallocate.
    explicit FdSink(int fd) : fd_(fd) { buffer_.reserve(bbdmux::kDefaultBufferSize); }

    bool write(const std::uint8_t *data, std::size_t size) override
    {
        // Each round copies what fits and flushes a full buffer, so the next round has room again.
        // With capacity 10 and 8 bytes held, 5 new bytes go in as 2, a flush, then 3 that stay
        // buffered.
        while (size > 0) {
            const std::size_t room = buffer_.capacity() - buffer_.size();
            const std::size_t n = size < room ? size : room;
            buffer_.insert(buffer_.end(), data, data + n);
            data += n;
            size -= n;
            if (buffer_.size() == buffer_.capacity() && !flush())
                return false;
        }
        return true;
    }

    // Writes everything held, and must be called once more after the last write() or the tail of
    // the stream is lost. The buffer is cleared only when all of it went out; after a failure it
    // still holds bytes that may already be in the file, so flushing again could repeat them.
    bool flush()
    {
        const std::uint8_t *p = buffer_.data();
        std::size_t left = buffer_.size();
        while (left > 0) {
            // A write may take fewer bytes than asked, so the loop moves on by what was accepted.
            const ssize_t done = ::write(fd_, p, left);
            if (done < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return false;
            }
            p += done;
            left -= static_cast<std::size_t>(done);
        }
        buffer_.clear();
        return true;
    }
    int error = 0;

private:
    int fd_;
    std::vector<std::uint8_t> buffer_;
};

std::string hex(int id)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", id);
    return text;
}

// Joins the set ids as "0xc0, 0xe0", or gives "none". With selectableOnly, ids that the command
// line would refuse, such as the system header's 0xbb, are left out.
std::string listIds(const std::bitset<256> &ids, bool selectableOnly)
{
    std::string list;
    for (int id = 0; id < 256; ++id) {
        if (ids.test(id) && (!selectableOnly || bbdmux::isSelectableStream(id))) {
            if (!list.empty())
                list += ", ";
            list += hex(id);
        }
    }
    return list.empty() ? "none" : list;
}

// The error number is passed in rather than read from errno, because some callers report a failure
// saved earlier.
void fail(const char *what, const char *path, int error)
{
    std::fprintf(stderr, "bbdmux: %s %s: %s\n", what, path, std::strerror(error));
}

// A FIFO, a device or a socket as the output: writing there could block or reach something
// that is not a file.
void notRegular(const char *path)
{
    std::fprintf(stderr, "bbdmux: cannot write %s: not a regular file\n", path);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        usage();
        return kExitUsage;
    }
    const char *sourcePath = argv[1];
    const char *outputPath = argv[3];
    bbdmux::Selection selection;
    const int streamId = parseId(argv[2]);
    // -1 stands for both a missing and a malformed sub-stream id; the check below tells them apart
    // by argc.
    const int subStreamId = argc == 5 ? parseId(argv[4]) : -1;
    const bool isPrivate = streamId == 0xbd;
    // A malformed stream id is -1 and fails the first test. The second demands the fourth argument
    // for 0xbd and forbids it for any other stream.
    if (!bbdmux::isSelectableStream(streamId) || isPrivate != (argc == 5) || (argc == 5 && subStreamId < 0) ||
        *sourcePath == '\0' || *outputPath == '\0') {
        usage();
        return kExitUsage;
    }
    selection.streamId = static_cast<std::uint8_t>(streamId);
    // A negative value tells the demuxer not to filter by sub-stream.
    selection.subStreamId = subStreamId;

    const int in = ::open(sourcePath, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        fail("cannot open", sourcePath, errno);
        return kExitFailure;
    }
    struct stat inStat;
    if (::fstat(in, &inStat) != 0) {
        fail("cannot read", sourcePath, errno);
        return kExitFailure;
    }
    // A directory opens for reading without error and fails only at the first read. Refusing it
    // here happens before the output is created.
    if (S_ISDIR(inStat.st_mode)) {
        fail("cannot read", sourcePath, EISDIR);
        return kExitFailure;
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);

    // Opened without truncation first: naming the source as the output must not destroy it.
    // Without blocking, so that a FIFO with no reader is refused rather than waited on (ENXIO).
    const int out = ::open(outputPath, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (out < 0) {
        // The ENXIO case is a FIFO without a reader, so it gets the same message as other outputs
        // that are not regular files.
        if (errno == ENXIO)
            notRegular(outputPath);
        else
            fail("cannot write", outputPath, errno);
        return kExitFailure;
    }
    struct stat outStat;
    if (::fstat(out, &outStat) != 0) {
        fail("cannot write", outputPath, errno);
        return kExitFailure;
    }
    // Device and inode together identify a file, so this also catches the source reached through a
    // symbolic or hard link. It has to stay ahead of ftruncate.
    if (outStat.st_dev == inStat.st_dev && outStat.st_ino == inStat.st_ino) {
        std::fprintf(stderr, "bbdmux: %s is the source file itself; not overwriting it\n", outputPath);
        return kExitFailure;
    }
    if (!S_ISREG(outStat.st_mode)) {
        notRegular(outputPath);
        return kExitFailure;
    }
    const int flags = ::fcntl(out, F_GETFL);
    // Non-blocking mode was only wanted for the open, so it is switched off before any data is
    // written. Truncation comes last, when nothing is left to refuse the file.
    if (flags < 0 || ::fcntl(out, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(out, 0) != 0) {
        fail("cannot write", outputPath, errno);
        return kExitFailure;
    }

    FdSource source(in);
    FdSink sink(out);
    const bbdmux::Report report = bbdmux::demux(source, sink, selection);
    bool ok = true;
    // Also runs after a read failure or a truncated source, so the data gathered up to that point
    // reaches the file. After a failed write it is skipped, because the buffer may already be
    // partly written.
    if (report.outcome != bbdmux::Outcome::WriteFailed && !sink.flush())
        ok = false;
    // Closing can report a write error that the system had delayed, so its result counts too.
    if (::close(out) != 0 && ok) {
        sink.error = errno;
        ok = false;
    }
    ::close(in);
    // A write failure is reported ahead of anything found in the source.
    if (!ok || report.outcome == bbdmux::Outcome::WriteFailed) {
        fail("error writing", outputPath, sink.error);
        return kExitFailure;
    }

    // These two outcomes end the run here. The output has already been truncated by now, so its
    // earlier content is gone in both cases.
    switch (report.outcome) {
    case bbdmux::Outcome::NotProgramStream:
        std::fprintf(stderr,
                     "bbdmux: %s is not an MPEG program stream (no pack header in its first %zu bytes)\n",
                     sourcePath, bbdmux::kSyncSearchLimit);
        return kExitFailure;
    case bbdmux::Outcome::ReadFailed:
        fail("error reading", sourcePath, source.error);
        return kExitFailure;
    // A truncated source also passes through here, because its warnings and its message are
    // printed further down.
    default:
        break;
    }

    int status = 0;
    // Skipped stretches and, below, malformed packets only cause warnings and leave the status
    // alone.
    if (report.damagedRegions > 0)
        std::fprintf(stderr,
                     "bbdmux: warning: %s: skipped %llu bytes of damaged data (%llu stretches, the first at "
                     "byte %llu)\n",
                     sourcePath, static_cast<unsigned long long>(report.damagedBytes),
                     static_cast<unsigned long long>(report.damagedRegions),
                     static_cast<unsigned long long>(report.firstDamageOffset));
    if (report.badPackets > 0)
        std::fprintf(stderr, "bbdmux: warning: %s: dropped %llu malformed packets of the stream\n",
                     sourcePath, static_cast<unsigned long long>(report.badPackets));
    // Does not return, so a cut source that also lacks the stream gets both messages.
    if (report.outcome == bbdmux::Outcome::Truncated) {
        std::fprintf(stderr,
                     "bbdmux: %s ends in bytes that form no whole pack or packet, from byte %llu; the "
                     "stream data before them is in %s\n",
                     sourcePath, static_cast<unsigned long long>(report.truncatedOffset), outputPath);
        status = kExitFailure;
    }
    // Counts packets, not bytes: a stream whose packets carry no payload still counts as present.
    // For private stream 1 only packets of the chosen sub-stream are counted, so the message lists
    // the sub-streams that were seen instead.
    if (report.packets == 0) {
        if (isPrivate)
            std::fprintf(
                stderr,
                "bbdmux: %s holds no sub-stream %s of private stream 0xbd (sub-streams present: %s); "
                "%s is empty\n",
                sourcePath, hex(subStreamId).c_str(), listIds(report.subStreamsSeen, false).c_str(),
                outputPath);
        else
            std::fprintf(stderr, "bbdmux: %s holds no stream %s (streams present: %s); %s is empty\n",
                         sourcePath, hex(streamId).c_str(), listIds(report.streamsSeen, true).c_str(),
                         outputPath);
        status = kExitFailure;
    }
    return status;
}
