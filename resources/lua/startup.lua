-- The first start-up script: the game's scripts run after the preload, once per start.
startupScriptRuns = (startupScriptRuns or 0) + 1

-- The game scene's assistant button: the ranking window.
function showAssistant()
    RankSystem:getSingleton():showRankWnd()
end
