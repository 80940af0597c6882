-- A debug node in the scene keeps its world: a script's reference holds no
-- engine object, so a world that only the script names goes with the
-- autorelease pool at the end of its first frame, unless the node keeps it.
-- The node goes on drawing the world's bodies, and lets the world go when
-- it leaves the scene.
local function check(condition, what)
  if not condition then error(what, 2) end
end

local function alive(object)
  return (pcall(object.getDamping, object))
end

local world = CCPhysicsWorld:create()
world:createBoxBody(1, 30, 30):setPosition(80, 60)
local node = world:createDebugNode()
scene:addChild(node)
collectgarbage("collect")

frame(5)
check(alive(world), "the world went while its debug node was in the scene")
-- An awake body's polygon is filled with red at half strength.
local r, g, b = drawnPixel(scene, 80, 60)
check(math.abs(r - 127) <= 8 and g <= 8 and b <= 8, string.format("the body drawn as %d,%d,%d", r, g, b))

scene:removeChild(node, true)
node = nil
collectgarbage("collect")
frame(1)
check(not alive(world), "the world outlived its debug node")
