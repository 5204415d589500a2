#include "Login/LoginRecords.h"

#include "WyDataTransStream.h"

__SRV_CONNECT__::__SRV_CONNECT__(WyDataTransStream* s) {
    idAccount = s->readUInt();
    key = s->readUInt();
    port = s->readInt();
    host = s->readString();
    connectByte1 = s->readByte();
    connectByte2 = s->readByte();
    failed = s->failed();
}

_SRV_PLAYERTRYGAME_::_SRV_PLAYERTRYGAME_(WyDataTransStream* s) {
    account = s->readString();
    password = s->readString();
    server = s->readString();
    unused = s->readString();
    idAccount = s->readInt();
    key = s->readInt();
    port = s->readInt();
    host = s->readString();
    connectByte1 = s->readByte();
    connectByte2 = s->readByte();
    line = s->readByte();
    failed = s->failed();
}

__SERVER_INFO__::__SERVER_INFO__(WyDataTransStream* s) {
    name = s->readString();
    key = s->readString();
    status = s->readChar();
    lineCount = s->readByte();
}

__SERVER_LIST_INFO__::__SERVER_LIST_INFO__(WyDataTransStream* s) {
    count = s->readByte();
    servers.reserve(count);
    for (int i = 0; i < count && !s->failed(); ++i) servers.emplace_back(s);
    failed = s->failed();
}
