-- Installs the small module "tinygame" that ships inside the sample module
-- into the folder where downloaded modules live, the way the updater would:
-- <writable folder>/dlpacks/tinygame/. Copying goes through the file
-- functions, so the files may as well be encrypted or compressed.

local SampleModule = {}

local SOURCE = "plazaui/modules/tinygame/"
local FILES = { "plaza/main.lua", "tinygame/module.config", "dist.config" }

function SampleModule.install()
    local target = CCFileUtils:sharedFileUtils():getWritablePath() .. "dlpacks/tinygame/"
    for _, name in ipairs(FILES) do
        makeSureFileCanBeSaved(target .. name)
        copyFileTo(SOURCE .. name, target .. name)
    end
    log("lobby: tinygame installed")
end

return SampleModule
