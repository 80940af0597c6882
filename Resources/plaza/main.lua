-- The lobby of the sample module "plazaui", and the first script the program
-- runs (every module starts with require "plaza/main"). It builds its scene
-- from the engine's classes, writes to the game log, and switches to the
-- small bundled module "tinygame" and back.
--
-- The program opens on the Doudizhu table (plaza/table), whose "返回大厅" or
-- Escape leads here; in the lobby Escape quits, as "退出" does and as on the
-- start scene.
--
-- What the launch parameters make of a run:
-- - "autoplay": N (a number of 1 or more) lets the table play N deals by
--   itself, with the computer in all three seats and no pause between moves;
--   it logs every deal and a line "table: autoplay summary: ..." and then ends
--   the program. So a headless run with "autoplay" (tools/run.sh under Xvfb
--   passes "headless": true and "autoplay": 3) plays those deals and ends by
--   itself; it takes no lobby tour.
-- - "headless": true without "autoplay" takes the lobby tour by itself,
--   lobby -> tinygame -> lobby, and then ends the program.

local BackKey = require "plaza.back_key"
local SampleModule = require "plaza.sample_module"
local Table = require "plaza.table.table"

local FONT = "Microsoft YaHei"

-- The launch parameters as a table ({} when there are none).
local function startupParams()
    local ok, params = pcall(cjson.decode, getStartupParams())
    if ok and type(params) == "table" then
        return params
    end
    return {}
end

local function makeButton(caption, onTap)
    local item = CCMenuItemImage:create("plazaui/pic/button.png", "plazaui/pic/button_pressed.png")
    local size = item:getContentSize()
    local label = CCLabelTTF:create(caption, FONT, 26)
    label:setPosition(ccp(size.width / 2, size.height / 2))
    item:addChild(label)
    item:registerScriptTapHandler(onTap)
    return item
end

local showLobby

local function quit()
    log("lobby: quit")
    CCDirector:sharedDirector():endToLua()
end

local function buildLobby(size)
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(16, 52, 96, 255)))

    local title = CCLabelTTF:create("斗地主 · 游戏大厅", FONT, 48)
    title:setPosition(ccp(size.width / 2, size.height * 0.84))
    scene:addChild(title)

    local info = CCLabelTTF:create("platform " .. platform() .. " · " .. getExeName(), FONT, 20)
    info:setColor(ccc3(200, 220, 255))
    info:setPosition(ccp(size.width / 2, size.height * 0.76))
    scene:addChild(info)

    -- Three card backs, fanned out.
    for i = -1, 1 do
        local card = CCSprite:create("plazaui/pic/card_back.png")
        card:setPosition(ccp(size.width / 2 + i * 70, size.height * 0.52))
        card:setRotation(i * 12)
        scene:addChild(card)
    end

    local menu = CCMenu:create()
    menu:addChild(makeButton("开始游戏", function()
        Table.open(showLobby)
    end))
    menu:addChild(makeButton("进入小游戏", function()
        SampleModule.install()
        log("lobby: switching to tinygame")
        switchGame("tinygame")
    end))
    menu:addChild(makeButton("退出", quit))
    menu:alignItemsVerticallyWithPadding(16)
    menu:setPosition(ccp(size.width / 2, size.height * 0.2))
    scene:addChild(menu)
    BackKey.attach(scene, quit)
    return scene
end

-- Calls fn once, `seconds` from now (after the scene has been drawn).
local function after(seconds, fn)
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        fn()
    end, seconds, false)
end

-- The headless tour. g_sampleTour is a global, so it outlives the module
-- switch that unloads this file: nil on the first visit, "back" after
-- tinygame has sent us back.
local function headlessTour()
    if g_sampleTour == nil then
        after(0.3, function()
            g_sampleTour = "visiting"
            SampleModule.install()
            log("lobby: headless tour, switching to tinygame")
            switchGame("tinygame")
        end)
    else
        after(0.3, function()
            log("lobby: headless tour done, ending")
            CCDirector:sharedDirector():endToLua()
        end)
    end
end

showLobby = function()
    local director = CCDirector:sharedDirector()
    local started = getTickCount()
    local lobby = buildLobby(director:getWinSize())
    if director:getRunningScene() then
        director:replaceScene(lobby)
    else
        director:runWithScene(lobby)
    end
    setRedrawThisFrame(true)
    log(string.format("lobby: scene built in %.1f ms", getTickCount() - started))
end

-- g_sampleTableShown outlives module switches: the table opens on the first
-- start only, coming back from tinygame shows the lobby.
local params = startupParams()
if type(params.autoplay) == "number" and params.autoplay >= 1 then
    Table.autoplay(math.floor(params.autoplay))
elseif params.headless == true then
    showLobby()
    headlessTour()
elseif g_sampleTableShown then
    showLobby()
else
    g_sampleTableShown = true
    Table.open(showLobby)
end
