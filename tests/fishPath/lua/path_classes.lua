-- The path classes as scripts see them.
local t = dofile(SOURCE_DIR .. "/tests/fishPath/lua/support.lua")

-- Points and quadratic paths, made every way a script can.
local a, b, c = Vector2(0, 0), Vector2:new(50, 0), Vector2:new_local(100, 0)
local q = QuadraticBezierPath2D:new(a, b, c)
t.near(q:getLength(), 100, 0.01, "quadratic length")
local tabled = QuadraticBezierPath2D:new_local(a, b, c, true)
t.near(tabled:getLength(), 100, 0.01, "tabled length")
q:delete()

-- Points carry their two fields, readable and writable, however made.
local made = {call = Vector2(7, -8), new = Vector2:new(1.5, -2.25), new_local = Vector2:new_local(1.5, -2.25)}
local expected = {call = {7, -8}, new = {1.5, -2.25}, new_local = {1.5, -2.25}}
for how, v in pairs(made) do
  t.equal(v.x, expected[how][1], how .. " x")
  t.equal(v.y, expected[how][2], how .. " y")
  v.x, v.y = 50, 0.5
  t.equal(v.x, 50, how .. " written x")
  t.equal(v.y, 0.5, how .. " written y")
end
made.new.y = 0
t.near(QuadraticBezierPath2D:new_local(a, made.new, c):getLength(), 100, 0.01, "a written point is the path's point")
made.new:delete()
b:delete()
local message = t.errorOf(function() QuadraticBezierPath2D:new(a, {x = 1, y = 2}, c) end)
assert(message:find("argument #3 is 'table'; 'const Point2D' expected", 1, true), message)
message = t.errorOf(function() QuadraticBezierPath2D:new(a, nil, c) end)
assert(message:find("error in function 'new'", 1, true), message)

-- Compound paths from node tables.
local path = ComplexPath2D:new()
path:init({
  {type = 3, delta = 1, control1 = {x = 100 / 3, y = 0}, control2 = {x = 200 / 3, y = 0}, anchor = {x = 100, y = 0}},
  {type = 2, delta = 9, control1 = {x = 0, y = 0}, control2 = {x = 0, y = 0}, anchor = {x = 900, y = 900}},
  {type = 3, delta = 2, control1 = {x = 400 / 3, y = 0}, control2 = {x = 500 / 3, y = 0}, anchor = {x = 200, y = 0}},
}, {x = 0, y = 0})
t.near(path:getLength(), 150, 0.02, "weighted length")
t.near(path:getDelta(), 1, 0, "first delta before evaluation")
local p = path:solve(0.75)
t.near(p.x, 125, 0.01, "solve x")
t.near(p.y, 0, 1e-4, "solve y")
t.near(path:getDelta(), 2, 0, "delta of the segment evaluated")
p.x = 999
t.near(path:solve(0.75).x, 125, 0.01, "each solve is a new table")
t.near(path:solve(1).x, 200, 0.01, "end")

-- Malformed tables: nodes missing a point table are skipped with a log
-- line; a second init rebuilds.
takeLog()
path:init({{type = 3, delta = 1, control1 = {x = 1, y = 0}, anchor = {x = 2, y = 0}}, 5,
           {type = 3, delta = 1, control1 = {x = 10, y = 0}, control2 = {x = 20, y = 0}, anchor = {x = 30, y = 0}}},
          {x = 0, y = 0})
t.equal(#takeLog(), 2, "two nodes skipped")
t.near(path:solve(1).x, 30, 1e-4, "rebuilt from the good node")
path:init("nodes", 7)
t.equal(#takeLog(), 2, "bad list and bad start logged")
local start = path:solve(0.5)
t.near(start.x, 0, 0, "empty path gives its start")
t.near(path:getLength(), 0, 0, "empty length")
path:init({}, {x = 4, y = 5})
t.near(path:solve(0.3).y, 5, 0, "no nodes: the start")
t.near(path:solve(-1).x, 4, 0, "before the start")
path:delete()
local collected = ComplexPath2D:new_local()
collected = nil
collectgarbage()
message = t.errorOf(function() ComplexPath2D:new():solve("x") end)
assert(message:find("error in function 'solve'", 1, true), message)

-- The builder from Lua.
g_paths = {[5] = {0, 0, 1, 1, 100, 0, 50, 0, 100, 0}}
CPathBuilder:freeInstance()
local builder = CPathBuilder:getInstance()
builder:setLocalChairId(0)
local built = builder:buildPath(5, 0, 0, 0, 1)
t.near(built:solve(1).x, 133.3984375, 1e-3, "built path end")
t.equal(builder:buildPath(5, 0, 0, 0, 1), nil, "tag in use")
builder:deletePath(1)
local again = builder:buildPath(5, 1, 0, 0, 1)
t.near(again:solve(1).x, 1366 - 133.3984375, 1e-3, "mirrored")
built:delete()
-- A path a follower moves along outlives the script's delete, even a
-- repeated one.
local held = CCNode:create()
PathController:sharedInstance():addPath(1, again, held, 1, function() end)
again:delete()
again:delete()
frame(0.1)
t.near(PathController:sharedInstance():getPathTask(1):getPath():solve(1).x, 1366 - 133.3984375, 1e-3, "held path")
PathController:clear()
builder:delete()
builder:delete()
t.equal(CPathBuilder:getInstance() ~= nil, true, "a new builder after delete")
CPathBuilder:freeInstance()

-- A negative node count asks for no node: the path is stored without nodes
-- and builds into a path that stays at its start.
g_paths = {[6] = {0, 0, -1}, [7] = {0, 0, 2, 1, 100, 0, 50, 0, 100, 0}}
local noNodes = CPathBuilder:getInstance():buildPath(6, 0, 0, 0, 1)
t.equal(noNodes ~= nil, true, "a path without nodes is built")
t.near(noNodes:getLength(), 0, 0, "without nodes: no length")
t.near(noNodes:solve(0.5).y, 768, 0, "without nodes: the start")
t.equal(CPathBuilder:getInstance():buildPath(7, 0, 0, 0, 2), nil, "a list short of its nodes is not stored")
noNodes:delete()
CPathBuilder:freeInstance()

-- Bezier configurations and direction-keeping actions.
local config = ccBezierConfig()
config.controlPoint_1 = CCPoint(100 / 3, 0)
config.controlPoint_2 = CCPoint(200 / 3, 0)
config.endPosition = CCPoint(100, 0)
t.near(config.endPosition.x, 100, 0, "config field")
local mover = CCNode:create()
runningScene():addChild(mover)
mover:setRotation(45)
mover:runAction(DirectionBezierBy:create(1, config))
frame(0.25)
t.near(mover:getRotation(), 45, 0, "the first step does not turn")
frame(0.25)
t.near(mover:getPositionX(), 25, 0.5, "moving")
t.near(mover:getRotation(), 0, 1e-3, "faces right")
config.endPosition = CCPoint(100, -100)
config.controlPoint_1 = CCPoint(100, 0)
config.controlPoint_2 = CCPoint(100, -50)
mover:stopAllActions()
mover:setPosition(0, 0)
mover:runAction(DirectionBezierTo:create(1, config))
frame(0.1, 12)
t.near(mover:getPositionX(), 100, 1e-3, "to x")
t.near(mover:getPositionY(), -100, 1e-3, "to y")
t.near(mover:getRotation(), 90, 1, "faces down at the end")
message = t.errorOf(function() DirectionBezierBy:create(1, nil) end)
assert(message:find("error in function 'create'", 1, true), message)
local fresh = ccBezierConfig:new_local()
t.near(fresh.endPosition.x, 0, 0, "new config is zero")
