-- Talks to the game server through the published globals: an action packet first; then the handler
-- of the pet change answer reads the stream, the hero and the map statics, and answers.
seen = nil

function sendFirstAction() sendActionPacket(205, 1001, 30, 11, 4, 70001) end

LuaData:getSingleton():luaSetSelectorOnRecvData(function()
    local s = LuaData:getSingleton():getDataTransStream()
    local pet, change, name = s:readInt(), s:readShort(), s:readString()
    local hero = Hero:getSingleton()
    seen = {
        pet = pet, change = change, name = name,
        hero = hero:getID(),
        heroName = WyString:stringWithWyString(hero:getHeroName()):getData(), copy = hero:isInCopyMap(),
        idMap = MapLayer.idMap, idMapDoc = MapLayer.idMapDoc, nType = MapLayer.nType,
        nVersion = MapLayer.nVersion, line = MapLayer.serverLine,
    }
    sendActionPacket(206, hero:getID(), 1, 2, 0, pet)
end, LuaData_EUDEMON_ACT_CHANGE_INFO)

-- Copies of every by-value type, plain and const, each noted in a weak table.
alive = setmetatable({}, {__mode = "k"})
function makeCopies(n)
    copies = {}
    local node = WyNode:node()
    local check = WyCheckBox:boxWithDescribe("tick", "Arial", 12)
    local text = WyString:stringWithString("a-b")
    local dash = WyString:stringWithString("-")
    local recall = LuaReCall:getSingleton()
    recall:setText("pet")
    for i = 1, n do
        for _, copy in ipairs({Point(i, i), Rect(0, 0, i, i), getNodeContentSize(node), colorRed(),
                               getNodePostion(node), ImagePointer(30301010, 0), text:substr(1),
                               check:getDescribe(), recall:getText(), text:split(dash)}) do
            copies[#copies + 1] = copy
            alive[copy] = true
        end
    end
end

function countAlive()
    local n = 0
    for _ in pairs(alive) do n = n + 1 end
    return n
end

-- Two cycles: a finalized copy leaves the weak table in the cycle after its collector ran.
function collect()
    collectgarbage("collect")
    collectgarbage("collect")
end
