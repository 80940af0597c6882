-- Round-trip latency and messages per second through LuaClientSocket, with
-- the packer and the reader in the loop. Globals from the driver: TCP_PORT,
-- CONNECTION, pump() (one main-loop pass without waiting) and report(line).
local PAYLOAD = 64

local function makeSocket(inbox)
  local socket = LuaClientSocket:new()
  socket:setCallbacks(
    function(ok) inbox.connected = ok end,
    function(main, sub, data, size)
      local reader = LuaDataReader:new_local(data, size)
      inbox.last = reader:readUInt32()
      reader:readUString(size - 4)
      inbox.count = inbox.count + 1
    end,
    function() inbox.closed = true end)
  return socket
end

local function pumpUntil(done, limitMs)
  local deadline = getTickCount() + limitMs
  while not done() do
    if getTickCount() > deadline then error("timed out") end
    pump()
  end
end

local packer = LuaDataPacker:new_local()
local function send(socket, sequence)
  packer:setCurPos(0)
  packer:putUInt32(sequence)
  packer:putString("veldra benchmark payload", PAYLOAD - 4)
  return socket:sendData(3, 1, packer)
end

local function measure(name, socket, inbox, trips, burst)
  inbox.count = 0
  local started = getTickCount()
  for i = 1, trips do
    send(socket, i)
    pumpUntil(function() return inbox.count >= i end, 10000)
    assert(inbox.last == i, "echo out of order")
  end
  local perTrip = (getTickCount() - started) / trips
  inbox.count = 0
  started = getTickCount()
  for i = 1, burst do send(socket, i) end
  pumpUntil(function() return inbox.count >= burst end, 60000)
  local seconds = (getTickCount() - started) / 1000
  report(string.format("%-14s round trip %8.3f ms (%d trips)   %9.0f messages/s (%d echoed, %d-byte payloads)",
    name, perTrip, trips, burst / seconds, burst, PAYLOAD))
end

local tcpInbox = {count = 0}
local tcp = makeSocket(tcpInbox)
tcp:connect("127.0.0.1", TCP_PORT)
pumpUntil(function() return tcpInbox.connected ~= nil end, 5000)
assert(tcpInbox.connected, "TCP connect failed")
measure("TCP", tcp, tcpInbox, 2000, 20000)

local ipcInbox = {count = 0}
local ipc = makeSocket(ipcInbox)
ipc:connect(CONNECTION, 0, false, true)
pumpUntil(function() return ipcInbox.connected ~= nil end, 5000)
measure("shared memory", ipc, ipcInbox, 40, 20000)
report("Shared-memory messages reach the script on the peer's 50 ms delivery timer, so a")
report("round trip here takes one tick (a message sent at a random moment waits up to 50 ms,")
report("25 ms on average) and a burst arrives in batches, one per tick. The TCP figures pump")
report("the main loop without waiting (in the program a frame, 16 ms at 60 frames per second,")
report("bounds the latency the same way), and the echoing peer is a Python process, which")
report("limits the TCP message rate.")
tcp:delete()
ipc:delete()
