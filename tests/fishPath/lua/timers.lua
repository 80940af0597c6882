-- One-shot timers driven from Lua with made-up frame times.
local t = dofile(SOURCE_DIR .. "/tests/fishPath/lua/support.lua")

local timers = CScheduleNode:getInstance()
t.equal(CScheduleNode:getInstance(), timers, "one instance")

-- Interval 0.5 under frames of 0.2 fires on the third frame with the sum.
local fired = {}
timers:addSchedule(function(elapsed) fired[#fired + 1] = elapsed end, 0.5, 1)
frame(0.2, 2)
t.equal(#fired, 0, "not yet")
frame(0.2)
t.equal(#fired, 1, "third frame")
t.near(fired[1], 0.6, 1e-6, "elapsed")
frame(0.2, 3)
t.equal(#fired, 1, "once")

-- Delay 0 fires on the next frame; same-frame timers in registration
-- order; deleteSchedule takes the first of two with one id.
local order = {}
timers:addSchedule(function() order[#order + 1] = "a" end, 0, 7)
timers:addSchedule(function() order[#order + 1] = "b" end, 0, 7)
timers:addSchedule(function() order[#order + 1] = "c" end, -1)
timers:deleteSchedule(7)
timers:deleteSchedule(99)
frame(0.01)
t.equal(table.concat(order), "bc", "order")

-- Handlers may change the list: a timer deleted by an earlier handler of
-- the pass is not called, one added starts counting with the next frame, a
-- failing handler does not stop the pass.
order = {}
timers:addSchedule(function()
  order[#order + 1] = "a"
  timers:deleteSchedule(2)
  timers:addSchedule(function() order[#order + 1] = "new" end, 0, 3)
  error("handler failure")
end, 0, 1)
timers:addSchedule(function() order[#order + 1] = "deleted" end, 0, 2)
timers:addSchedule(function() order[#order + 1] = "c" end, 0, 4)
frame(0.01)
t.equal(table.concat(order, ","), "a,c", "pass with changes")
frame(0.01)
t.equal(table.concat(order, ","), "a,c,new", "added timer")

-- clearSchedule in a handler: the rest of the pass is not called.
order = {}
timers:addSchedule(function() order[#order + 1] = "a"; timers:clearSchedule() end, 0, 1)
timers:addSchedule(function() order[#order + 1] = "b" end, 0, 2)
frame(0.01, 2)
t.equal(table.concat(order, ","), "a", "cleared in a handler")

-- freeInstance, from a handler too, loses the timers; the next instance is
-- fresh.
order = {}
timers:addSchedule(function() order[#order + 1] = "a"; CScheduleNode:freeInstance() end, 0, 1)
timers:addSchedule(function() order[#order + 1] = "b" end, 0, 2)
frame(0.01, 2)
t.equal(table.concat(order, ","), "a", "freed in a handler")
local again = CScheduleNode:getInstance()
again:addSchedule(function() order[#order + 1] = "late" end, 1, 5)
CScheduleNode:freeInstance()
frame(2)
t.equal(table.concat(order, ","), "a", "freed timers never fire")

-- The timer node goes with its scene; the next one lives in the new scene.
local first = CScheduleNode:getInstance()
first:addSchedule(function() order[#order + 1] = "old scene" end, 1, 1)
newScene()
frame(0.01)
local second = CScheduleNode:getInstance()
second:addSchedule(function() order[#order + 1] = "new scene" end, 0, 1)
frame(2)
t.equal(table.concat(order, ","), "a,new scene", "scene change")
second:delete()
t.equal(CScheduleNode:getInstance() == second, false, "delete frees the instance")
CScheduleNode:freeInstance()

-- The node outlives its scene, held by the autorelease pool of the pass that
-- made it or by a script: the instance still went with the scene, and the
-- next getInstance makes a fresh one that runs in the new scene.
for _, hold in ipairs({false, true}) do
  order = {}
  local made = CScheduleNode:getInstance()
  if hold then made:retain() end
  made:addSchedule(function() order[#order + 1] = "old scene" end, 0, 1)
  newScene()
  local fresh = CScheduleNode:getInstance()
  t.equal(fresh == made, false, "fresh after the scene went, held: " .. tostring(hold))
  fresh:addSchedule(function() order[#order + 1] = "new scene" end, 0, 1)
  frame(0.01)
  t.equal(table.concat(order, ","), "new scene", "only the new scene's timer, held: " .. tostring(hold))
  if hold then made:release() end
  CScheduleNode:freeInstance()
end

local message = t.errorOf(function() CScheduleNode:getInstance():addSchedule(nil, 1) end)
assert(message:find("error in function 'addSchedule'", 1, true), message)
CScheduleNode:freeInstance()
