-- SpecialSprite from a script: its factories, centre and delete.
local s = require("support")

local sprite = SpecialSprite:create()
s.equal(tolua.type(sprite), "SpecialSprite", "create without arguments")
s.equal(SpecialSprite:create("no-such-picture.png"), nil, "missing file")
s.equal(SpecialSprite:createWithSpriteFrameName("no-such-frame"), nil, "missing frame")
s.equal(SpecialSprite:createWithSpriteFrame(nil), nil, "nil frame")
s.check(string.find(s.errorOf(SpecialSprite.create, SpecialSprite, {}), "'create'", 1, true) ~= nil,
        "a table reaches no form")

sprite:setCenterPos(12.5, -3)
s.equal(sprite:getCenterX(), 12.5, "centre x")
s.equal(sprite:getCenterY(), -3, "centre y")
-- Sprite methods apply.
sprite:setPosition(10, 20)
s.equal(sprite:getPositionX(), 10, "a sprite's position")

-- delete detaches it; the holders it still has keep it alive.
local parent = CCNode:create()
parent:retain()
parent:addChild(sprite)
sprite:retain()
sprite:delete()
s.equal(parent:getChildrenCount(), 0, "detached from its parent")
s.equal(sprite:getCenterX(), 12.5, "still usable by its holder")
sprite:release()
parent:release()
