// Pictures of the working folder and the environment, and the listener that
// compares them around suites and tests (see ProcessState.h).
#include "ProcessState.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

ProcessState ProcessState::now() {
    ProcessState state;
    std::error_code ignored;
    // The error_code overload does not throw: if the working folder has been deleted, the path
    // comes back empty and the picture holds "".
    state.workingFolder = std::filesystem::current_path(ignored).string();
    // environ itself can be null, as after clearenv(), so it is tested as well as the null entry
    // that ends the list.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Split at the first '=' only: "A=b=c" is stored as A with the value "b=c". An entry
        // without '=' is left out.
        const size_t equals = text.find('=');
        if (equals != std::string::npos) state.environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return state;
}

std::string ProcessState::differencesFrom(const ProcessState& before) const {
    std::string lines;
    if (workingFolder != before.workingFolder) {
        lines += "  working folder " + before.workingFolder + " -> " + workingFolder + "\n";
    }
    // Walking the older picture finds removed and changed variables; those added since are only in
    // this one and need the second walk below.
    for (const auto& variable : before.environment) {
        const auto now = environment.find(variable.first);
        if (now == environment.end()) {
            lines += "  environment variable " + variable.first + " removed\n";
        } else if (now->second != variable.second) {
            lines += "  environment variable " + variable.first + " changed\n";
        }
    }
    for (const auto& variable : environment) {
        if (before.environment.count(variable.first) == 0) {
            lines += "  environment variable " + variable.first + " added\n";
        }
    }
    return lines;
}

void ProcessState::restore() const {
    std::error_code ignored;
    std::filesystem::current_path(workingFolder, ignored);
    // The loops run over a copy, since unsetenv() and setenv() alter the environ list itself.
    const ProcessState current = now();
    for (const auto& variable : current.environment) {
        if (environment.count(variable.first) == 0) unsetenv(variable.first.c_str());
    }
    for (const auto& variable : environment) {
        const auto now = current.environment.find(variable.first);
        if (now == current.environment.end() || now->second != variable.second) {
            setenv(variable.first.c_str(), variable.second.c_str(), 1);
        }
    }
}

// What a suite's shared set-up changed is already in its tests' starting pictures, so this
// comparison is the one that reports it.
void ProcessStateGuard::OnTestSuiteEnd(const ::testing::TestSuite& suite) {
    check(m_beforeSuite, std::string("test suite ") + suite.name());
}

void ProcessStateGuard::OnTestEnd(const ::testing::TestInfo& test) {
    check(m_beforeTest, std::string("test ") + test.test_suite_name() + "." + test.name());
}

void ProcessStateGuard::check(const ProcessState& before, const std::string& who) {
    const std::string differences = ProcessState::now().differencesFrom(before);
    if (differences.empty()) return;
    std::fprintf(stderr, "%s left process-wide state changed:\n%s", who.c_str(), differences.c_str());
    // Once a test's change is undone, the comparison at the end of its suite does not report it
    // again.
    before.restore();
    m_sawLeftovers = true;
}
