#include "memory.h"

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLFEN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLFEN_ASAN 1
#endif
#endif

namespace {

constexpr std::size_t PieceSize = 1024;

// The address space mapped now, in bytes.
long long mappedBytes()
{
    long long pages = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages * sysconf(_SC_PAGESIZE);
}

// Grows the stack now, while it still can: under the cap a deeper call would have no room.
__attribute__((noinline)) void growStack()
{
    volatile char depth[512 * 1024];
    for (std::size_t i = 0; i < sizeof depth; i += 4096)
        depth[i] = 0;
}

} // namespace

bool addressSpaceCanBeCapped()
{
#ifdef QUILLFEN_ASAN
    return false;
#else
    return true;
#endif
}

int inChildWithLittleMemory(const std::function<int()> &body, std::size_t room)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        growStack();
        const long long mapped = mappedBytes();
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(mapped);
        if (mapped <= 0 || ::setrlimit(RLIMIT_AS, &cap) != 0)
            ::_exit(100);
        // Take up what the heap still has free, in small pieces chained through their first
        // bytes, then give back the last ones: they lie together at the top of the heap.
        void *last = nullptr;
        while (void *piece = std::malloc(PieceSize)) {
            *static_cast<void **>(piece) = last;
            last = piece;
        }
        for (std::size_t freed = 0; freed < room && last; freed += PieceSize) {
            void *previous = *static_cast<void **>(last);
            std::free(last);
            last = previous;
        }
        int result = 101;
        try {
            result = body();
        } catch (...) {
            result = -1;
        }
        ::_exit(result < 0 ? 102 : result);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    return code >= 100 ? -1 : code;
}
