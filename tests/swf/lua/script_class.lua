-- The animation script class as a module uses it. `stage` is a running node
-- and tick(dt) runs one scheduler pass.

assert(loadSWFAnimation("anim/missing.qva") == nil, "a missing file gives nil")
assert(loadSWFAnimation("anim/empty.qva") == nil, "an empty file gives nil")
assert(loadSWFAnimation("anim/short.qva") ~= nil, "a file that could be read gives an animation")

local function collect(animation)
  local seen = {}
  animation:setFrameCompleteScriptHandler(function(frame, count)
    seen[#seen + 1] = frame .. "/" .. count
  end)
  return seen
end

-- A fresh animation plays and loops.
local looping = loadSWFAnimation("anim/three.qva")
local loopSeen = collect(looping)
stage:addChild(looping)
tick(0)
for _ = 1, 3 do tick(0.1) end
assert(table.concat(loopSeen, " ") == "1/3 2/3 0/3", table.concat(loopSeen, " "))

-- Without loop: 1, 2, then the count, and it stops.
local once = loadSWFAnimation("anim/three.qva")
local onceSeen = collect(once)
once:setLoopPlay(false)
stage:addChild(once)
tick(0)
for _ = 1, 5 do tick(0.1) end
assert(table.concat(onceSeen, " ") == "1/3 2/3 3/3", table.concat(onceSeen, " "))

-- Jumps: beyond the end nothing; defaults reset and show at once.
once:gotoFrame(3)
once:gotoFrame(-1)
assert(#onceSeen == 3)
once:gotoFrame(1)
assert(onceSeen[4] == "1/3", tostring(onceSeen[4]))
assert(once:getFrameIdxByName("c") == 2)
assert(once:getFrameIdxByName("C") == -1)

-- Not playing until resumed; speed 0 or below changes nothing.
local still = loadSWFAnimation("anim/three.qva", false)
local stillSeen = collect(still)
stage:addChild(still)
tick(0)
tick(0.5)
assert(#stillSeen == 0)
still:setSpeed(0)
still:setSpeed(-2)
still:resume()
tick(0)
tick(0.1)
assert(table.concat(stillSeen, " ") == "1/3", table.concat(stillSeen, " "))
still:setSpeed(2)
tick(0.05)
assert(#stillSeen == 2, #stillSeen)
still:pause()
tick(1)
assert(#stillSeen == 2)

-- Every control call takes its script arguments.
still:setFlipX(true)
still:setFlipY(false)
still:setBlend(8.6)
still:setBlend(-1)
still:setOpacity(128)
still:setPosition(10, 20)
assert(still:getContentSize().width == 200)

-- A handler that drops the animation from the stage during a step.
local dropped = loadSWFAnimation("anim/three.qva")
dropped:setFrameCompleteScriptHandler(function() dropped:removeFromParentAndCleanup(true) end)
stage:addChild(dropped)
dropped = nil
tick(0)
tick(0.35)
tick(0.35)

local ok, err = pcall(still.gotoFrame, still, "x")
assert(not ok and err:find("gotoFrame"), tostring(err))
