-- The first start-up script: the game's scripts run after the preload, once per start.
startupScriptRuns = (startupScriptRuns or 0) + 1
