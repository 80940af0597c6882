-- The script tour: the first script of a test module that the real program
-- runs under Xvfb (tests/e2e/script_tour.sh). In one run it touches every
-- subsystem through the script API and checks what each answers: labels, a
-- bitmap-font label, an edit box, scroll and table views, a text-art
-- texture, a shader sprite, an animation file, a path-following sprite, a
-- physics world with a collision handler, sound effects, the data packer and
-- reader, an HTTP request and a download from the local peer, the cipher and
-- text functions, the search AI and the rule engine. Each check writes
-- "tour: ok <name>" or "tour: FAILED <name>: <why>" to the game log; when the
-- last answer is in, the tour installs its second module and switches to it,
-- and that module ends the program.

local FONT = "Microsoft YaHei"
-- Generous: only a guard against an answer that never comes.
local GUARD_SECONDS = 120

local director = CCDirector:sharedDirector()
local scheduler = director:getScheduler()
local files = CCFileUtils:sharedFileUtils()

local params = {}
do
    local ok, decoded = pcall(cjson.decode, getStartupParams())
    if ok and type(decoded) == "table" then params = decoded end
end
local base = params.tourHttp or ""

-- Kept in a global: it outlives the module switch, and the second module
-- reads it.
g_tourResults = { passed = 0, failed = 0, pending = 0 }
local results = g_tourResults
-- Scripts of this module are unloaded by the switch; the second module
-- checks that this one is gone.
package.loaded["plaza.tour_checks"] = true

local function report(name, ok, detail)
    if ok then
        results.passed = results.passed + 1
        log("tour: ok " .. name)
    else
        results.failed = results.failed + 1
        log("tour: FAILED " .. name .. ": " .. tostring(detail))
    end
end

local function expect(condition, what)
    if not condition then error(what, 2) end
end

local function equal(actual, expected, what)
    if actual ~= expected then
        error(string.format("%s: %s, expected %s", what, tostring(actual), tostring(expected)), 2)
    end
end

-- A check that answers at once.
local function check(name, body)
    local ok, err = pcall(body)
    report(name, ok, err)
end

local allStarted = false
local finishTour

-- A check whose answer comes later: begin() gives the function that ends it
-- (once) with the result.
local function begin(name)
    results.pending = results.pending + 1
    local ended = false
    return function(ok, detail)
        if ended then return end
        ended = true
        results.pending = results.pending - 1
        report(name, ok, detail)
        if allStarted and results.pending == 0 then finishTour() end
    end
end

-- Runs fn once, `seconds` from now.
local function after(seconds, fn)
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        fn()
    end, seconds, false)
end

local scene = CCScene:create()
local layer = CCLayerColor:create(ccc4(20, 40, 80, 255))
scene:addChild(layer)
if director:getRunningScene() then
    director:replaceScene(scene)
else
    director:runWithScene(scene)
end
local size = director:getWinSize()

check("labels", function()
    local title = CCLabelTTF:create("斗地主 · tour", FONT, 28)
    expect(title ~= nil, "no label")
    expect(title:getContentSize().width > 50, "the label has no width")
    title:setPosition(ccp(size.width / 2, size.height - 30))
    layer:addChild(title)
    local stroked = CCLabelTTF:create("出牌", FONT, 20)
    stroked:setString("不出")
    equal(stroked:getString(), "不出", "label text")
    layer:addChild(stroked)
end)

check("bitmap-font label", function()
    local label = CCLabelBMFont:create("ABC", "tour/glyphs.fnt")
    expect(label ~= nil, "no bitmap-font label")
    equal(label:getString(), "ABC", "text")
    -- Three advances of 12, less the A-B kerning of 2, the last one's width 10.
    expect(label:getContentSize().width > 20, "width " .. label:getContentSize().width)
    label:setPosition(ccp(60, 60))
    layer:addChild(label)
end)

check("edit box", function()
    local box = CCEditBox:create(CCSize(200, 40), CCScale9Sprite:create("tour/glyphs.png"))
    expect(box ~= nil, "no edit box")
    box:setMaxLength(8)
    equal(box:getMaxLength(), 8, "maximum length")
    box:setText("玩家一")
    equal(box:getText(), "玩家一", "text")
    box:setPlaceHolder("昵称")
    box:setPosition(ccp(size.width / 2, 120))
    layer:addChild(box)
end)

check("scroll and table view", function()
    local scroll = CCScrollView:create(CCSize(200, 100))
    scroll:setContentSize(CCSize(200, 400))
    scroll:setDirection(kCCScrollViewDirectionVertical)
    scroll:setContentOffset(ccp(0, -150))
    equal(scroll:getContentOffset().y, -150, "scroll offset")
    layer:addChild(scroll)

    local view = CCTableView:create(CCSize(100, 100))
    local made = 0
    view:registerScriptHandler(function() return 50 end, CCTableView.kNumberOfCellsInTableView)
    view:registerScriptHandler(function() return 20, 100 end, CCTableView.kTableCellSizeForIndex)
    view:registerScriptHandler(function(tbl, idx)
        local cell = tbl:dequeueCell()
        if not cell then
            cell = CCTableViewCell:new()
            made = made + 1
        end
        return cell
    end, CCTableView.kTableCellSizeAtIndex)
    view:setVerticalFillOrder(kCCTableViewFillTopDown)
    view:reloadData()
    layer:addChild(view)
    equal(view:getContentSize().height, 1000, "table height")
    expect(view:cellAtIndex(0) ~= nil, "no first cell")
    expect(made > 0 and made <= 7, "cells made: " .. made)
end)

check("text-art texture", function()
    local art = WordArtLua:new()
    art:enableRendering(false)
    art:setText("AB", FONT, 24, 100, 40, 4, -8)
    art:setFilling(255, 0, 0)
    art:enableRendering(true)
    local texture = art:createTextureAndClear()
    expect(texture ~= nil, "no texture")
    equal(tolua.type(texture), "CCTexture2D", "texture type")
    equal(texture:getPixelsWide(), 101, "texture width")
    layer:addChild(CCSprite:createWithTexture(texture))
    art:delete()
end)

check("shader sprite", function()
    local sprite = SpecialSprite:create("tour/glyphs.png")
    expect(sprite ~= nil, "no shader sprite")
    equal(tolua.type(sprite), "SpecialSprite", "type")
    sprite:setCenterPos(1, 2)
    equal(sprite:getCenterX(), 1, "centre")
    sprite:setPosition(ccp(size.width - 60, 60))
    layer:addChild(sprite)
end)

check("animation file", function()
    expect(loadSWFAnimation("tour/missing.qva") == nil, "a missing file gave an animation")
    local animation = loadSWFAnimation("tour/anim.qva")
    expect(animation ~= nil, "the animation file was not read")
    animation:setPosition(ccp(size.width / 2, size.height / 2))
    layer:addChild(animation)
end)

check("physics world", function()
    local world = CCPhysicsWorld:create()
    local mover = world:createCircleBody(1, 5)
    mover:setCollisionType(1)
    mover:setVelocity(100, 0)
    local wall = world:createCircleBody(0, 5)
    wall:setCollisionType(2)
    wall:setPosition(12, 0)
    local calls = 0
    world:addCollisionScriptListener(function(name, event)
        calls = calls + 1
        return true
    end, 1, 2)
    for _ = 1, 10 do world:step(1 / 60) end
    expect(calls > 0, "the collision handler was not called")
    local vx = mover:getVelocity()
    expect(vx < 50, "the bodies passed through each other")
end)

check("sound effects", function()
    local audio = SimpleAudioEngine:sharedEngine()
    audio:preloadEffect("tour/beep.wav")
    audio:setEffectsVolume(0.5)
    local id = audio:playEffect("tour/beep.wav")
    expect(id ~= 0, "the effect did not start")
    audio:stopEffect(id)
    audio:playEffect("tour/missing.wav")  -- refused with a log line, nothing else
    audio:stopAllEffects()
end)

check("data packer and reader", function()
    local packer = LuaDataPacker:new_local()
    packer:putUInt32(4294967295)
    packer:putInt16(-2)
    packer:putVarString("牌局")
    packer:putDouble(3.25)
    local bytes = packer:toLuaString()
    local reader = LuaDataReader:new_local(bytes, #bytes)
    equal(reader:readUInt32(), 4294967295, "uint32")
    equal(reader:readInt16(), -2, "int16")
    equal(reader:readVarString(#"牌局" + 1), "牌局", "text")
    equal(reader:readDouble(), 3.25, "double")
    equal(reader:getCurPos(), #bytes, "all read")
end)

check("cipher and text functions", function()
    equal(md5("abc", 3), "900150983CD24FB0D6963F7D28E17F72", "md5")
    equal(binary2hex("\0\255", 2), "00FF", "binary2hex")
    equal(hex2binary("00FF", 4), "\0\255", "hex2binary")
    equal(urlencode("a b+c/"), "a%20b%2Bc%2F", "urlencode")
    equal(urldecode("a%20b"), "a b", "urldecode")
    equal(a2u(u2a("斗地主")), "斗地主", "GBK round trip")
    local key = "0123456789abcdef"
    local sealed = QVAESEncryptLua(key, 16, "seven b", 7)
    equal(#sealed, 7, "cipher text length")
    equal(QVAESDecryptLua(key, 16, sealed, 7), "seven b", "AES round trip")
end)

check("rule engine", function()
    landAICreateAIObject()
    local chosen = landAIOutCard({0x0E03}, 1, {0x0400}, 1, {0x0500, 0x0501}, 2, {}, 0, 0, 0, 0, 111)
    equal(type(chosen), "table", "answer")
    equal(#chosen, 1, "cards played")
    equal(chosen[1], 62, "the only card (rank 14, suit 3)")
    landAIClearAIObject()
end)

-- Checks with later answers.

local searchDone = begin("search AI")
local ok, err = pcall(chooseBestOut, function(cards)
    local fine, why = pcall(function()
        equal(type(cards), "table", "answer")
        expect(#cards > 0, "a lead must play cards")
        for _, card in ipairs(cards) do expect(card >= 3 and card <= 9, "not in the hand: " .. card) end
    end)
    searchDone(fine, why)
end, 0, 0, 0, {3, 4, 5, 6, 7, 8, 9}, 7, {259, 260, 261, 262, 263, 264, 265}, 7,
   {515, 516, 517, 518, 519, 520, 521}, 7, false, 120, 14)
if not ok then searchDone(false, err) end

-- The path controller follows the running scene: it starts once this
-- tour's scene has replaced the start scene.
local pathDone = begin("path-following sprite")
after(0.1, function()
    local fine, why = pcall(function()
        local nodes = {}
        for i = 0, 1 do
            local x = i * 100
            nodes[#nodes + 1] = { type = 3, delta = 1, control1 = { x = x + 33, y = 0 },
                                  control2 = { x = x + 66, y = 0 }, anchor = { x = x + 100, y = 0 } }
        end
        local path = ComplexPath2D:new()
        path:init(nodes, { x = 0, y = 0 })
        local sprite = CCSprite:create("tour/glyphs.png")
        layer:addChild(sprite)
        local controller = PathController:sharedInstance()
        controller:start()
        controller:addPath(7, path, sprite, 400, function(id)
            local at = sprite:getPositionX()
            controller:removePath(id)
            pathDone(id == 7 and at > 100, "handler id " .. tostring(id) .. ", x " .. tostring(at))
        end)
        path:release()  -- the task holds it now
    end)
    if not fine then pathDone(false, why) end
end)

if base == "" then
    report("HTTP request", false, "no local peer named in the launch parameters")
    report("download", false, "no local peer named in the launch parameters")
else
    local httpDone = begin("HTTP request")
    local request
    request = CCHTTPRequest:createWithUrlLua(function(event)
        local fine, why = pcall(function()
            equal(event.name, "completed", "event")
            equal(request:getResponseStatusCode(), 200, "status")
            local body = request:getResponseString()
            expect(body:find('"body": "seat=2&', 1, true), body)
        end)
        httpDone(fine, why)
    end, base .. "/echo", kCCHTTPRequestMethodPOST)
    request:addPOSTValue("seat", "2")
    if not request:start() then httpDone(false, "not started") end

    -- Into memory first; its MD5 is then the expected one of the same bytes
    -- downloaded into a file.
    local downloadDone = begin("download")
    local target = files:getWritablePath() .. "tour-download.bin"
    layer:addChild(HttpDownloadNode:createLua(base .. "/data?size=5000", function(event, value)
        if event ~= "succeeded" and event ~= "failed" then return end
        if event == "failed" or #value ~= 5000 then
            downloadDone(false, "into memory: " .. event .. " " .. tostring(#value))
            return
        end
        local digest = md5(value, #value)
        layer:addChild(HttpDownloadNode:createLua(base .. "/data?size=5000", function(fileEvent, fileValue)
            if fileEvent == "succeeded" then
                downloadDone(isFileExist(target), "the file is missing")
            elseif fileEvent == "failed" then
                downloadDone(false, "into a file: " .. tostring(fileValue))
            end
        end, target, 5000, digest))
    end))
end

local finished = false
finishTour = function()
    if finished then return end
    finished = true
    log(string.format("tour: %d passed, %d failed", results.passed, results.failed))
    setRedrawThisFrame(true)
    -- Install the second module where downloaded modules live and switch.
    after(0.2, function()
        local source = "tour/modules/second/"
        local target = files:getWritablePath() .. "dlpacks/second/"
        for _, name in ipairs({ "plaza/main.lua", "second/module.config", "dist.config" }) do
            makeSureFileCanBeSaved(target .. name)
            copyFileTo(source .. name, target .. name)
        end
        log("tour: switching to the second module")
        switchGame("second")
    end)
end

allStarted = true
setRedrawThisFrame(true)
if results.pending == 0 then
    finishTour()
else
    after(GUARD_SECONDS, function()
        if finished then return end
        report("answers in time", false, results.pending .. " checks never answered")
        finishTour()
    end)
end
