// OpenFileDialog; see OpenFileDialog.h.
#include "OpenFileDialog.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "GameLog.h"

extern char** environ;

namespace {

std::string s_program = "zenity";
// Set by the first failed start, so later failures stay silent until another program is set.
std::atomic<bool> s_missingLogged{false};

// "--file-filter=Description | *.png *.jpg" for each pair of the filter.
std::vector<std::string> filterArguments(const char* filter) {
    std::vector<std::string> arguments;
    if (!filter) return arguments;
    // Each round takes two strings and steps over their terminators. "Images\0*.png;*.jpg\0" gives
    // the description "Images" and patterns that become "*.png *.jpg"; p then rests on the closing
    // empty string and the loop ends.
    for (const char* p = filter; *p;) {
        const std::string description = p;
        p += description.size() + 1;
        // A description with no patterns after it ends the list; stepping on from here would read
        // beyond the filter's end.
        if (!*p) break;
        std::string patterns = p;
        p += patterns.size() + 1;
        for (char& c : patterns)
            if (c == ';') c = ' ';
        arguments.push_back("--file-filter=" + description + " | " + patterns);
    }
    return arguments;
}

bool runDialog(const std::vector<std::string>& arguments, std::string* chosen) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // The actions run in order in the child: the pipe must become its standard output before every
    // descriptor from 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // The call returns the error number itself, which is why the log line formats spawned and not
    // errno.
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read loop would never see the end of the
    // output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        if (!s_missingLogged.exchange(true))
            appLog("open-file dialog: cannot run " + arguments[0] + " (" + std::strerror(spawned) + ")");
        return false;
    }
    std::string output;
    char chunk[512];
    ssize_t got;
    // The pipe is drained before waiting for the child; otherwise a child blocked on a full pipe
    // and the waiting parent would hold each other up.
    while ((got = read(pipeEnds[0], chunk, sizeof(chunk))) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        output.append(chunk, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty()) return false;
    *chosen = output;
    return true;
}

}  // namespace

void setOpenFileDialogProgram(const std::string& program) {
    s_program = program;
    // A newly set program gets its own log line if it cannot run.
    s_missingLogged = false;
}

bool showOpenFileDialog(void* /*owner*/, std::string& path, const char* filter, const char* title) {
    std::vector<std::string> arguments = {s_program, "--file-selection"};
    if (title && *title) arguments.push_back(std::string("--title=") + title);
    for (std::string& argument : filterArguments(filter)) arguments.push_back(std::move(argument));
    std::string chosen;
    if (!runDialog(arguments, &chosen)) return false;
    path = chosen;
    return true;
}
