-- Packer and reader edge cases, run inside the real script runtime.
-- Every case is a row; a failing row raises an error naming it.

local function hex(s)
  return (s:gsub(".", function(c) return string.format("%02X", c:byte()) end))
end

local function check(name, got, want)
  if got ~= want then
    error(string.format("%s: got %s, want %s", name, tostring(got), tostring(want)), 2)
  end
end

local function filled(n)
  local p = LuaDataPacker:new_local()
  for _ = 1, n do p:putUInt8(0xAA) end
  return p
end

-- Bytes written: each row builds a packer and names the bytes and cursor.
local packerCases = {
  {"int8 wraps its low byte", function(p) p:putInt8(300); p:putInt8(-1) end, "2CFF"},
  {"int16 -2", function(p) p:putInt16(-2) end, "FEFF"},
  {"uint16 65535", function(p) p:putUInt16(65535) end, "FFFF"},
  {"uint32 4294967295", function(p) p:putUInt32(4294967295) end, "FFFFFFFF"},
  {"int32 -1", function(p) p:putInt32(-1) end, "FFFFFFFF"},
  {"int32 of 2^40+5 keeps the low bytes", function(p) p:putInt32(2^40 + 5) end, "05000000"},
  {"int32 cuts the fraction", function(p) p:putInt32(-2.9) end, "FEFFFFFF"},
  {"int64 -2", function(p) p:putInt64(-2) end, "FEFFFFFFFFFFFFFF"},
  {"uint64 2^63 keeps its bits", function(p) p:putUInt64(2^63) end, "0000000000000080"},
  {"int64 beyond the range", function(p) p:putInt64(1e300) end, "0000000000000080"},
  {"int32 of NaN", function(p) p:putInt32(0/0) end, "00000000"},
  {"float 1.5", function(p) p:putFloat(1.5) end, "0000C03F"},
  {"float beyond the range is infinite", function(p) p:putFloat(1e300) end, "0000807F"},
  {"double -2", function(p) p:putDouble(-2) end, "00000000000000C0"},
  {"bool", function(p) p:putBool(true); p:putBool(false) end, "0100"},
  {"fixed string shorter than the width", function(p) p:putString("ab", 4) end, "61620000"},
  {"fixed string as long as the width", function(p) p:putString("abcdef", 4) end, "61626364"},
  {"fixed string abc width 5", function(p) p:putString("abc", 5) end, "6162630000"},
  {"fixed string width 0 or less", function(p) p:putString("abc", 0); p:putString("abc", -3) end, ""},
  {"fixed string of nil", function(p) p:putString(nil, 2) end, "0000"},
  {"var string", function(p) check("var result", p:putVarString("ab"), 3) end, "616200"},
  {"var string without zero", function(p) check("nz result", p:putVarStringNZ("abc"), 3) end, "616263"},
  {"memory keeps zero bytes", function(p) p:putMemory("a\0b\0", 4) end, "61006200"},
  {"memory never past the text", function(p) p:putMemory("xy", 100) end, "7879"},
  {"memory of length 0 or less", function(p) p:putMemory("xy", 0); p:putMemory("xy", -5) end, ""},
  {"setCurPos back shortens", function(p) p:putInt32(0x04030201); p:setCurPos(2) end, "0102"},
  {"setCurPos back overwrites", function(p) p:putInt32(0); p:setCurPos(1); p:putInt8(7) end, "0007"},
  {"setCurPos to 0 gives the empty string", function(p) for i = 1, 10 do p:putInt8(i) end; p:setCurPos(0) end, ""},
  {"setCurPos out of range is refused", function(p)
    p:putInt16(0x0201)
    check("previous", p:setCurPos(2047), 2)
    check("previous after negative", p:setCurPos(-1), 2)
    check("previous after NaN", p:setCurPos(0/0), 2)
  end, "0102"},
}

for _, case in ipairs(packerCases) do
  local name, build, want = case[1], case[2], case[3]
  local p = LuaDataPacker:new_local()
  build(p)
  check(name, hex(p:toLuaString()), want)
  check(name .. " (cursor)", p:getCurPos(), #want / 2)
end

-- The capacity: a write that would pass 2046 bytes is skipped whole.
do
  local p = filled(2046)
  check("full packer", p:getCurPos(), 2046)
  p:putInt8(1)
  check("2047th byte skipped", p:getCurPos(), 2046)
  check("full packer's bytes", #p:toLuaString(), 2046)
  check("var string skipped still answers", p:putVarString("ab"), 3)
  check("cursor after skipped var string", p:getCurPos(), 2046)
  check("setCurPos to the end", p:setCurPos(2046), 2046)

  local q = filled(2044)
  q:putInt32(1)
  check("int32 at 2044 skipped", q:getCurPos(), 2044)
  q:putInt16(0x0201)
  check("int16 at 2044 written", q:getCurPos(), 2046)
  check("int16 at 2044 bytes", hex(q:toLuaString():sub(-2)), "0102")

  local r = filled(2045)
  r:putInt16(1); r:putInt32(1); r:putDouble(1); r:putString("a", 2); r:putMemory("ab", 2)
  check("2045: wide writes skipped", r:getCurPos(), 2045)
  r:putInt8(1)
  check("2045: int8 accepted", r:getCurPos(), 2046)

  local s = LuaDataPacker:new_local()
  check("over-long var string answers its length", s:putVarString(string.rep("x", 3000)), 3001)
  check("over-long var string skipped", s:getCurPos(), 0)
  s:putString("x", 2047)
  check("over-wide fixed string skipped", s:getCurPos(), 0)
  s:putMemory(string.rep("y", 5000), 5000)
  check("over-long memory skipped", s:getCurPos(), 0)
end

-- fromString: only bytes inside the text, at most the capacity.
local fromStringCases = {
  {"plain", "hello", 1, 3, "656C6C"},
  {"zero bytes kept", "a\0b", 0, 3, "610062"},
  {"length beyond the text", "hello", 3, 100, "6C6F"},
  {"offset beyond the text", "hello", 9, 2, ""},
  {"negative offset", "hello", -4, 2, "6865"},
  {"negative length", "hello", 0, -1, ""},
}
for _, case in ipairs(fromStringCases) do
  local p = LuaDataPacker:fromString(case[2], case[3], case[4])
  check("fromString " .. case[1], hex(p:toLuaString()), case[5])
  check("fromString " .. case[1] .. " (cursor)", p:getCurPos(), #case[5] / 2)
  p:delete()
end
do
  local p = LuaDataPacker:fromString(string.rep("z", 3000), 0, 3000)
  check("fromString capped at the capacity", p:getCurPos(), 2046)
  p:putInt8(1)
  check("fromString full", p:getCurPos(), 2046)
  p:delete()
end

-- Reads: each row is the data, a list of reads and what each gives, with
-- the cursor after it.
local readerCases = {
  {"uint16 and int16 of FFFF", "\255\255", {
    {"readUInt16", nil, 65535, 2}, {"setCurPos", 0, 2, 0}, {"readInt16", nil, -1, 2}}},
  {"FE FF", "\254\255", {{"readUInt16", nil, 65534, 2}, {"setCurPos", 0, 2, 0}, {"readInt16", nil, -2, 2}}},
  {"three bytes", "\1\2\3", {
    {"readInt32", nil, 0, 0}, {"readInt16", nil, 0x0201, 2}, {"readInt16", nil, 0, 2}, {"readUInt8", nil, 3, 3},
    {"readInt8", nil, 0, 3}, {"readBool", nil, false, 3}}},
  {"signed and unsigned bytes", "\200\200", {{"readInt8", nil, -56, 1}, {"readUInt8", nil, 200, 2}}},
  {"32-bit values", "\255\255\255\255\255\255\255\255", {
    {"readUInt32", nil, 4294967295, 4}, {"readInt32", nil, -1, 8}}},
  {"64-bit values", "\0\0\0\0\0\0\0\128\254\255\255\255\255\255\255\255", {
    {"readUInt64", nil, 2^63, 8}, {"readInt64", nil, -2, 16}, {"readDouble", nil, 0, 16}}},
  {"float and double", "\0\0\192\63\0\0\0\0\0\0\0\192", {{"readFloat", nil, 1.5, 4}, {"readDouble", nil, -2, 12}}},
  {"bool", "\0\2", {{"readBool", nil, false, 1}, {"readBool", nil, true, 2}}},
  {"text stops at the zero byte", "ab\0c", {
    {"readString", 10, "ab", 0}, {"readUString", 4, "ab\0c", 4}, {"readUString", 1, "", 4}}},
  {"text reads", "a\0b", {
    {"readVarString", 3, "a", 3}, {"setCurPos", 0, 3, 0}, {"readVarStringNZ", 2, "a", 2},
    {"readUString", 5, "b", 2}, {"readUString", 0, "", 2}, {"readUString", -1, "", 2}, {"readString", 1, "b", 3}}},
  {"setCurPos out of range is refused", "abc", {
    {"setCurPos", 3, 0, 3}, {"setCurPos", 4, 3, 3}, {"setCurPos", -1, 3, 3}, {"readUInt8", nil, 0, 3}}},
}

for _, case in ipairs(readerCases) do
  local name, data, reads = case[1], case[2], case[3]
  local r = LuaDataReader:new_local(data, #data)
  for index, step in ipairs(reads) do
    local method, argument, want, cursor = step[1], step[2], step[3], step[4]
    local got
    if argument ~= nil then got = r[method](r, argument) else got = r[method](r) end
    local label = string.format("%s, read %d (%s)", name, index, method)
    check(label, got, want)
    check(label .. " cursor", r:getCurPos(), cursor)
  end
end

-- The reader's length is its own bound, never past the text; it keeps its
-- own copy of the bytes.
do
  local r = LuaDataReader:new_local("\1\2\3\4", 2)
  check("length bound", r:readInt32(), 0)
  check("length bound bytes", r:readUInt16(), 0x0201)
  local long = LuaDataReader:new_local("\7", 100)
  check("length beyond the text", long:readUInt8(), 7)
  check("nothing past the text", long:readUInt8(), 0)
  local copy = LuaDataReader:new(string.rep("q", 64) .. tostring(os.time()), 4)
  collectgarbage("collect")
  check("copy outlives the string", copy:readUString(4), "qqqq")
  copy:delete()
end

-- Packer to reader round trip.
do
  local p = LuaDataPacker()
  p:putUInt32(4294967295); p:putInt16(-2); p:putString("name", 8); p:putVarString("var"); p:putDouble(3.25)
  local bytes = p:toLuaString()
  local r = LuaDataReader(bytes, #bytes)
  check("round trip uint32", r:readUInt32(), 4294967295)
  check("round trip int16", r:readInt16(), -2)
  check("round trip fixed", r:readString(8), "name")
  check("round trip var", r:readVarString(4), "var")
  check("round trip double", r:readDouble(), 3.25)
end

-- Argument errors follow the binding conventions.
do
  local ok, message = pcall(function() LuaDataPacker:new_local():putInt8({}) end)
  check("table argument fails", ok, false)
  check("error names the method", message:find("putInt8", 1, true) ~= nil, true)
  local ok2, message2 = pcall(LuaDataPacker.putInt8, nil, 1)
  check("nil self fails", ok2, false)
  check("nil self text", message2:find("putInt8", 1, true) ~= nil, true)
  -- A deleted object is no longer usable, and deleting twice frees nothing.
  local p = LuaDataPacker:new()
  p:delete()
  check("use after delete fails", pcall(p.putInt8, p, 1), false)
  check("second delete fails", pcall(p.delete, p), false)
end
