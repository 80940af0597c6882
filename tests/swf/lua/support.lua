-- Helpers shared by the text-art, sprite and view test scripts.
local support = {}

function support.equal(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: %s, expected %s", what or "value", tostring(actual), tostring(expected)), 2)
  end
end

function support.near(actual, expected, tolerance, what)
  if math.abs(actual - expected) > tolerance then
    error(string.format("%s: %s, expected %s", what or "value", tostring(actual), tostring(expected)), 2)
  end
end

function support.check(condition, what)
  if not condition then error(what, 2) end
end

-- The error text of a failing call, or nil when it succeeds.
function support.errorOf(f, ...)
  local ok, message = pcall(f, ...)
  if ok then return nil end
  return message
end

return support
