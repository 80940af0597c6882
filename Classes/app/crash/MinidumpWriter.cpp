// Minidump layout (all numbers little-endian, offsets "RVA" from the file's
// start). The file is written front to back in one pass: every size is known
// before the header goes out, because the module list and the stack bounds
// are read from /proc/self/maps first.
#include "MinidumpWriter.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace minidump {
namespace {

// u32 puts the lowest byte first, so the file begins with the bytes 4D 44 4D 50.
constexpr uint32_t kSignature = 0x504D444D;  // "MDMP"
constexpr uint32_t kVersion = 0xA793;
constexpr uint32_t kThreadListStream = 3;
constexpr uint32_t kModuleListStream = 4;
constexpr uint32_t kExceptionStream = 6;
constexpr uint32_t kSystemInfoStream = 7;
// Must equal the number of directory entries that write emits, because systemInfoRva is computed
// from it: 32 + 4 * 12 = 80.
constexpr uint32_t kStreamCount = 4;

// These sizes are the byte counts of the records as write emits them. Adding or widening a field
// there without changing its size here shifts the data behind it away from the offsets in the
// directory.
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kDirectoryEntrySize = 12;
constexpr uint32_t kSystemInfoSize = 56;
constexpr uint32_t kExceptionStreamSize = 168;
constexpr uint32_t kThreadSize = 48;
constexpr uint32_t kModuleSize = 108;
constexpr uint32_t kContextSize = 1232;  // the AMD64 register record

constexpr uint16_t kArchitectureAmd64 = 9;
constexpr uint16_t kArchitectureUnknown = 0xFFFF;
constexpr uint32_t kPlatformLinux = 0x8201;
constexpr uint32_t kContextAmd64 = 0x100000;
constexpr uint32_t kContextControl = 0x1;
constexpr uint32_t kContextInteger = 0x2;
constexpr uint32_t kContextFloatingPoint = 0x8;

// Below the stack pointer lies the red zone the faulting function may use.
constexpr uint64_t kRedZone = 128;
// Upper limit for the copied stack. The copy starts near the stack pointer and runs upwards, so on
// a deep stack the newest frames are kept and the oldest are cut off.
constexpr uint64_t kMaxStackBytes = 256 * 1024;

// Limits of the static table below, which lets the mappings be read without allocating. A path
// longer than 511 bytes is cut, and new paths beyond the 384th are dropped.
constexpr int kMaxModules = 384;
constexpr int kMaxPath = 512;

struct Module {
    uint64_t base;
    uint64_t end;
    char path[kMaxPath];
};

// Shared state: readMaps rebuilds the table on each run, and moduleCount, modulePath and the
// module list in write read it. No lock guards it, so the caller must keep two reports from
// running at once.
Module g_modules[kMaxModules];
int g_moduleCount = 0;
char g_exePath[PATH_MAX];

uint16_t g_architecture = kArchitectureUnknown;
uint8_t g_processorCount = 0;
uint32_t g_kernelVersion[3] = {0, 0, 0};
char g_systemText[512];  // "Linux 6.1.0 #1 SMP ... x86_64"

size_t textLength(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

bool sameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Cuts the text to fit and terminates it: with a capacity of 512, a length of 600 copies 511 bytes
// and a zero. The capacity must be at least 1, or the subtraction wraps.
void copyText(char* target, size_t capacity, const char* source, size_t length) {
    const size_t n = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(target, source, n);
    target[n] = '\0';
}

// Bytes a UTF-8 text takes as UTF-16 (characters outside the basic plane
// take two units; a malformed byte counts as one unit).
uint32_t utf16Length(const char* text) {
    uint32_t units = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
        // The tests run left to right and stop at the first zero byte, so a sequence cut off by
        // the end of the text is not read past its terminator. Its lead byte then falls through to
        // a shorter form or to the single-byte case.
        if (*p >= 0xF0 && p[1] && p[2] && p[3]) {
            units += 2;
            p += 4;
        } else if (*p >= 0xE0 && p[1] && p[2]) {
            units += 1;
            p += 3;
        } else if (*p >= 0xC0 && p[1]) {
            units += 1;
            p += 2;
        } else {
            units += 1;
            p += 1;
        }
    }
    return units * 2;
}

// ---- output: a small buffer in front of write(2) ----

class Output {
 public:
    // Borrows the descriptor: nothing here closes it, and destruction does not flush, so the last
    // bytes reach the file through an explicit flush.
    explicit Output(int fd) : m_fd(fd) {}

    void u8(uint8_t v) { put(&v, 1); }
    void u16(uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
        put(b, 2);
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void u64(uint64_t v) {
        u32(static_cast<uint32_t>(v));
        u32(static_cast<uint32_t>(v >> 32));
    }
    void zeros(size_t n) {
        static const uint8_t kZero[64] = {};
        while (n > 0) {
            const size_t chunk = n < sizeof(kZero) ? n : sizeof(kZero);
            put(kZero, chunk);
            n -= chunk;
        }
    }
    void location(uint32_t size, uint32_t rva) {
        u32(size);
        u32(rva);
    }
    // A counted UTF-16 string with its terminating zero unit.
    void string(const char* text) {
        // The count is in bytes and leaves out the terminating unit, which is why the offset sums
        // in write add 4 for the count and 2 for the terminator. The branches below must pick the
        // same sequence lengths as utf16Length, or later offsets no longer fit.
        u32(utf16Length(text));
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
            uint32_t code = *p;
            int extra = 0;
            if (code >= 0xF0 && p[1] && p[2] && p[3]) {
                code &= 0x07;
                extra = 3;
            } else if (code >= 0xE0 && p[1] && p[2]) {
                code &= 0x0F;
                extra = 2;
            } else if (code >= 0xC0 && p[1]) {
                code &= 0x1F;
                extra = 1;
            }
            ++p;
            // Every continuation byte adds six bits. For the bytes C3 A9 the lead leaves 3, and (3
            // << 6) | 0x29 gives 0xE9.
            for (int i = 0; i < extra; ++i, ++p) code = (code << 6) | (*p & 0x3F);
            if (code >= 0x10000) {
                // Splits the code into a surrogate pair. For 0x1F600 the remainder is 0xF600: its
                // upper bits give 0xD83D and its lower ten bits give 0xDE00.
                code -= 0x10000;
                u16(static_cast<uint16_t>(0xD800 + (code >> 10)));
                u16(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
            } else {
                u16(static_cast<uint16_t>(code));
            }
        }
        u16(0);
    }
    // Copies memory of this process; a range the kernel cannot read is
    // written as zeros, so the layout still holds. The raw system call: the
    // stack holds bytes no instrumented write would let through (a memory
    // checker's guard zones), and the kernel is what decides readability.
    void memory(uint64_t address, size_t size) {
        // The system call below bypasses the buffer, so what is buffered has to go out first.
        // Otherwise the stack bytes would land in the file ahead of fields that belong before
        // them.
        flush();
        const char* p = reinterpret_cast<const char*>(address);
        while (size > 0) {
            const ssize_t n = static_cast<ssize_t>(syscall(SYS_write, m_fd, p, size));
            if (n > 0) {
                p += n;
                size -= static_cast<size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && errno == EFAULT) {
                // The kernel may write the readable front part first and report the fault on the
                // next round. By then size holds just the remainder, so the zeros complete the
                // range to its announced length.
                zeros(size);
                flush();
                return;
            } else {
                m_ok = false;
                return;
            }
        }
    }
    bool flush() {
        const uint8_t* p = m_buffer;
        while (m_used > 0) {
            const ssize_t n = ::write(m_fd, p, m_used);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A failure is remembered for good: later flushes may write again but still return
                // false. Dropping the buffered bytes ends this loop and gives put the room it
                // needs to go on.
                m_ok = false;
                m_used = 0;
                break;
            }
            p += n;
            m_used -= static_cast<size_t>(n);
        }
        return m_ok;
    }
 private:
    void put(const void* data, size_t n) {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        while (n > 0) {
            // Flushing happens when more data meets a full buffer, not when the buffer becomes
            // full. flush leaves m_used at 0 even on failure, so there is room afterwards and the
            // loop advances.
            if (m_used == sizeof(m_buffer)) flush();
            const size_t room = sizeof(m_buffer) - m_used;
            const size_t chunk = n < room ? n : room;
            std::memcpy(m_buffer + m_used, bytes, chunk);
            m_used += chunk;
            bytes += chunk;
            n -= chunk;
        }
    }

    int m_fd;
    uint8_t m_buffer[8192];
    size_t m_used = 0;
    bool m_ok = true;
};

// ---- /proc/self/maps ----

bool parseHex(const char*& p, uint64_t& value) {
    value = 0;
    const char* start = p;
    for (;; ++p) {
        const char c = *p;
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return p != start;
}

void skipField(const char*& p) {
    while (*p != '\0' && *p != ' ') ++p;
    while (*p == ' ') ++p;
}

// The caller sets pointer before readMaps, which fills in the mapping around it. Both mapping
// fields stay 0 when none contains the pointer.
struct StackBounds {
    uint64_t pointer = 0;
    uint64_t mappingStart = 0;
    uint64_t mappingEnd = 0;
};

// A library usually appears as several mappings with different permissions. They merge by path:
// 0x1000-0x2000 followed by 0x3000-0x5000 gives one module from 0x1000 to 0x5000, gap included.
void addMapping(uint64_t start, uint64_t end, const char* path) {
    for (int i = 0; i < g_moduleCount; ++i) {
        if (sameText(g_modules[i].path, path)) {
            if (start < g_modules[i].base) g_modules[i].base = start;
            if (end > g_modules[i].end) g_modules[i].end = end;
            return;
        }
    }
    // With a full table a new path is ignored, while the loop above still widens modules already
    // listed.
    if (g_moduleCount == kMaxModules) return;
    Module& module = g_modules[g_moduleCount++];
    module.base = start;
    module.end = end;
    copyText(module.path, sizeof(module.path), path, textLength(path));
}

// Takes a line such as "00400000-0040b000 r-xp 00000000 08:01 1234 /usr/bin/tool". A line that
// does not begin with two hex numbers joined by a dash is ignored.
void readMapsLine(const char* line, StackBounds& stack) {
    const char* p = line;
    uint64_t start = 0;
    uint64_t end = 0;
    if (!parseHex(p, start) || *p++ != '-' || !parseHex(p, end)) return;
    // The end address is exclusive. This test comes before the path check because a stack mapping
    // has no file path: it has to bound the stack without becoming a module.
    if (stack.pointer >= start && stack.pointer < end) {
        stack.mappingStart = start;
        stack.mappingEnd = end;
    }
    while (*p == ' ') ++p;
    for (int field = 0; field < 4; ++field) skipField(p);  // perms, offset, device, inode
    // After four fields p stands on the path, or on the terminator for an anonymous mapping. Names
    // such as "[stack]" begin with a bracket and are left out. The rest of the line is taken
    // whole, so spaces inside a path survive.
    if (*p == '/') addMapping(start, end, p);
}

// Reads the mappings: file-backed ones become modules (one per path, from
// its lowest to its highest address), and the one holding the stack
// pointer bounds the stack.
void readMaps(StackBounds& stack) {
    // Starts afresh, so a repeated call does not add to an older list. If the maps cannot be
    // opened, the list stays empty and the stack bounds stay 0.
    g_moduleCount = 0;
    const int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char chunk[4096];
    char line[kMaxPath + 128];
    size_t used = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            // Lines are put together byte by byte because a read may end in the middle of one;
            // used carries the partial line into the next chunk. Bytes beyond the line buffer are
            // dropped up to the newline, so the next line starts correctly.
            if (chunk[i] == '\n') {
                line[used] = '\0';
                readMapsLine(line, stack);
                used = 0;
            } else if (used < sizeof(line) - 1) {
                line[used++] = chunk[i];
            }
        }
    }
    ::close(fd);
    // The executable leads the list, as the first module of a process does.
    for (int i = 1; i < g_moduleCount; ++i) {
        if (sameText(g_modules[i].path, g_exePath)) {
            // The copy is needed because the shift overwrites this slot. With the executable at
            // index 2, the entries 0 and 1 move to 1 and 2, keeping their order, and the copy goes
            // to 0.
            const Module exe = g_modules[i];
            for (int j = i; j > 0; --j) g_modules[j] = g_modules[j - 1];
            g_modules[0] = exe;
            break;
        }
    }
}

// ---- registers ----

uint64_t stackPointerOf(const void* context) {
#if defined(__x86_64__)
    if (context != nullptr) {
        return static_cast<uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
    }
#endif
    (void)context;
    // Without a saved context, or on another processor, the current frame stands in, so the dump
    // shows the stack this code runs on.
    return reinterpret_cast<uint64_t>(__builtin_frame_address(0));
}

// Emits exactly kContextSize bytes on every path, since the offsets behind the record count on it.
// The full form adds up as 48 + 8 + 12 + 4 + 48 + 136 + 512 + 464 = 1232.
void writeContext(Output& out, const void* context) {
#if defined(__x86_64__)
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    if (uc == nullptr) {
        out.zeros(kContextSize);
        return;
    }
    const greg_t* r = uc->uc_mcontext.gregs;
    const bool hasFloat = uc->uc_mcontext.fpregs != nullptr;
    out.zeros(6 * 8);  // parameter home slots
    // The flags tell a reader which register groups are filled in. The floating-point flag is set
    // just when the kernel supplied that state; otherwise its area is zeros.
    out.u32(kContextAmd64 | kContextControl | kContextInteger | (hasFloat ? kContextFloatingPoint : 0));
    out.u32(hasFloat ? uc->uc_mcontext.fpregs->mxcsr : 0);
    // Linux packs the selectors into one value: cs in bits 0 to 15, gs in 16 to 31, fs in 32 to
    // 47. The record wants fs before gs, hence the shift by 32 ahead of the one by 16.
    const uint64_t csgsfs = static_cast<uint64_t>(r[REG_CSGSFS]);
    out.u16(static_cast<uint16_t>(csgsfs));  // cs
    out.zeros(2 * 2);                        // ds, es
    out.u16(static_cast<uint16_t>(csgsfs >> 32));  // fs
    out.u16(static_cast<uint16_t>(csgsfs >> 16));  // gs
    out.u16(0);                                    // ss
    out.u32(static_cast<uint32_t>(r[REG_EFL]));
    out.zeros(6 * 8);  // debug registers
    // The order is that of the record, not of the gregs array, so it must not be rearranged. The
    // instruction pointer comes last.
    const int order[] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                         REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};
    for (int reg : order) out.u64(static_cast<uint64_t>(r[reg]));
    // The floating-point save area has the FXSAVE layout on both sides.
    if (hasFloat) {
        static_assert(sizeof(*uc->uc_mcontext.fpregs) == 512, "FXSAVE area");
        const uint8_t* area = reinterpret_cast<const uint8_t*>(uc->uc_mcontext.fpregs);
        for (int i = 0; i < 512; ++i) out.u8(area[i]);
    } else {
        out.zeros(512);
    }
    out.zeros(26 * 16 + 6 * 8);  // vector registers and branch records
#else
    (void)context;
    out.zeros(kContextSize);
#endif
}

// For these four signals the kernel supplies the address in si_addr. For others, such as SIGABRT,
// the saved instruction pointer is used, and 0 when there is none.
uint64_t faultAddress(const siginfo_t* info, const void* context) {
    if (info != nullptr) {
        switch (info->si_signo) {
            case SIGSEGV:
            case SIGBUS:
            case SIGFPE:
            case SIGILL:
                return reinterpret_cast<uint64_t>(info->si_addr);
            default:
                break;
        }
    }
#if defined(__x86_64__)
    if (context != nullptr) {
        return static_cast<uint64_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
    }
#endif
    return 0;
}

uint32_t parseNumber(const char*& p) {
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10 + static_cast<uint32_t>(*p++ - '0');
    return value;
}

}  // namespace

// Gathers what stays the same during the run, so that write need not query it while a fault is
// handled. Call it before write; otherwise the system text is empty and the executable is not
// moved to the front of the list.
void prepare() {
    const ssize_t length = ::readlink("/proc/self/exe", g_exePath, sizeof(g_exePath) - 1);
    // readlink does not terminate its result, so one byte was held back for the zero. On failure
    // the path becomes empty, which matches no module.
    g_exePath[length > 0 ? length : 0] = '\0';
#if defined(__x86_64__)
    g_architecture = kArchitectureAmd64;
#endif
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // The field is one byte wide, so a count that is unknown or above 255 is stored as 0.
    g_processorCount = static_cast<uint8_t>(cpus > 0 && cpus < 256 ? cpus : 0);
    struct utsname names;
    if (uname(&names) == 0) {
        const char* p = names.release;
        for (int i = 0; i < 3; ++i) {
            // A release of "6.1.0-13-amd64" gives 6, 1 and 0: parseNumber stops at a character
            // that is no digit, and the loop below moves on to the next number. Numbers that are
            // missing come out as 0.
            g_kernelVersion[i] = parseNumber(p);
            while (*p != '\0' && (*p < '0' || *p > '9')) ++p;
        }
        size_t used = 0;
        for (const char* part : {names.sysname, names.release, names.version, names.machine}) {
            const size_t n = textLength(part);
            // The 2 leaves room for the separating space and the final zero. A part that does not
            // fit ends the text there.
            if (used + n + 2 > sizeof(g_systemText)) break;
            if (used > 0) g_systemText[used++] = ' ';
            std::memcpy(g_systemText + used, part, n);
            used += n;
        }
        g_systemText[used] = '\0';
    }
}

// Fills the module list without writing a dump, for a caller that could not create the dump file.
// The stack bounds found on the way are discarded.
int collectModules() {
    StackBounds none;
    readMaps(none);
    return g_moduleCount;
}

int moduleCount() { return g_moduleCount; }

// The pointer leads into the shared table, so its text changes when the mappings are read again.
// An index out of range gives an empty text.
const char* modulePath(int index) { return index >= 0 && index < g_moduleCount ? g_modules[index].path : ""; }

// Measures first, then writes: the mappings fix the stack size and module count, these fix the
// offsets, and the records follow in that same order. The descriptor stays open for the caller.
// Returns false if any write failed, though later records are still attempted.
bool write(int fd, pid_t threadId, const siginfo_t* info, const void* context) {
    StackBounds stack;
    stack.pointer = stackPointerOf(context);
    readMaps(stack);
    // These values hold when no mapping contains the pointer: the thread is then recorded with an
    // empty stack.
    uint64_t stackStart = stack.pointer;
    uint64_t stackSize = 0;
    if (stack.mappingEnd > stack.pointer) {
        // Starts 128 bytes below the pointer, but not below the mapping. With the pointer at
        // 0x7ffc1000 in 0x7ffc0000-0x7ffd0000, the copy starts at 0x7ffc0f80 and takes 0xF080
        // bytes, which is under the limit.
        stackStart = stack.pointer - kRedZone >= stack.mappingStart ? stack.pointer - kRedZone : stack.mappingStart;
        stackSize = stack.mappingEnd - stackStart;
        if (stackSize > kMaxStackBytes) stackSize = kMaxStackBytes;
    }

    // Where everything goes.
    const uint32_t directoryRva = kHeaderSize;
    // Each offset is the previous one plus that record's size, so this chain must follow the order
    // of the output below. With a five-letter system text the exception record starts at 136 + 4 +
    // 10 + 2 = 152 and the registers at 320.
    const uint32_t systemInfoRva = directoryRva + kStreamCount * kDirectoryEntrySize;
    const uint32_t systemTextRva = systemInfoRva + kSystemInfoSize;
    const uint32_t exceptionRva = systemTextRva + 4 + utf16Length(g_systemText) + 2;
    const uint32_t contextRva = exceptionRva + kExceptionStreamSize;
    const uint32_t threadListRva = contextRva + kContextSize;
    const uint32_t threadListSize = 4 + kThreadSize;
    const uint32_t stackRva = threadListRva + threadListSize;
    const uint32_t moduleListRva = stackRva + static_cast<uint32_t>(stackSize);
    const uint32_t moduleListSize = 4 + kModuleSize * static_cast<uint32_t>(g_moduleCount);
    // The names follow the whole module list, so this begins as the offset of the first name and
    // moves on with every module record.
    uint32_t nameRva = moduleListRva + moduleListSize;

    Output out(fd);
    // Header.
    out.u32(kSignature);
    out.u32(kVersion);
    out.u32(kStreamCount);
    out.u32(directoryRva);
    out.u32(0);  // checksum
    out.u32(static_cast<uint32_t>(std::time(nullptr)));
    out.u64(0);  // the plainest kind of dump
    // Directory.
    out.u32(kSystemInfoStream);
    out.location(kSystemInfoSize, systemInfoRva);
    out.u32(kExceptionStream);
    out.location(kExceptionStreamSize, exceptionRva);
    out.u32(kThreadListStream);
    out.location(threadListSize, threadListRva);
    out.u32(kModuleListStream);
    out.location(moduleListSize, moduleListRva);
    // System information.
    out.u16(g_architecture);
    out.u16(0);  // processor level
    out.u16(0);  // processor revision
    out.u8(g_processorCount);
    out.u8(1);  // a workstation
    out.u32(g_kernelVersion[0]);
    out.u32(g_kernelVersion[1]);
    out.u32(g_kernelVersion[2]);
    out.u32(kPlatformLinux);
    out.u32(systemTextRva);
    out.u16(0);  // suite mask
    out.u16(0);
    out.zeros(24);  // processor features
    out.string(g_systemText);
    // Exception.
    out.u32(static_cast<uint32_t>(threadId));
    out.u32(0);
    out.u32(info != nullptr ? static_cast<uint32_t>(info->si_signo) : 0);
    out.u32(info != nullptr ? static_cast<uint32_t>(info->si_code) : 0);
    out.u64(0);  // no nested record
    out.u64(faultAddress(info, context));
    out.u32(0);  // no parameters
    out.u32(0);
    out.zeros(15 * 8);
    // The exception and the thread entry point at the same register record, which is therefore
    // written once.
    out.location(kContextSize, contextRva);
    // The faulting thread's registers.
    writeContext(out, context);
    // Thread list: the faulting thread alone.
    out.u32(1);
    out.u32(static_cast<uint32_t>(threadId));
    out.u32(0);  // suspend count
    out.u32(0);  // priority class
    out.u32(0);  // priority
    out.u64(0);  // thread environment block
    out.u64(stackStart);
    out.location(static_cast<uint32_t>(stackSize), stackRva);
    out.location(kContextSize, contextRva);
    // Must put out exactly stackSize bytes, because moduleListRva was computed from that size;
    // unreadable parts are filled with zeros for this reason.
    out.memory(stackStart, static_cast<size_t>(stackSize));
    // Module list.
    out.u32(static_cast<uint32_t>(g_moduleCount));
    for (int i = 0; i < g_moduleCount; ++i) {
        const Module& module = g_modules[i];
        out.u64(module.base);
        out.u32(static_cast<uint32_t>(module.end - module.base));
        out.u32(0);  // checksum
        out.u32(0);  // time stamp
        out.u32(nameRva);
        out.zeros(13 * 4);  // version information
        out.location(0, 0);  // no debug record
        out.location(0, 0);
        out.u64(0);
        out.u64(0);
        // Steps over one name: 4 bytes of count, the text, and 2 bytes of terminator. A path of
        // four plain letters takes 4 + 8 + 2 = 14 bytes.
        nameRva += 4 + utf16Length(module.path) + 2;
    }
    // Same order as the records above, since their name offsets were handed out in that order.
    for (int i = 0; i < g_moduleCount; ++i) out.string(g_modules[i].path);
    return out.flush();
}

}  // namespace minidump
