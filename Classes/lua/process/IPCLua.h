// Messaging with another local process. start publishes a small named
// shared-memory block (16 bytes: its size, the peer's window, 0, the game
// window) that tells a peer where to find this program; the block is
// created exclusively with mode 0600 and removed again on disconnect or
// delete. This platform delivers no window messages from a peer, so no peer
// ever connects: sending answers false and isConnected stays false.
#pragma once

#include <string>

#include "CCObject.h"
#include "tolua_fix.h"

class LuaDataPacker;

class IPCLua : public cocos2d::CCObject {
 public:
  IPCLua();
  ~IPCLua() override;

  void setCallbacks(LUA_FUNCTION onConnect, LUA_FUNCTION onData, LUA_FUNCTION onClose);
  // The new block's name, or "" when it cannot be created (or already exists).
  std::string start(int a, int b);
  // Removes the block and forgets the peer; always true.
  bool disconnect();
  bool sendData(int mainCmd, int subCmd, LuaDataPacker* packer);
  bool sendDataRaw(int mainCmd, int subCmd, const char* data = nullptr, int length = 0);
  bool isConnected();

  class Impl;

 private:
  Impl* m_impl;
};

// "0x8" + a + b + seconds since 1970 + a new upper-case UUID: the block's name.
std::string rendezvousName(int a, int b, long long seconds, const std::string& uuid);
// A random (version 4) UUID in upper case without braces.
std::string randomUuidText();
