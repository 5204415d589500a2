-- Strings, markup, a string list and a confirmation dialog as a game script uses them.
heard = {}
local function note(text) heard[#heard + 1] = text end

-- Texts are built from pieces, cut, searched and split.
function buildTexts()
    local s = WyString:stringWithString("Sword")
    s:append(WyString:stringWithString(" of "))
    s:append(3)
    s:append(" kings")
    assert(s:getData() == "Sword of 3 kings", s:getData())
    assert(s:length() == 16)
    assert(s[0] == 83 and s:getChar(6) == 111)
    assert(s:find(WyString:stringWithString("of")) == 6)
    assert(s:find(WyString:stringWithString("s"), 11) == 15)
    assert(s:findlast(WyString:stringWithString("s")) == 15)
    assert(s:find(WyString:stringWithString("queen")) == -1)
    assert(s:substr(9, 1):getData() == "3")
    assert(s:substr(11):getData() == "kings")
    local text, length = s:deepCopy(s)
    assert(text == s:getData() and length == 16)
    assert(WyString:stringWithInt(-42):getData() == "-42")
    assert(WyString:stringWithUnsignedInt(4294967295):getData() == "4294967295")
    assert(WyString:stringWithStringLength("abcdef", 3):getData() == "abc")
    assert(WyString:stringWithStringLength("ab", 9):getData() == "ab")
    local made, plain = WyString:stringWithSTDString("中文")
    assert(made:length() == 6 and plain == "中文")
    local parts = WyString:stringWithString("a-b-c"):split(WyString:stringWithString("-"))
    assert(tolua.type(parts) == "std::map<int,WyString>")
    kept = s:substr(0, 5)
end

-- Markup into a text box on the UI node: colours, a line break, an emoticon.
function showMarkup()
    markupBox = WyTextBox:boxWithWidthHeightFont(280, 80, "Arial", 14)
    markupBox:setTag(55)
    markupBox:setPosition(20, 380)
    TextParser:getSingleton():setText(markupBox, "*2Danger*0 ahead_take #(10003) care")
    TextParser:getSingleton():addLine(markupBox, "*3second line")
    WyBaseScene:getRunningScene():getUINode():addChild(markupBox)
    note("markup " .. tostring(markupBox:getTextControl():getTextHeight() > 0))
end

-- A menu of three entries; the chosen entry's index, the data and the text come back.
function openMenu()
    menu = createStringList("View-Choose-Drop", 2, "menu", 7, "kept")
    menu:luasetStringListSelector(function(index, data, text) note("menu " .. index .. " " .. data .. " " .. text) end)
end

-- OK runs the handler with the button's tag and the dialog's content; return only closes.
function openConfirm(text)
    local dialog = ConfirmationWindow:getConfirmationWindow()
    dialog:setText(text)
    dialog:luaOnClickSureSelector(function(tag, content)
        note("sure " .. tag .. " " .. content .. " " .. kept:getData())
    end)
    dialog:addToCurScene()
    return dialog
end
