-- The path controller driven from Lua with made-up frame times.
local t = dofile(SOURCE_DIR .. "/tests/fishPath/lua/support.lua")

local pc = PathController:sharedInstance()
local path = t.straightPath(3)          -- weighted length 300
t.near(path:getLength(), 300, 0.01, "length")
local node = CCNode:create()
runningScene():addChild(node)

-- Timeline: 300 / 100 gives 3 s; the handler is told on every frame from
-- the one the time is up until the task is removed.
local calls = {}
pc:addPath(11, path, node, 100, function(id) calls[#calls + 1] = id end)
local task = pc:getPathTask(11)
t.near(task:getTotalTime(), 3, 1e-5, "total time")
frame(1)
t.near(node:getPositionX(), 100, 0.01, "x after 1 s")
t.near(node:getRotation(), 0, 1e-3, "rotation along +x")
frame(1)
t.near(node:getPositionX(), 200, 0.01, "x after 2 s")
frame(1)
t.near(node:getPositionX(), 200, 0.01, "finished task does not move")
t.equal(#calls, 1, "calls in the finishing frame")
t.equal(calls[1], 11, "handler argument")
frame(1)
t.equal(#calls, 2, "told again while not removed")
pc:removePath(11)
frame(1)
t.equal(#calls, 2, "not told after removal")

-- The copy a script holds answers the live task, then nothing.
t.near(task:getTime(), 0, 0, "removed task time")
t.equal(task:getPath(), nil, "removed task path")
t.equal(task:getNode(), nil, "removed task node")
t.equal(task:getId(), 0, "removed task id")
t.equal(pc:getPathTask(11), nil, "no task")

-- Speed scale and pass time.
pc:addPath(12, path, node, 100, function() end)
frame(1)
local live = pc:getPathTask(12)
pc:setSpeedScale(12, 2)
t.near(live:getTime(), 0.5, 1e-5, "scaled time")
t.near(live:getTotalTime(), 1.5, 1e-5, "scaled total")
t.near(live:getSpeedScale(), 2, 0, "scale")
takeLog()
pc:setSpeedScale(12, 0)
t.near(live:getSpeedScale(), 2, 0, "scale 0 refused")
t.equal(#takeLog(), 1, "refusal logged")
pc:setSpeedScale(12, 1)
pc:setPassTime(12, 2.9)
frame(0.05)
t.near(node:getPositionX(), 295, 0.05, "pass time")
-- Replacing restarts at time 0; the old copy no longer answers.
pc:addPath(12, path, node, 100, function() end)
t.near(live:getTime(), 0, 0, "replaced task")
t.near(pc:getPathTask(12):getTime(), 0, 0, "new task time")
pc:removePath(12)

-- A frame of 0 s leaves the node on its point: the rotation is -90. The
-- first frame turns the node along the step from where it stood.
node:setPosition(0, 100)
pc:addPath(13, path, node, 100, function() end)
frame(0.001)
t.near(node:getRotation(), 90, 0.1, "first step from (0, 100)")
pc:setPassTime(13, 0)
frame(0)
frame(0)
t.near(node:getRotation(), -90, 1e-3, "no motion")
pc:removePath(13)

-- Ids reach the handler as their low 32 bits; the task keeps the whole id.
local got
pc:addPath(4294967298, path, node, 1e9, function(id) got = id end)
frame(0.1)
t.equal(got, 2, "low 32 bits")
t.equal(pc:getPathTask(4294967298):getId(), 4294967298, "getId")
pc:addPath(-4294967298, path, node, 1, function() end)
t.equal(pc:getPathTask(-4294967298):getId(), -4294967298, "negative getId")
pc:removePath(-4294967298)
pc:removePath(4294967298)

-- Handlers may add, remove and replace tasks; a task removed by an earlier
-- handler of the same frame is not told.
local told = {}
local quick = t.straightPath(1)
pc:addPath(21, quick, node, 1e9, function(id)
  told[#told + 1] = id
  pc:removePath(21)
  pc:removePath(22)
  pc:addPath(23, quick, node, 1e9, function(id) told[#told + 1] = id; pc:removePath(23) end)
end)
pc:addPath(22, quick, node, 1e9, function(id) told[#told + 1] = id end)
frame(0.1)
t.equal(table.concat(told, ","), "21", "first frame")
frame(0.1)
t.equal(table.concat(told, ","), "21,23", "added task runs from the next frame")

-- A handler may clear the controller: nobody else is told, and the next
-- sharedInstance is a new controller.
told = {}
pc:addPath(31, quick, node, 1e9, function(id) told[#told + 1] = id; PathController:clear() end)
pc:addPath(32, quick, node, 1e9, function(id) told[#told + 1] = id end)
frame(0.1)
t.equal(table.concat(told, ","), "31", "clear in a handler")
local fresh = PathController:sharedInstance()
t.equal(fresh:getPathTask(32), nil, "new controller has no tasks")

-- start logs every time; stop stops the motion and keeps the tasks.
takeLog()
fresh:start()
t.equal(t.count(takeLog(), "PathController::start"), 1, "start logs")
fresh:addPath(41, path, node, 100, function() end)
fresh:stop()
frame(1)
t.near(fresh:getPathTask(41):getTime(), 0, 0, "stopped")
fresh:start()
frame(1)
t.near(fresh:getPathTask(41):getTime(), 1, 1e-6, "started again")

-- Argument tests.
local message = t.errorOf(function() fresh:addPath(1, path, node, 100, 5) end)
assert(message:find("error in function 'addPath'.\n     argument #6 is 'number'; 'LUA_FUNCTION' expected.", 1, true),
       message)
message = t.errorOf(function() fresh:getPathTask(1, 2) end)
assert(message:find("error in function 'getPathTask'.\n     argument #3 is 'number'; '[no object]' expected.", 1,
                    true), message)
message = t.errorOf(function() PathController.getPathTask(nil, 1) end)
assert(message:find("invalid 'self' in function 'getPathTask'", 1, true), message)
PathController:clear()
path:delete()
quick:delete()
