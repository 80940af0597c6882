-- The object controller driven from Lua: bodies follow their nodes.
local t = dofile(SOURCE_DIR .. "/tests/fishPath/lua/support.lua")

local world = CCPhysicsWorld:create()
world:retain()
local a, b = world:createCircleBody(1, 5), world:createCircleBody(1, 5)
local n, m = CCNode:create(), CCNode:create()
for _, o in ipairs({a, b, n, m}) do o:retain() end
n:setPosition(100, 50)
n:setRotation(30)
m:setPosition(-7, 3)

-- Started at creation; start logs on every call and changes nothing else.
takeLog()
local controller = ObjController:sharedInstance()
t.equal(ObjController:sharedInstance(), controller, "one instance")
controller:start()
t.equal(t.count(takeLog(), "ObjController::start"), 2, "logged at creation and on start")

-- Ids beyond 32 bits stay apart.
controller:addObj(4294967298, n, a)
controller:addObj(2, m, b)
frame(0.1)
t.near(a:getPositionX(), 100, 1e-4, "a x")
t.near(a:getPositionY(), 50, 1e-4, "a y")
t.near(a:getRotation(), 30, 1e-3, "a rotation")
t.near(b:getPositionX(), -7, 1e-4, "b x")

-- addObj with an id in use replaces the entry; setNode switches the node.
controller:addObj(2, n, b)
frame(0.1)
t.near(b:getPositionX(), 100, 1e-4, "replaced entry")
controller:setNode(2, m)
frame(0.1)
t.near(b:getPositionX(), -7, 1e-4, "setNode")
-- setBody and setNode of an id without entry do nothing.
controller:setBody(99, a)
controller:setNode(99, m)
frame(0.1)
t.near(a:getPositionX(), 100, 1e-4, "unknown id")

-- stop then start keeps the entries.
controller:stop()
m:setPosition(40, 40)
frame(0.1)
t.near(b:getPositionX(), -7, 1e-4, "stopped")
controller:start()
frame(0.1)
t.near(b:getPositionX(), 40, 1e-4, "started again")

-- A removed entry no longer moves its body.
controller:removeObj(2)
m:setPosition(1, 1)
frame(0.1)
t.near(b:getPositionX(), 40, 1e-4, "removed")

-- clear gives a fresh, started controller without entries next time.
ObjController:clear()
n:setPosition(9, 9)
local fresh = ObjController:sharedInstance()
frame(0.1)
t.near(a:getPositionX(), 100, 1e-4, "fresh controller has no entries")
fresh:addObj(1, n, a)
frame(0.1)
t.near(a:getPositionX(), 9, 1e-4, "fresh controller runs")

-- A body from another package must be a body.
t.equal(select(1, pcall(fresh.addObj, fresh, 1, n, n)), false, "a node is not a body")
ObjController:clear()
for _, o in ipairs({a, b, n, m}) do o:release() end
world:release()
