// The edition notices (1533): received at any time and queued; the oldest opens the notice window
// when a map has loaded, and a notice that comes while that window is open replaces its content.
#pragma once
#include <cstdint>
#include <vector>

#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

enum : uint16_t {
    _MSG_SYSTEM_NOTICE = 1533,
    QUERY_EDITIONUPDATE_NOTICE = 0,  // first field of the link request
};

struct _strNoticeLink_ {
    int32_t id = 0;  // sent back when the link is touched
    WyString text;   // the button's title
};

struct _strNotice_ {
    enum : int { kMaxLinks = 8 };
    int32_t id = 0;
    WyString text;
    int32_t linkCount = 0;  // as the server wrote it; may disagree with the links it sent
    _strNoticeLink_ links[kMaxLinks];

    _strNotice_() = default;
    // The notice after the leading int16. Links are read until the message ends whatever the count
    // says; the first eight are kept. failed when a field or a link is cut short.
    explicit _strNotice_(WyDataTransStream* stream);
    bool failed = false;
};

class NoticeUpdate : public GameSingleton<NoticeUpdate> {
public:
    enum : int { kNoticeWindowTag = 4016 };

    NoticeUpdate();
    ~NoticeUpdate() override;

    // Runs on every initialization, also on an instance that already existed.
    bool init();
    void processNotice(WyDataTransStream* stream);
    // After a map has loaded: the oldest queued notice in a new notice window; the queue emptied.
    virtual void buildwindow();

    const std::vector<_strNotice_>& getQueue() const { return m_notices; }

private:
    std::vector<_strNotice_> m_notices;
};
