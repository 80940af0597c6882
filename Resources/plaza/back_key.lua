-- The back key (Escape, or Shift+F1) on a scene of the sample module, as the
-- start scene has it: a layer that receives the key while its scene runs and
-- calls onBack at each press.

local BackKey = {}

function BackKey.attach(scene, onBack)
    local layer = CCLayer:create()
    layer:setKeypadEnabled(true)
    layer:registerScriptKeypadHandler(function(event)
        if event == "backClicked" then onBack() end
    end)
    scene:addChild(layer)
end

return BackKey
