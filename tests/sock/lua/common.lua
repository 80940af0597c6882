-- Helpers shared by the socket test scripts.
local common = {}

function common.check(name, got, want)
  if got ~= want then
    error(string.format("%s: got %s, want %s", name, tostring(got), tostring(want)), 2)
  end
end

-- A socket whose callbacks append to `events` as short texts.
function common.recordingSocket(events, maker)
  local socket = maker and maker() or LuaClientSocket:new()
  socket:setCallbacks(
    function(ok) events[#events + 1] = "connect:" .. tostring(ok) end,
    function(main, sub, data, size)
      events[#events + 1] = {main = main, sub = sub, data = data, size = size}
    end,
    function() events[#events + 1] = "close" end)
  return socket
end

function common.messages(events)
  local list = {}
  for _, event in ipairs(events) do
    if type(event) == "table" then list[#list + 1] = event end
  end
  return list
end

function common.count(events, text)
  local n = 0
  for _, event in ipairs(events) do
    if event == text then n = n + 1 end
  end
  return n
end

return common
