-- The map-information bar's button: the NPC directory of the current map (window 4888), filled by
-- the route follower, with a button that opens the world map.
local kDirectoryWindow = 4888
local kWorldMapButton = 20

function createMap()
    local scene = WyBaseScene:getRunningScene()
    if scene == nil then
        return
    end
    local ui = scene:getUINode()
    if ui == nil or ui:getChildByTag(kDirectoryWindow) ~= nil then
        return
    end
    local window = UIEditorParser:new_local():getUIWithFile(kDirectoryWindow)
    if window == nil then
        return
    end
    ui:addChild(window, 0, kDirectoryWindow)
    local button = window:getChildByTag(kWorldMapButton)
    if button ~= nil then
        tolua.cast(button, "WyButton"):luaSetSelectorOnClicked(function()
            openWorldMap()
        end)
    end
    findRoadAndWorldMap()
end
