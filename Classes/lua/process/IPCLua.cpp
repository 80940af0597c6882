// IPCLua; see IPCLua.h. The block is a POSIX shared-memory object named "/"
// followed by the published name.
#include "IPCLua.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "CCEGLView.h"
#include "GameLog.h"
#include "LuaHandlerSlot.h"
#include "PlatformWindowFunctions.h"

using namespace cocos2d;

namespace {

// The layout written by start ends exactly here: its last field takes bytes 12 to 15.
const size_t kRendezvousSize = 16;

// Shifting fixes the byte order whatever the host uses: 16 is stored as 10 00 00 00 in hex.
void putLittleEndian32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The game window's X11 id, the handle a peer would address.
uint32_t gameWindowHandle() {
  CCEGLView* view = gameView();
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version, so it must be filled in before the call.
  SDL_VERSION(&info.version);
  if (view == nullptr || view->getWindow() == nullptr || !SDL_GetWindowWMInfo(view->getWindow(), &info) ||
      info.subsystem != SDL_SYSWM_X11)
    return 0;
  return static_cast<uint32_t>(info.info.x11.window);
}

}  // namespace

// Owns the script handlers and the published block; deleting it unmaps the block and removes its
// name.
class IPCLua::Impl {
 public:
  ~Impl() { closeBlock(); }

  // Can be repeated, since pointer and name are reset. They are tested separately because start
  // may have created the name without getting a mapping.
  void closeBlock() {
    if (block != nullptr) munmap(block, kRendezvousSize);
    block = nullptr;
    if (!name.empty()) shm_unlink(("/" + name).c_str());
    name.clear();
  }

  LuaHandlerSlot connectHandler;
  LuaHandlerSlot dataHandler;
  LuaHandlerSlot closeHandler;
  std::string name;  // of the published block, "" when none
  void* block = nullptr;
  bool connected = false;
};

std::string randomUuidText() {
  std::random_device device;
  uint8_t bytes[16];
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(device());
  // Sets the version and variant bits of a random (version 4) UUID: 0xFF becomes 0x4F here and
  // 0xBF in byte 8.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  // 32 hex digits, 4 hyphens and the terminator.
  char text[37];
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

// The parts are joined without separators, b as an unsigned 16-bit number: a = 5, b = -1 and
// seconds = 1000 give "0x85655351000" and then the uuid. With the 36-character uuid the longest
// result is 75 characters, within the buffer.
std::string rendezvousName(int a, int b, long long seconds, const std::string& uuid) {
  char name[100];
  std::snprintf(name, sizeof(name), "0x8%ld%ld%lld%s", static_cast<long>(a), static_cast<long>(static_cast<uint16_t>(b)),
                seconds, uuid.c_str());
  return name;
}

IPCLua::IPCLua() : m_impl(new Impl()) {}

IPCLua::~IPCLua() { delete m_impl; }

void IPCLua::setCallbacks(LUA_FUNCTION onConnect, LUA_FUNCTION onData, LUA_FUNCTION onClose) {
  m_impl->connectHandler.set(onConnect);
  m_impl->dataHandler.set(onData);
  m_impl->closeHandler.set(onClose);
}

// An earlier block is removed first, so an object publishes at most one. The answer is the name
// without the leading slash, or "" on failure.
std::string IPCLua::start(int a, int b) {
  m_impl->closeBlock();
  m_impl->connected = false;
  const std::string name = rendezvousName(a, b, static_cast<long long>(std::time(nullptr)), randomUuidText());
  // O_EXCL makes an existing name an error instead of sharing its block, and mode 0600 limits
  // access to the same user.
  const int fd = shm_open(("/" + name).c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    appLog("IPCLua: cannot create the block " + name + ": " + std::strerror(errno));
    return std::string();
  }
  m_impl->name = name;  // from here on the block is removed with the object
  void* block = MAP_FAILED;
  // A new shared-memory object has length 0, and touching a mapping beyond its end raises SIGBUS.
  if (ftruncate(fd, kRendezvousSize) == 0)
    block = mmap(nullptr, kRendezvousSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid without the descriptor.
  close(fd);
  if (block == MAP_FAILED) {
    appLog("IPCLua: cannot map the block " + name);
    // Nothing is mapped yet, so this only removes the name.
    m_impl->closeBlock();
    return std::string();
  }
  m_impl->block = block;
  auto* bytes = static_cast<uint8_t*>(block);
  std::memset(bytes, 0, kRendezvousSize);
  // The block starts with its own size and ends with the window handle; bytes 4 to 11 stay zero.
  putLittleEndian32(bytes, kRendezvousSize);
  putLittleEndian32(bytes + 12, gameWindowHandle());
  return name;
}

// Answers true even when nothing was published; the handlers stay set.
bool IPCLua::disconnect() {
  m_impl->closeBlock();
  m_impl->connected = false;
  return true;
}

// No peer can connect here, so no sender ever runs and nothing is queued.
bool IPCLua::sendData(int, int, LuaDataPacker*) { return false; }

bool IPCLua::sendDataRaw(int, int, const char*, int) { return false; }

bool IPCLua::isConnected() { return m_impl->connected; }
