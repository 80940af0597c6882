-- A script talks to the shared-memory test peer (1024-byte mappings, so
-- every packer-sized message is cut into fragments both ways): link states,
-- echoes read back, a burst, a message far larger than the mapping,
-- malformed messages, the close link state. Global: CONNECTION.
local common = dofile(SOURCE_DIR .. "/tests/sock/lua/common.lua")
local check = common.check

local events = {}
local socket = common.recordingSocket(events)
check("not connected before the link state", socket:isConnected(), false)
check("send before any connect is TCP", socket:sendData(1, 1, nil), false)
check("connect answers true", socket:connect(CONNECTION, 0, false, true), true)
check("send before the link is up", socket:sendData(1, 1, nil), true)
check("link state and early echo in time", pumpUntil(function()
  return common.count(events, "connect:true") == 1 and #common.messages(events) == 1
end), true)
check("isConnected", socket:isConnected(), true)
check("early send echoed", common.messages(events)[1].sub * 1000 + common.messages(events)[1].size, 1000)

local function nextMessages(count)
  local start = #common.messages(events)
  check("messages in time", pumpUntil(function() return #common.messages(events) >= start + count end), true)
  local list = common.messages(events)
  local fresh = {}
  for i = start + 1, start + count do fresh[#fresh + 1] = list[i] end
  return fresh
end

-- Echo rows: what is packed and how the echo reads back.
local rows = {
  {sub = 1, pack = function(p) p:putUInt32(4294967295); p:putString("seat", 8) end, size = 12,
   read = function(r) return r:readUInt32() == 4294967295 and r:readString(8) == "seat" end},
  {sub = 2, pack = function(p) p:putMemory("a\0b", 3) end, size = 3,
   read = function(r) return r:readUString(3) == "a\0b" end},
  {sub = 3, pack = nil, size = 0, read = function(r) return true end},
  {sub = 4, pack = function(p) for i = 1, 2046 do p:putUInt8(i % 251) end end, size = 2046,
   read = function(r)
     for i = 1, 2046 do if r:readUInt8() ~= i % 251 then return false end end
     return true
   end},
  {sub = 5, pack = function(p) for i = 1, 1016 - 8 do p:putUInt8(1) end end, size = 1008,
   read = function(r) return r:getCurPos() == 0 end},
}
for _, row in ipairs(rows) do
  local packer = nil
  if row.pack then
    packer = LuaDataPacker:new_local()
    row.pack(packer)
  end
  check("send " .. row.sub, socket:sendData(3, row.sub, packer), true)
end
for index, message in ipairs(nextMessages(#rows)) do
  local row = rows[index]
  local label = "echo " .. row.sub
  check(label .. " main", message.main, 3)
  check(label .. " sub", message.sub, row.sub)
  check(label .. " size", message.size, row.size)
  check(label .. " string length", #message.data, row.size)
  check(label .. " fields", row.read(LuaDataReader:new_local(message.data, message.size)), true)
end

-- A burst of ten arrives whole and in order.
socket:sendData(9, 2, nil)
for index, message in ipairs(nextMessages(10)) do
  check("burst " .. index, message.main * 100 + message.sub, 500 + index)
  check("burst data " .. index, message.data, string.char(index))
end

-- A message of 200000 bytes over 1024-byte mappings.
do
  local request = LuaDataPacker:new_local()
  request:putUInt32(200000)
  socket:sendData(9, 3, request)
  local message = nextMessages(1)[1]
  check("big size", message.size, 200000)
  check("big string", #message.data, 200000)
  local r = LuaDataReader:new_local(message.data, message.size)
  local ok = true
  for i = 0, 199999, 997 do
    r:setCurPos(i)
    if r:readUInt8() ~= (i * 7 + 3) % 256 then ok = false end
  end
  check("big pattern", ok, true)
end

-- Malformed: a 5-byte message is dropped, a size field beyond the data is
-- cut to the data, a message without data has an empty payload; a link
-- state other than 0 or 1 changes nothing.
socket:sendData(9, 6, nil)
local malformed = nextMessages(2)
check("cut message", malformed[1].main * 100 + malformed[1].sub, 701)
check("cut message size", malformed[1].size, 3)
check("cut message data", malformed[1].data, "abc")
check("empty message", malformed[2].size, 0)
check("empty message data", malformed[2].data, "")
local before = #events
socket:sendData(9, 7, nil)
pumpFrames(200)
check("odd link state ignored", #events, before)
check("still connected", socket:isConnected(), true)

-- fetchAllPackets and discard touch only the TCP queue; disconnect changes nothing.
socket:fetchAllPackets()
socket:discardAllPacketsAndDisconnect()
check("disconnect answers true", socket:disconnect(), true)
check("disconnect changes nothing", socket:isConnected(), true)
socket:sendData(3, 9, nil)
check("echo after disconnect", nextMessages(1)[1].sub, 9)

-- The close link state.
takeNetLog()
socket:sendData(9, 1, nil)
check("close in time", pumpUntil(function() return events[#events] == "close" end), true)
check("not connected after close", socket:isConnected(), false)
check("close line", takeNetLog()[1], "LuaClientSocket:OnDeconnected")
destroyAllSockets()
check("destroyed", liveSocketCount(), 0)
