-- Helpers shared by the path test scripts.
local support = {}

function support.near(actual, expected, tolerance, what)
  tolerance = tolerance or 1e-3
  if math.abs(actual - expected) > tolerance then
    error(string.format("%s: %s, expected %s", what or "value", tostring(actual), tostring(expected)), 2)
  end
end

function support.equal(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: %s, expected %s", what or "value", tostring(actual), tostring(expected)), 2)
  end
end

function support.hasLine(lines, text)
  for _, line in ipairs(lines) do
    if line == text then return true end
  end
  return false
end

function support.count(lines, text)
  local n = 0
  for _, line in ipairs(lines) do
    if line == text then n = n + 1 end
  end
  return n
end

-- A compound path of `count` straight segments of 100 along the x axis from
-- (0, 0); segments go by curve parameter, which these controls keep linear
-- at the segment ends.
function support.straightPath(count, deltas)
  local nodes = {}
  for i = 0, count - 1 do
    local x = i * 100
    nodes[#nodes + 1] = {type = 3, delta = deltas and deltas[i + 1] or 1,
                         control1 = {x = x + 100 / 3, y = 0}, control2 = {x = x + 200 / 3, y = 0},
                         anchor = {x = x + 100, y = 0}}
  end
  local path = ComplexPath2D:new()
  path:init(nodes, {x = 0, y = 0})
  return path
end

-- The error text of a failed call.
function support.errorOf(fn, ...)
  local ok, message = pcall(fn, ...)
  if ok then error("the call did not fail", 2) end
  return message
end

return support
