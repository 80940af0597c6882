-- A script talks to the test game server over TCP: connect, send packed
-- messages, read the echoes back, then a module switch (destroyAll) with two
-- connected sockets. Globals: SERVER_PORT, UNUSED_PORT.
local common = dofile(SOURCE_DIR .. "/tests/sock/lua/common.lua")
local check = common.check

local events = {}
local socket = common.recordingSocket(events)
-- The address in its shortened dotted form, as scripts may write it.
check("connect starts", socket:connect("127.1", SERVER_PORT), true)
check("second connect while active", socket:connect("127.0.0.1", SERVER_PORT), false)
check("connected in time", pumpUntil(function() return #events >= 1 end), true)
check("connect callback", events[1], "connect:true")
check("isConnected", socket:isConnected(), true)

-- One message per row: what is packed, and how the echo reads back.
local rows = {
  {main = 3, sub = 7, pack = function(p) p:putUInt32(4294967295); p:putInt16(-2); p:putString("seat", 8) end,
   read = function(r) return r:readUInt32() == 4294967295 and r:readInt16() == -2 and r:readString(8) == "seat" end,
   size = 14},
  {main = 3, sub = 8, pack = function(p) p:putMemory("a\0b\0", 4) end,
   read = function(r) return r:readUString(4) == "a\0b\0" end, size = 4},
  {main = 3, sub = 9, pack = nil, read = function(r) return r:getCurPos() == 0 end, size = 0},
  {main = 65535, sub = 65536 + 5, pack = function(p) for i = 1, 10 do p:putInt8(i) end; p:setCurPos(4) end,
   read = function(r) return r:readUInt32() == 0x04030201 end, size = 4},
  {main = 4, sub = 1, pack = function(p) for _ = 1, 2046 do p:putUInt8(0x5A) end end,
   read = function(r) return r:readUString(2046) == string.rep("Z", 2046) end, size = 2046},
}
for _, row in ipairs(rows) do
  local packer = nil
  if row.pack then
    packer = LuaDataPacker:new_local()
    row.pack(packer)
  end
  check("send " .. row.sub, socket:sendData(row.main, row.sub, packer), true)
end
check("echoes in time", pumpUntil(function() return #common.messages(events) >= #rows end), true)
for index, row in ipairs(rows) do
  local message = common.messages(events)[index]
  local label = "echo " .. index
  check(label .. " main", message.main, row.main)
  check(label .. " sub", message.sub, row.sub % 65536)
  check(label .. " size", message.size, row.size)
  check(label .. " string length", #message.data, message.size)
  check(label .. " fields", row.read(LuaDataReader:new_local(message.data, message.size)), true)
end

-- A connect that fails: the connect callback with false, then close.
local failed = {}
local refused = common.recordingSocket(failed)
check("refused connect starts", refused:connect("127.0.0.1", UNUSED_PORT), true)
check("refused in time", pumpUntil(function() return #failed >= 2 end), true)
check("refused result", failed[1], "connect:false")
check("refused then close", failed[2], "close")
local log = takeNetLog()
check("close line in the game log", log[#log], "LuaClientSocket:OnDeconnected")
check("refused not connected", refused:isConnected(), false)
check("refused send", refused:sendData(1, 1, nil), false)
check("refused disconnect", refused:disconnect(), false)
refused:delete()
check("deleted socket does nothing", refused:isConnected(), false)
refused:delete()

-- The module switch: two connected sockets, one made for the collector.
local second = {}
local other = common.recordingSocket(second, function() return LuaClientSocket:new_local() end)
check("second connect", other:connect("localhost", SERVER_PORT, true), true)
check("second connected", pumpUntil(function() return #second >= 1 end), true)
check("second connect callback", second[1], "connect:true")
takeNetLog()
local before = #events + #second
check("sockets before the switch", liveSocketCount(), 2)
socket:sendData(3, 11, nil)  -- an echo that must never arrive
destroyAllSockets()
check("no socket after the switch", liveSocketCount(), 0)
pumpFrames(300)
check("no callback after the switch", #events + #second, before)
check("no close line after the switch", #takeNetLog(), 0)

-- Script objects that outlived their sockets do nothing.
check("dead isConnected", socket:isConnected(), false)
check("dead connect", socket:connect("127.0.0.1", SERVER_PORT), false)
check("dead sendData", socket:sendData(1, 1, nil), false)
check("dead disconnect", socket:disconnect(), false)
socket:fetchAllPackets()
socket:discardAllPacketsAndDisconnect()
socket:setCallbacks(function() end, function() end, function() end)
socket:delete()
other = nil
collectgarbage("collect")

-- A new socket is never mistaken for a dead one.
local fresh = LuaClientSocket:new_local()
check("fresh socket lives", liveSocketCount(), 1)
socket:delete()
check("dead delete leaves the fresh socket", liveSocketCount(), 1)
fresh:delete()
check("fresh deleted", liveSocketCount(), 0)

-- Argument errors follow the binding conventions.
local ok, message = pcall(function() LuaClientSocket:new():connect({}, 1) end)
check("table host fails", ok, false)
check("error names connect", message:find("connect", 1, true) ~= nil, true)
check("nil self fails", pcall(LuaClientSocket.isConnected, nil), false)
destroyAllSockets()
