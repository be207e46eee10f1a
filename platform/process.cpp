#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Process {

namespace {

std::string NameOf(const std::string &entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnvironment,
            int *errorCode)
{
    if (argv.empty()) {
        if (errorCode)
            *errorCode = EINVAL;
        return -1;
    }

    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    std::vector<std::string> names;
    for (const std::string &e : extraEnvironment)
        names.push_back(NameOf(e) + "=");
    std::vector<char *> env;
    for (char **e = environ; e && *e; ++e) {
        bool replaced = false;
        for (const std::string &n : names)
            replaced = replaced || std::strncmp(*e, n.c_str(), n.size()) == 0;
        if (!replaced)
            env.push_back(*e);
    }
    for (const std::string &e : extraEnvironment)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Only the three standard streams are handed down.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The tool starts with an empty signal mask and default handling of the signals a program
    // commonly ignores, whatever this process did with them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // A bare program name is looked up in PATH, as the command line's first item would be.
    const int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), env.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (errorCode)
            *errorCode = rc;
        return -1;
    }
    if (errorCode)
        *errorCode = 0;
    return pid;
}

void WaitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace Process
