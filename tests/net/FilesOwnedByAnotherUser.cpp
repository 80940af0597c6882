// See FilesOwnedByAnotherUser.h. Files are created with the thread's file
// system user id; the kernel drops the file rights of a thread whose file
// system user id leaves root unless the no-fix-up security bit is set, so the
// bit is set first. Both are per thread and inherited by new threads.
#include "FilesOwnedByAnotherUser.h"

#include <linux/securebits.h>
#include <sys/fsuid.h>
#include <sys/prctl.h>
#include <unistd.h>

FilesOwnedByAnotherUser::FilesOwnedByAnotherUser(uid_t owner) {
    if (geteuid() != 0) return;
    const int bits = prctl(PR_GET_SECUREBITS);
    if (bits < 0 || prctl(PR_SET_SECUREBITS, bits | SECBIT_NO_SETUID_FIXUP) != 0) return;
    m_securityBits = bits;
    setfsuid(owner);
    // setfsuid answers the id it found: the new one when the change took.
    m_active = setfsuid(owner) == static_cast<int>(owner);
}

FilesOwnedByAnotherUser::~FilesOwnedByAnotherUser() {
    if (m_securityBits < 0) return;
    setfsuid(geteuid());
    prctl(PR_SET_SECUREBITS, m_securityBits);
}
