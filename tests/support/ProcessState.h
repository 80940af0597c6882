// What a test may change for the whole process and must put back: the
// working folder and the environment. A listener of the test runner takes a
// picture of both before each test suite and each test and compares it after
// them; a test that left something changed is named on the error output, the
// state is put back so the tests after it see the process as it was, and the
// binary is marked failed.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

struct ProcessState {
    std::string workingFolder;
    std::map<std::string, std::string> environment;

    static ProcessState now();
    // Lines naming what differs from `before`, "" when nothing does.
    std::string differencesFrom(const ProcessState& before) const;
    // Makes the process's working folder and environment this picture's.
    void restore() const;
};

class ProcessStateGuard : public ::testing::EmptyTestEventListener {
 public:
    bool sawLeftovers() const { return m_sawLeftovers; }

    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_beforeSuite = ProcessState::now(); }
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;
    void OnTestStart(const ::testing::TestInfo&) override { m_beforeTest = ProcessState::now(); }
    void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
    void check(const ProcessState& before, const std::string& who);

    ProcessState m_beforeSuite;
    ProcessState m_beforeTest;
    bool m_sawLeftovers = false;
};
