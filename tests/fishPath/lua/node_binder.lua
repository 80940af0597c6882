-- The node binder driven from Lua.
local t = dofile(SOURCE_DIR .. "/tests/fishPath/lua/support.lua")

local binder = NodeBinder:sharedInstance()
local p, q = CCNode:create(), CCNode:create()
local c = {}
for i = 1, 4 do c[i] = CCNode:create() end
-- Kept by the script for the whole test (frames drain the pool).
for _, n in ipairs({p, q, c[1], c[2], c[3], c[4]}) do n:retain() end
p:setPosition(10, 20)
p:setRotation(30)
q:setPosition(-5, 7)

-- Not started at creation.
binder:bindNode(p, c[1], true)
frame(0.1)
t.near(c[1]:getPositionX(), 0, 0, "not started")
takeLog()
binder:start()
binder:start()
t.equal(t.count(takeLog(), "NodeBinder::start"), 1, "logged when it starts")
frame(0.1)
t.near(c[1]:getPositionX(), 10, 0, "follows x")
t.near(c[1]:getPositionY(), 20, 0, "follows y")
t.near(c[1]:getRotation(), 30, 0, "follows rotation")

-- Without rotation the child keeps its own.
binder:bindNode(q, c[2], false)
c[2]:setRotation(12)
frame(0.1)
t.near(c[2]:getPositionX(), -5, 0, "c2 x")
t.near(c[2]:getRotation(), 12, 0, "own rotation kept")

-- A child bound twice: unbindChildNode takes only the first binding.
binder:unbindAlll()
binder:bindNode(p, c[3], false)
binder:bindNode(q, c[3], false)
binder:unbindChildNode(c[3])
frame(0.1)
t.near(c[3]:getPositionX(), -5, 0, "second binding stays")
binder:unbindChildNode(c[3])
c[3]:setPosition(0, 0)
frame(0.1)
t.near(c[3]:getPositionX(), 0, 0, "both gone")

-- unbindParentNode removes every binding of that parent, keeping the rest.
for i = 1, 4 do
  c[i]:setPosition(0, 0)
  binder:bindNode(i % 2 == 1 and p or q, c[i], false)
end
binder:unbindParentNode(p)
frame(0.1)
t.near(c[1]:getPositionX(), 0, 0, "c1 unbound")
t.near(c[3]:getPositionX(), 0, 0, "c3 unbound")
t.near(c[2]:getPositionX(), -5, 0, "c2 bound")
t.near(c[4]:getPositionX(), -5, 0, "c4 bound")

-- stop then start keeps the bindings.
binder:stop()
q:setPosition(50, 50)
frame(0.1)
t.near(c[2]:getPositionX(), -5, 0, "stopped")
binder:start()
frame(0.1)
t.near(c[2]:getPositionX(), 50, 0, "started again")

-- clear gives a fresh, stopped binder next time.
NodeBinder:clear()
local fresh = NodeBinder:sharedInstance()
q:setPosition(70, 70)
frame(0.1)
t.near(c[2]:getPositionX(), 50, 0, "fresh binder has no bindings")
fresh:bindNode(q, c[2], false)
frame(0.1)
t.near(c[2]:getPositionX(), 50, 0, "fresh binder is stopped")
NodeBinder:clear()
for _, n in ipairs({p, q, c[1], c[2], c[3], c[4]}) do n:release() end
