/*
 * Turns a server message into plain records, one constructor per record and one stream read per
 * field. The order of the reads is the wire layout: moving, adding or dropping one shifts the
 * fields after it. A list reads its count byte first, then builds its elements from the same
 * stream and takes over the stream's failure flag at the end.
 */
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
    // A failed read ends the loop: with count 5 and the data ending inside the third server,
    // servers holds 3, the last one incomplete, while count stays 5.
    for (int i = 0; i < count && !s->failed(); ++i) servers.emplace_back(s);
    failed = s->failed();
}

__SRV_ROLE_INFO__::__SRV_ROLE_INFO__(WyDataTransStream* s) {
    id = s->readInt();
    level = s->readInt();
    lookface = s->readInt();
    sex = s->readByte();
    profession = s->readUShort();
    name = s->readString();
    slot = s->readByte();
    reserved1 = s->readInt();
    for (int32_t& look : equipLooks) look = s->readInt();
    weaponLook = s->readInt();
    weaponEffect = s->readInt();
    reserved2 = s->readInt();
    reserved3 = s->readByte();
    fifthLook = s->readInt();
}

__SRV_ROLE_INFOS__::__SRV_ROLE_INFOS__(WyDataTransStream* s) {
    count = s->readByte();
    roles.reserve(count);
    for (int i = 0; i < count && !s->failed(); ++i) roles.emplace_back(s);
    failed = s->failed();
}
