// Program start-up helpers; see ProgramLaunch.h.
#include "ProgramLaunch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

extern char** environ;

namespace {

// Marks every descriptor above 2 close-on-exec in the child through the
// spawn attributes' file actions: posix_spawn has no "close all", so each
// open descriptor of this process is listed.
void closeInheritedDescriptors(posix_spawn_file_actions_t* actions) {
    const long limit = sysconf(_SC_OPEN_MAX);
    const int last = limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
    for (int fd = 3; fd < last; ++fd) {
        if (fcntl(fd, F_GETFD) != -1) posix_spawn_file_actions_addclose(actions, fd);
    }
}

}  // namespace

int startProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    closeInheritedDescriptors(&actions);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : static_cast<int>(pid);
}

int runProgramAndWait(const std::vector<std::string>& argv) {
    const int pid = startProgram(argv);
    if (pid <= 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool openWithDefaultHandler(const std::string& target) {
    if (target.empty() || target[0] == '-') return false;
    const int pid = startProgram({"xdg-open", target});
    if (pid <= 0) return false;
    // xdg-open hands the address on and ends quickly; reap it off the caller's path.
    // Without a thread to be had (a process limit reached) it is left to be
    // reaped when the program ends; the address was handed on all the same.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
    }
    return true;
}

bool relaunchSelf() {
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> argv;
    std::string current;
    for (char c : raw) {
        if (c == '\0') {
            argv.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (argv.empty()) return false;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length > 0) argv[0].assign(self, static_cast<size_t>(length));
    return startProgram(argv) > 0;
}
