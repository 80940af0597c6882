-- The module the script tour switches to: it proves the switch reached it
-- (its own search path, the first module's scripts unloaded, the globals
-- that outlive a switch kept) and ends the program.
local director = CCDirector:sharedDirector()
local failures = {}
if package.loaded["plaza.tour_checks"] ~= nil then
    failures[#failures + 1] = "the first module's scripts are still loaded"
end
if g_tourResults == nil or g_tourResults.passed == 0 then
    failures[#failures + 1] = "the tour's results did not come through the switch"
end
local scene = CCScene:create()
scene:addChild(CCLabelTTF:create("second", "Microsoft YaHei", 30))
director:replaceScene(scene)
setRedrawThisFrame(true)
if #failures == 0 then
    log("tour: ok module switch")
else
    log("tour: FAILED module switch: " .. table.concat(failures, "; "))
end
local scheduler = director:getScheduler()
local entry
entry = scheduler:scheduleScriptFunc(function()
    scheduler:unscheduleScriptEntry(entry)
    log("tour: done, ending")
    -- What the scripts no longer reach is freed before the leak check at exit.
    collectgarbage("collect")
    director:endToLua()
end, 0.2, false)
