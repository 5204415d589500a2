-- A window holding a list, a radio group, an edit field, tabs and a table box, built as a game
-- script builds its windows. Every handler notes what it heard in `heard`.
heard = {}
local function note(text) heard[#heard + 1] = text end

local function sized(node, width, height)
    local size = node:getContentSize()
    size.width, size.height = width, height
    node:setContentSize(size)
end

win = WyWindow:window()
sized(win, 300, 460)
win:setPosition(10, 10)
win:setCloseButtonVisibled(false)
win:setAutoCloseOnTouchSpace(false)
WyBaseScene:getRunningScene():getUINode():addChild(win)

-- The list: four rows of 40 at the window's top, 100 high.
list = WyListBox:boxWithWidthHeight(200, 100)
list:setTag(40)
list:setPosition(10, 340)
for i = 1, 4 do
    local row = WyNode:node()
    sized(row, 200, 40)
    row:addChild(WyLabel:labelWithStringFont("row " .. i, "Arial", 14))
    list:addItem(row)
end
list:luaSetSelectorOnItemSelected(function(tag, item, index) note("list select " .. tag .. " " .. item .. " " .. index) end)
list:luaSetSelectorOnItemUnSelected(function(tag, item, index) note("list unselect " .. tag .. " " .. item .. " " .. index) end)
win:addChild(list)

-- Three tabs over three pages.
tabs = WyMultiPage:pageWithType(EnumMultiPageTypeLarge)
tabs:setTag(81)
sized(tabs, 280, 60)
tabs:setPosition(10, 250)
for i = 0, 2 do
    local page = WyNode:node()
    page:setTag(90 + i)
    tabs:addPage(page)
end
tabs:setTitleAtPage("Bag", "Arial", 12, 0)
tabs:setTitleAtPage("Pets", "Arial", 12, 1)
tabs:setTitleAtPage("Gems", "Arial", 12, 2)
tabs:luaSetSelectorOnPageSelected(function(tag, index)
    note("tabs " .. tag .. " " .. index .. " page " .. tabs:getCurrentPage():getTag())
end)
win:addChild(tabs)

-- A row of three radio buttons; the handler is attached by its registry reference.
group = WyRadioGroup:group()
group:setTag(30)
group:setPosition(10, 200)
group:setRowAndColumnCount(1, 3)
for i = 0, 2 do group:setDescribe(i, "opt" .. i, "Arial", 12) end
win:addChild(group)
function onRadioEvent(tag, index, event) note("radio " .. tag .. " " .. index .. " " .. event) end
function attachRadioHandler(reference) group:luaSetSelectorOnEvent(reference) end

-- The edit field.
edit = WyEdit:edit()
edit:setTag(77)
sized(edit, 200, 30)
edit:setPosition(10, 150)
edit:setMaxCharCount(8)
edit:luaSetSelectorOnBeginInput(function(tag) note("edit begin " .. tag) end)
edit:luaSetSelectorOnInsertText(function(tag, length, text) note("edit insert " .. tag .. " " .. length .. " " .. text) end)
edit:luaSetSelectorOnEndInput(function(tag) note("edit end " .. tag .. " " .. edit:getContentText()) end)
win:addChild(edit)

-- Two pages of two by two cells.
box = WyTableBox:boxWithWidthHeight(280, 100)
box:setTag(71)
box:setPosition(10, 30)
for i = 1, 2 do
    local t = WyTable:table()
    t:setNumberOfRows(2)
    t:setNumberOfColumns(2)
    for r = 0, 1 do t:setHeightForRow(50, r) end
    for c = 0, 1 do t:setWidthForColumn(140, c) end
    t:reflashData()
    box:addTable(t)
end
box:luaSetSelectorOnScrollToNext(function(tag) note("box next " .. tag .. " " .. box:getPageIndex()) end)
box:luaSetSelectorOnScrollToPrevious(function(tag) note("box previous " .. tag .. " " .. box:getPageIndex()) end)
win:addChild(box)
