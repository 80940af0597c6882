// Helpers of the end-to-end tests: polling with a deadline, reading a
// file whole, and starting a program with an argument vector and an
// environment of its own.
#pragma once

#include <spawn.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Tests build a child's environment from this process's own with environmentWith, hand it to
// spawn, then poll with waitFor for the child's effects. Whoever calls spawn must reap the child,
// since nothing here waits for it.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The deadline is checked only between calls, so a slow predicate can overrun it; with 0 seconds
// the predicate never runs.
template <typename Predicate>
bool waitFor(Predicate predicate, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        if (predicate()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A file that cannot be opened reads as empty, so a log can be polled before it exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

pid_t spawn(const std::string& program, std::vector<std::string> args, const std::vector<std::string>& environment,
            const char* folder = nullptr) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (folder != nullptr) posix_spawn_file_actions_addchdir_np(&actions, folder);
    std::vector<char*> argv, envp;
    // The pointers refer to strings in args and environment, which must stay unchanged until
    // posix_spawnp returns.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    pid_t child = 0;
    // The id is unspecified after a failure, so it is reset to 0.
    if (posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) child = 0;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// The environment of this process with some variables replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& replacements) {
    std::vector<std::string> environment = replacements;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        bool replaced = false;
        // Keeping the '=' makes "DISPLAY=:5" replace DISPLAY but not DISPLAY_X; without one, the
        // empty prefix would match every entry.
        for (const std::string& r : replacements) replaced |= entry.rfind(r.substr(0, r.find('=') + 1), 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    return environment;
}

}  // namespace
