-- The shared-memory link when things go wrong. Globals: CONNECTION and
-- SCENARIO ("unreachable", "broken", "killed"); peerLine(prefix, ms) reads
-- the peer's output, killPeer() kills it; guarded(what, fn) ends the process
-- should fn hang.
local common = dofile(SOURCE_DIR .. "/tests/sock/lua/common.lua")
local check = common.check

local events = {}
local socket = common.recordingSocket(events)

if SCENARIO == "unreachable" then
  local rows = {"V1-1024-12_34-12_35", "12_34-12_35", "12_34-", "nodash", "V1-1024-../x-y", "V1-99999999999-a-b", ""}
  for _, text in ipairs(rows) do
    check("connect " .. text, socket:connect(text, 0, false, true), true)
  end
  pumpFrames(150)
  check("no callback", #events, 0)
  check("not connected", socket:isConnected(), false)
  check("send still answers true", socket:sendData(1, 2, nil), true)
  -- The wait for the link's threads is bounded: the destruction ends.
  guarded("destroying a socket whose peer is unreachable", destroyAllSockets)
  return
end

check("connect", socket:connect(CONNECTION, 0, false, true), true)
check("connected", pumpUntil(function() return #events >= 1 end), true)

if SCENARIO == "broken" then
  socket:sendData(9, 4, nil)
  pumpFrames(400)
  check("nothing after the broken frame", #common.messages(events), 0)
  check("send after the break", socket:sendData(3, 1, nil), true)
  pumpFrames(100)
  check("nothing echoed after the break", #common.messages(events), 0)
elseif SCENARIO == "killed" then
  socket:sendData(9, 5, nil)
  check("peer stalled mid-message", peerLine("MIDWAY", 120000), "MIDWAY")
  killPeer()
  socket:sendData(3, 1, nil)
  pumpFrames(300)
  check("no part of the message delivered", #common.messages(events), 0)
end
guarded("deleting the socket (" .. SCENARIO .. ")", function() socket:delete() end)
check("deleted", liveSocketCount(), 0)
