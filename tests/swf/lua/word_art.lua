-- WordArtLua from a script: fonts by name and their cache, colours modulo
-- 256, gradient tables, the refused inner stroke and the texture.
local s = require("support")

local art = WordArtLua:new()
art:enableRendering(false)
art:setText("AB", "Microsoft YaHei", 24, 100, 40, 4, -8)
art:setFilling(300, 0, 0)
art:enableRendering(true)

local bounds = art:getBoundingLua()
s.near(bounds.origin.x, 4, 0.01, "ink starts at start x")
s.check(bounds.size.width > 20 and bounds.size.height > 10, "text has ink")
s.near(bounds.origin.y + bounds.size.height / 2, 20 - 8, 0.01, "centred, then moved up")

local texture = art:createTextureAndClear()
s.equal(tolua.type(texture), "CCTexture2D", "texture")
s.equal(texture:getPixelsWide(), 101, "width")
s.equal(texture:getPixelsHigh(), 41, "height")
s.check(texture:hasPremultipliedAlpha(), "marked premultiplied")
s.equal(art:createTextureAndClear(), nil, "one texture per rendering")

-- The picture is stored bottom row first: the raised text lies in the
-- texture's upper rows, and its fill is red 300 mod 256 = 44.
local inkRows, rowSum = 0, 0
for y = 0, 40 do
  for x = 0, 100 do
    local r, g, b, a = texturePixel(texture, x, y)
    if a == 255 then
      s.equal(r .. "," .. g .. "," .. b, "44,0,0", "fill colour")
      inkRows, rowSum = inkRows + 1, rowSum + y
    end
  end
end
s.check(inkRows > 0 and rowSum / inkRows > 20, "ink rows flipped to the top of the texture")

-- A glow fading to white: every pixel is premultiplied (no channel above alpha).
art:enableRendering(false)
art:setGlow(0, 255, 0, 3)
art:setStroke(0, 0, 255, 1)
art:enableRendering(true)
texture = art:createTextureAndClear()
local partial = 0
for y = 0, 40 do
  for x = 0, 100 do
    local r, g, b, a = texturePixel(texture, x, y)
    s.check(r <= a and g <= a and b <= a, string.format("premultiplied at %d,%d: %d %d %d %d", x, y, r, g, b, a))
    if a > 0 and a < 255 then partial = partial + 1 end
  end
end
s.check(partial > 0, "soft glow edge")

-- An unknown family changes nothing, and stays unknown; a font file name
-- gives no glyphs; the bare marker "/*TTF*/" is a family name.
local before = art:getBoundingLua()
art:setText("ABCDEF", "No Such Family 7", 24, 100, 40, 30, 0)
s.equal(art:getBoundingLua().size.width, before.size.width, "unknown family leaves the text")
s.equal(art:getBoundingLua().origin.x, before.origin.x, "unknown family leaves the layout")
art:setText("ABCDEF", "/*TTF*/", 24, 100, 40, 30, 0)
s.equal(art:getBoundingLua().origin.x, before.origin.x, "the bare marker is a family name")
art:setText("AB", "/*TTF*/fonts/art.ttf", 24, 60, 30, 30, 0)
s.equal(art:getBoundingLua().size.width, 0, "a font file gives no glyphs")
texture = art:createTextureAndClear()
s.equal(texture:getPixelsWide() .. "x" .. texture:getPixelsHigh(), "61x31", "size follows the layout")
local _, _, _, a = texturePixel(texture, 30, 15)
s.equal(a, 0, "transparent")

-- Gradient tables: count 2 reads entries 1 to 8, missing ones as 0.
art:enableRendering(false)
art:setText("AB", "Microsoft YaHei", 24, 100, 40, 4, 0)
art:setStroke(0, 0, 0, 0)
art:setVerticalGradientFilling({0, 255, 0, 0, 1, 0, 0, 255}, 2)
art:enableRendering(true)
texture = art:createTextureAndClear()
s.check(texture ~= nil, "gradient fill drawn")
art:setVerticalGradientFilling({0, 255, 0, 0, 1, 0}, 2)
art:setVerticalGradientStroke(2, {0, 1, 2, 3, 1, 4, 5, 6}, 2)
art:setVerticalGradientFilling("not a table", 3)
s.check(art:createTextureAndClear() ~= nil, "a table that is not one reads as zeros")

-- The inner stroke is refused with its message; the picture is kept.
art:setFilling(10, 20, 30)
texture = art:createTextureAndClear()
logLines()
art:setStroke(255, 255, 255, 2, 0)
local lines = logLines()
s.equal(lines[#lines], "StrokeTypeInner not implemented yet", "refusal logged")
s.check(art:createTextureAndClear() == nil, "nothing new after taking the last picture")
art:setFilling(1, 2, 3)
s.check(art:createTextureAndClear() == nil, "an inner stroke keeps refusing")
art:setStroke(255, 255, 255, 2, 1)
s.check(art:createTextureAndClear() ~= nil, "another stroke type draws again")

-- Wrong argument lists raise the binding's error.
s.check(s.errorOf(art.setText, art) ~= nil, "setText without arguments")
s.check(s.errorOf(art.setFilling, art, "red") ~= nil, "setFilling with text")
s.check(string.find(s.errorOf(WordArtLua.setGlow, nil, 1, 2, 3, 4), "setGlow", 1, true) ~= nil, "nil self")

art:delete()
local collected = WordArtLua:new_local()
collected:setWiden(2)
local called = WordArtLua()
called:enableRendering(false)
collected, called = nil, nil
collectgarbage()
