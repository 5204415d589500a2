-- The pet phantom window's entry point; the window itself is the server's script window. The
-- pet it is opened for comes through LuaReCall.
function showPetPhantomWnd()
    petPhantomPetId = LuaReCall:getSingleton():getuID()
    petPhantomCalls = (petPhantomCalls or 0) + 1
end
