// A stand-in for the three outside tools in the engine's tests. It works out which run it is
// from its arguments (the steps' command lines are fixed), records what it received, writes
// its output and ends as its control file says.
//
// FAKETOOL_LOG=<file>: one line per start, fields separated by \x1f: the run kind, the
// VIDEO_FORMAT it got ("<unset>" when none), "own" or "shared" session, "null" or "other"
// standard input, its niceness, then every argv item after argv[0].
//
// FAKETOOL_CONTROL=<file>: lines "<kind> key=value ...", kind one of audio, video, remux,
// title, toc, or * for every kind (a later line adds to an earlier one). Keys:
//   bytes=N    write N bytes to the output (-1: write no file at all); default 0
//   ratio=R    write R x the size of the run's input instead (demux: the source; remux: video
//              plus audio; title: the VOB after -f)
//   chunks=K   write in K pieces, pausing pause=MS milliseconds after each
//   unlink=PATH  delete PATH first (a file the step will try to delete afterwards)
//   hold=PATH  after writing, wait until PATH exists
//   sleep=MS   then sleep MS milliseconds
//   exit=C     exit code; signal=S ends by signal S instead
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

long long SizeOf(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

std::string After(const std::vector<std::string> &args, const std::string &flag)
{
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == flag)
            return args[i + 1];
    return {};
}

bool Has(const std::vector<std::string> &args, const std::string &flag)
{
    for (const std::string &a : args)
        if (a == flag)
            return true;
    return false;
}

void MakeDirs(const std::string &path)
{
    for (size_t p = path.find('/', 1); p != std::string::npos; p = path.find('/', p + 1))
        ::mkdir(path.substr(0, p).c_str(), 0777);
}

void Sleep(long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string kind, output;
    long long inputSize = 0;
    if (Has(args, "-T")) {
        kind = "toc";
        output = After(args, "-o") + "/VIDEO_TS/VIDEO_TS.IFO";
    } else if (Has(args, "-t")) {
        kind = "title";
        output = After(args, "-o") + "/VIDEO_TS/VTS_01_1.VOB";
        inputSize = SizeOf(After(args, "-f"));
    } else if (Has(args, "-o") && args.size() >= 3) {
        kind = "remux";
        output = After(args, "-o");
        inputSize = SizeOf(args[args.size() - 2]) + SizeOf(args[args.size() - 1]);
    } else if (args.size() >= 3 && (args[1] == "0xbd" || args[1] == "0xe0")) {
        kind = args[1] == "0xbd" ? "audio" : "video";
        output = args[2];
        inputSize = SizeOf(args[0]);
    } else {
        std::fprintf(stderr, "faketool: cannot tell which run this is\n");
        return 2;
    }

    if (const char *log = std::getenv("FAKETOOL_LOG")) {
        const char *format = std::getenv("VIDEO_FORMAT");
        struct stat in
        {
        }, null{};
        const bool nullInput = ::fstat(STDIN_FILENO, &in) == 0 && ::stat("/dev/null", &null) == 0 &&
                               in.st_rdev == null.st_rdev && S_ISCHR(in.st_mode);
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, 0);
        std::string line = kind + '\x1f' + (format ? format : "<unset>");
        line += std::string("\x1f") + (::getsid(0) == ::getpid() ? "own" : "shared");
        line += std::string("\x1f") + (nullInput ? "null" : "other");
        line += '\x1f' + std::to_string(nice);
        for (const std::string &a : args)
            line += '\x1f' + a;
        line += '\n';
        const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (::write(fd, line.data(), line.size()) < 0)
                std::perror("faketool: log");
            ::close(fd);
        }
    }

    std::map<std::string, std::string> control;
    if (const char *file = std::getenv("FAKETOOL_CONTROL")) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string which, pair;
            words >> which;
            if (which != kind && which != "*")
                continue;
            while (words >> pair) {
                const auto eq = pair.find('=');
                if (eq != std::string::npos)
                    control[pair.substr(0, eq)] = pair.substr(eq + 1);
            }
        }
    }
    auto number = [&](const char *key, double fallback) {
        const auto it = control.find(key);
        return it == control.end() ? fallback : std::strtod(it->second.c_str(), nullptr);
    };

    if (control.count("unlink"))
        ::unlink(control["unlink"].c_str());

    long long bytes = static_cast<long long>(number("bytes", 0));
    if (control.count("ratio"))
        bytes = static_cast<long long>(number("ratio", 0) * static_cast<double>(inputSize));
    if (bytes >= 0) {
        MakeDirs(output);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            std::fprintf(stderr, "faketool: cannot write %s: %s\n", output.c_str(), std::strerror(errno));
            return 3;
        }
        const long long chunks = std::max(1LL, static_cast<long long>(number("chunks", 1)));
        const std::vector<char> block(64 * 1024, 'x');
        for (long long c = 0; c < chunks; ++c) {
            long long part = bytes / chunks + (c < bytes % chunks ? 1 : 0);
            while (part > 0) {
                const auto n =
                    static_cast<size_t>(std::min<long long>(part, static_cast<long long>(block.size())));
                if (::write(fd, block.data(), n) < 0)
                    return 3;
                part -= static_cast<long long>(n);
            }
            Sleep(static_cast<long>(number("pause", 0)));
        }
        ::close(fd);
    }

    if (control.count("hold")) {
        struct stat st
        {
        };
        while (::stat(control["hold"].c_str(), &st) != 0)
            Sleep(10);
    }
    Sleep(static_cast<long>(number("sleep", 0)));
    if (const int sig = static_cast<int>(number("signal", 0))) {
        std::signal(sig, SIG_DFL);
        ::raise(sig);
    }
    return static_cast<int>(number("exit", 0));
}
