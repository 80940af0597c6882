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

-- Drawn with a program of the script's that paints c_center as colour (red
-- and green over 255). A sprite with an empty quad draws nothing, yet what
-- it hands its program must reach that program and no other.
local VERTEX = [[
attribute vec4 a_position;
void main() { gl_Position = CC_MVPMatrix * a_position; }
]]
local SHOWS_CENTRE = [[
uniform vec2 c_center;
void main() { gl_FragColor = vec4(c_center.x / 255.0, c_center.y / 255.0, 0.0, 1.0); }
]]

local canvas = CCRenderTexture:create(8, 8)
canvas:clear(1, 1, 1, 1)
local white = canvas:getSprite():getTexture()

-- A sprite 80 x 80 around (x, y) with its own program (named, as the
-- program cache keys them), empty when its width is 0.
local function shaderSprite(programName, x, y, width, cx, cy)
  local sprite = SpecialSprite:createWithTexture(white, CCRect(0, 0, width, 8))
  setCCGLProgram(sprite, programName, VERTEX, SHOWS_CENTRE)
  sprite:setCenterPos(cx, cy)
  sprite:setScale(10)
  sprite:setPosition(x, y)
  return sprite
end

local function expectCentre(scene, x, y, cx, cy, what)
  local r, g = drawnPixel(scene, x, y)
  s.near(r, cx, 1, what .. ", red")
  s.near(g, cy, 1, what .. ", green")
end

-- A bar that starts at 0 % and grows paints with the centre it was given.
-- A plain sprite drawn first leaves another program current.
do
  local scene = CCNode:create()
  local plain = CCSprite:createWithTexture(white)
  plain:setPosition(400, 250)
  scene:addChild(plain)
  local bar = shaderSprite("shader sprite test: growing bar", 100, 100, 0, 100, 50)
  scene:addChild(bar)
  drawnPixel(scene, 100, 100)
  bar:setTextureRect(CCRect(0, 0, 8, 8))
  for frame = 2, 3 do expectCentre(scene, 100, 100, 100, 50, "grown bar, frame " .. frame) end
end

-- An empty sprite drawn after another with a program of its own: the
-- other program keeps its centre.
do
  local scene = CCNode:create()
  scene:addChild(shaderSprite("shader sprite test: shown", 300, 100, 8, 30, 200))
  scene:addChild(shaderSprite("shader sprite test: empty", 100, 100, 0, 220, 10))
  drawnPixel(scene, 300, 100)
  for frame = 2, 3 do expectCentre(scene, 300, 100, 30, 200, "shown beside an empty one, frame " .. frame) end
end
