-- The view of another player, which the ranking, team and friend windows open by name; the view
-- itself is the server's script window. Each call is recorded with the player id the team system
-- holds at that moment.
viewPlayerCalls = viewPlayerCalls or {}
local function recorder(name)
    return function()
        viewPlayerCalls[#viewPlayerCalls + 1] = name .. ":" .. TeamSystem:getSingleton():getIDOfPlayerSelected()
    end
end
createViewPlayerWnd = recorder("createViewPlayerWnd")
sendViewOtherPlayer = recorder("sendViewOtherPlayer")
