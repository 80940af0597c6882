-- A second, tiny module for the sample lobby: one scene and the way back.

local director = CCDirector:sharedDirector()
local size = director:getWinSize()

local scene = CCScene:create()
scene:addChild(CCLayerColor:create(ccc4(96, 40, 24, 255)))

local title = CCLabelTTF:create("小游戏", "Microsoft YaHei", 56)
title:setPosition(ccp(size.width / 2, size.height * 0.6))
scene:addChild(title)

local back = CCMenuItemLabel:create(CCLabelTTF:create("返回大厅", "Microsoft YaHei", 32))
back:registerScriptTapHandler(function()
    log("tinygame: back to the lobby")
    switchGame("")
end)
local menu = CCMenu:createWithItem(back)
menu:setPosition(ccp(size.width / 2, size.height * 0.3))
scene:addChild(menu)

director:replaceScene(scene)
setRedrawThisFrame(true)
log("tinygame: started")

-- On the sample lobby's headless tour: go back after a moment.
if g_sampleTour == "visiting" then
    local scheduler = director:getScheduler()
    local entry
    entry = scheduler:scheduleScriptFunc(function()
        scheduler:unscheduleScriptEntry(entry)
        g_sampleTour = "back"
        switchGame("")
    end, 0.3, false)
end
