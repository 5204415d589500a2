// Hands a received server message to the script handler registered under its key: the feeder
// passes its stream, the handler runs at once and reads the stream through getDataTransStream().
#pragma once
#include <map>

#include "World/GameSingleton.h"

class WyDataTransStream;

// The keys under which message handlers hand their streams to scripts.
enum EnumLuaData {
    LuaData_ACTQUEST_TREE_OF_LIFE_EXP_ONCE = 0,
    LuaData_ACTQUEST_TREE_OF_LIFE_EXP_TOTAL = 1,
    LuaData_ACTQUEST_WEEKDAILY_LIST = 2,
    LuaData_ACTQUEST_QUEST_FINDROAD = 3,
    LuaData_ITEMSHOW_STORAGE_ITEMS_BEGIN = 4,
    LuaData_ITEMSHOW_STORAGE_ITEMS_END = 5,
    LuaData_ITEMACT_STORAGE_BAG_NUM = 6,
    LuaData_ITEMACT_TIDYUP_STORAGE = 7,
    LuaData_ITEMSHOW_EUDEQUIP = 8,
    LuaData_ITEMACT_DROP = 9,
    LuaData_SCRIPT_ADVANCE_MAGIC_VIEW = 10,
    LuaData_SCRIPT_ADVANCE_MAGIC_QUERY = 11,
    LuaData_SCRIPT_ADVANCE_MAGIC_OK = 12,
    LuaData_SCRIPT_ADVANCE_UPDATE_POINT = 13,
    LuaData_ACTION_DIANJIN_QUERY = 14,
    LuaData_EUDEMONSHOW_OTHERFIGHTEUD_QUERY = 15,
    LuaData_ACTQUEST_SHOWTARGET = 16,
    LuaData_MSG_OPERATE_CALENDAR = 17,
    LuaData_MSG_OPERATE_CALENDAR_SELECT = 18,
    LuaData_MSG_OPERATE_CALENDAR_DETAIL = 19,
    LuaData_ACTQUEST_TREVI_FOUNTAIN_QUERY = 20,
    LuaData_QUERY_VIPINFO = 21,
    LuaData_ACTQUEST_TREVI_FOUNTAIN_FINDROAD = 22,
    LuaData_SCRIPT_AMEND_EMBLEMS = 23,
    LuaData_SCRIPT_AMEND_EMBLEMS_DETAIL = 24,
    LuaData_ACTQUEST_ESCORT_QUERYLIST = 25,
    LuaData_EUDEMON_ACT_CHANGE_INFO = 26,
    LuaData_EUDEMON_ACT_CHANGE_DETAIL = 27,
    LuaData_SCRIPT_AMEND_EMBLEMS_GET = 28,
    LuaData_MSG_LOGINGIFT_QUERY = 29,
    LuaData_ACTQUEST_ACTIVEQUERY = 30,
    LuaData_MSG_SHOP_EUDSELL = 31,
    LuaData_EUDEMON_ACT_EUDSELL = 32,
};

// Created on first use and kept until purged; a handler run in progress keeps a purged instance
// alive until the run ends, and a later getSingleton makes a new one.
class LuaData : public GameSingleton<LuaData> {
public:
    // Releases every stored handler, in key order.
    ~LuaData() override;

    // Takes over `handler` for the key, releasing the handler stored there before (0 clears the key).
    void luaSetSelectorOnRecvData(int handler, EnumLuaData key);
    void luaSetSelectorOnRecvData(int handler, int key);
    // Runs the key's handler now with `stream` as the current stream; nothing for a null stream or
    // a key without a handler. A feed from inside a handler restores the outer stream afterwards,
    // and script values of the stream stop answering once its run is over.
    void setDataTransStream(EnumLuaData key, WyDataTransStream* stream);
    void setDataTransStream(int key, WyDataTransStream* stream);
    // The stream being handed over; null outside a handler run.
    WyDataTransStream* getDataTransStream() const { return m_pStream; }

    // The handler stored under the key, 0 when none.
    int getHandler(int key) const;

private:
    WyDataTransStream* m_pStream = nullptr;
    std::map<int, int> m_handlers;
};
