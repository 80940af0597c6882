// Puts a test's child process where a user with "ulimit -u" set low stands:
// it becomes another user's (nobody's) with a process limit it already
// reaches, so no further thread can start in it. Only a privileged process
// can change its user; elsewhere the call answers false and changes nothing,
// and the test skips, saying why. Meant for the child of EXPECT_EXIT: the
// change cannot be undone.
#pragma once

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

constexpr uid_t kThreadLimitedUser = 65534;

inline bool mayLimitThreads() {
    return geteuid() == 0;
}

inline bool leaveNoSpareThreads() {
    if (!mayLimitThreads()) return false;
    if (setgroups(0, nullptr) != 0 || setresgid(kThreadLimitedUser, kThreadLimitedUser, kThreadLimitedUser) != 0 ||
        setresuid(kThreadLimitedUser, kThreadLimitedUser, kThreadLimitedUser) != 0)
        return false;
    const rlimit one{1, 1};
    return setrlimit(RLIMIT_NPROC, &one) == 0;
}
