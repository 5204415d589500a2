-- Animation groups kept loaded from the start (their ids in decimal).
function preLoadingDat()
    local dat = PreLoadDat:getSingleton()
    dat:clearDatList()
    for _, group in ipairs({100, 6730}) do
        dat:addDat(tostring(group))
    end
    dat:startLoad()
end
