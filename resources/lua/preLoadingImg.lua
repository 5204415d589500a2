-- Icon sheets decoded into the texture cache before the login scene.
function preLoadingImg()
    local pre = WyPreLoadImage:getInstance()
    local cell = Rect(0, 0, 0, 0)
    for _, sheet in ipairs({{6600, 20}, {8600, 16}, {8700, 16}}) do
        local path = getImagePathByIcon(sheet[1], false, cell, sheet[2])
        if path:length() > 0 then
            pre:addImage(path:getData())
        end
    end
    pre:start()
end
