/*
 * Turns incoming 1004 messages into what the player sees and builds the outgoing ones.
 * processMessage decodes a record and branches on its talk type; channel talk passes the
 * blacklist, shield and closed-channel checks, gets its colour and link filtering, and is joined
 * to a head from getChatStr before addMessage files it. Horn lines and notices wait in queues of
 * ChatDataCache, and the end callback of one scroll tip looks for the next line. m_tips holds the
 * tips that call back here so the destructor can detach them, and m_bNoticeIdle keeps notices to
 * one at a time.
 */
#include "Social/ChatProcessor.h"

#include <algorithm>
#include <string>

#include "Battle/BattleLayer.h"
#include "Battle/BattleMessageProcessor.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyScrollTip.h"
#include "Login/QuickRegisterController.h"
#include "Scenes/GameScene.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/FriendSystem.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Director.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Label keys of channels 0-4.
constexpr const char* kChannelKeys[ChatDataCache::kChannelCount] = {"the world", "the private", "the team", "the ally",
                                                                    "the laba"};

// Talk types whose content a player wrote.
bool isPlayerChannel(uint16_t type) {
    // The system types 2005 and 2022 fall to the default, so links in their content are left as
    // they came.
    switch (type) {
        case ChatProcessor::kTalkPrivate:
        case ChatProcessor::kTalkTeam:
        case ChatProcessor::kTalkGuild:
        case ChatProcessor::kTalkHorn:
        case ChatProcessor::kTalkWorld:
        case ChatProcessor::kTalkGM:
            return true;
        default:
            return false;
    }
}

// A plain range test also holds for bytes above 127, where std::isdigit is undefined for a
// negative char.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The hero's name, empty before the user record.
std::string heroName() {
    Hero* hero = Hero::_singleton;
    const __SRV_USER_INFO__* info = hero ? hero->getUserInfo() : nullptr;
    return info ? info->strName.str() : std::string();
}

bool heroOnMap() { return Hero::_singleton && Hero::_singleton->getTitleAttribute(); }

WyString toWyString(const std::string& s) { return WyString(s.c_str(), static_cast<int>(s.size())); }

}  // namespace

// The stream is read in sequence, so these lines must keep the wire order, unused fields included.
// The failed flag is taken last and therefore covers every read before it.
__SRV_MSG_INFO__::__SRV_MSG_INFO__(WyDataTransStream* s) {
    unused1 = s->readUInt();
    type = s->readUShort();
    sub = s->readUShort();
    unused2 = s->readUInt();
    sender = s->readString();
    target = s->readString();
    content = s->readString();
    failed = s->failed();
}

_stTitleAmendChatInfo_::_stTitleAmendChatInfo_(WyDataTransStream* s) {
    unused1 = s->readUInt();
    unused2 = s->readUInt();
    name = s->readString();
    description = s->readString();
    attributes = s->readString();
    failed = s->failed();
}

// The unused fields still have to be read: leaving one out would shift every value after it.
_stAchieveInfo_::_stAchieveInfo_(WyDataTransStream* s) {
    unused1 = s->readUInt();
    unused2 = s->readUInt();
    points = s->readUInt();
    completed = s->readUInt();
    required = s->readUInt();
    name = s->readString();
    target = s->readString();
    unused3 = s->readUInt();
    unused4 = s->readUInt();
    unused5 = s->readUInt();
    unused6 = s->readString();
    unused7 = s->readString();
    unused8 = s->readByte();
    failed = s->failed();
}

ChatProcessor::ChatProcessor() {
    WyMessageCenter::getInstance()->registCommand(_MSG_TALK, this, WY_MSGFN(ChatProcessor::processMessage));
}

ChatProcessor::~ChatProcessor() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // A tip may outlive this object, because m_tips holds just a counted reference. Without
    // clearing the selector, a tip that ends later would call a destroyed processor.
    for (auto& tip : m_tips) tip->setSelectorOnScrollEnd(nullptr, nullptr);
}

void ChatProcessor::processMessage(WyDataTransStream* stream) {
    __SRV_MSG_INFO__ info(stream);
    // Closed before the cut check, so a message that came in short also ends the waiting state.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (info.failed) {
        wyLog("1004: cut short");
        return;
    }
    const WyString& content = info.content;
    switch (info.type) {
        // 1010, 2000, 2006 and 2009 have no channel index, so processChannelMessage drops them at
        // its first check.
        case 1010:
        case 2000:
        case kTalkPrivate:
        case kTalkTeam:
        case kTalkGuild:
        case kTalkSystem:
        case 2006:
        case 2009:
        case kTalkHorn:
        case kTalkWorld:
        case kTalkSystem2:
        case kTalkGM:
            processChannelMessage(info);
            break;
        case kTalkNotice:
            // Queued first and started second: while another notice is running startGMScrollTip
            // returns at once, and that notice's end callback picks this one up.
            ChatDataCache::getSingleton()->noticeQueue.push(content.str());
            startGMScrollTip();
            break;
        case kTalkBox:
        case kTalkBox2:
            showMessage(content.getData());
            break;
        case kTalkBoxUnlessSub:
            if (info.sub != kQuietSub) showMessage(content.getData());
            break;
        case kTalkInstantTip:
            showTip(content.getData(), kInstantTipOffset, nullptr);
            break;
        case kTalkBoxUnlessRereg:
            if (!(content == "REREG_OK")) showMessage(content.getData());
            break;
        case kAccountResult:
            // The content is a result word here. NEW_ROLE needs no action, and a text that matches
            // none of the three words is taken as a message to show after going back to the main
            // menu.
            if (content == "PASSWDOK") {
                showMessage(text("mimaxiugaichenggong"));
            } else if (content == "ACCOK") {
                QuickRegisterController::onRegistered();
            } else if (content == "NEW_ROLE") {
            } else {
                returnMainMenu(content);
                showMessage(content.getData());
            }
            break;
        default:
            break;
    }
}

// Two pairs share a channel: private and GM talk both give 1, the two system types both give 4.
// The horn gives 5, which lies past the cached channels, so addMessage files nothing for it.
int ChatProcessor::convertToChannelIndex(uint16_t type) {
    switch (type) {
        case kTalkWorld:
            return 0;
        case kTalkPrivate:
        case kTalkGM:
            return 1;
        case kTalkTeam:
            return 2;
        case kTalkGuild:
            return 3;
        case kTalkSystem:
        case kTalkSystem2:
            return 4;
        case kTalkHorn:
            return kHornChannel;
        default:
            return -1;
    }
}

// For pages 0 to 3 this is the reverse of convertToChannelIndex: page 0 sends 2021, which comes
// back as channel 0. Page 4 sends 2010, the horn, and not a system type. A page out of range gives
// 0.
int16_t ChatProcessor::sendTypeOfPage(int page) {
    constexpr int16_t kTypes[ChatDataCache::kChannelCount] = {2021, 2001, 2003, 2004, 2010};
    return page >= 0 && page < ChatDataCache::kChannelCount ? kTypes[page] : 0;
}

void ChatProcessor::processChannelMessage(const __SRV_MSG_INFO__& info) {
    // A type without a channel gives -1. That is tested before isClosedChannel, where the cast to
    // uint8_t would turn it into 255.
    const int index = convertToChannelIndex(info.type);
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // The checks use the name as it came.
    if (index < 0 || FriendSystem::getSingleton()->isBlackPlayer(info.sender) ||
        cache->isByShield(info.sender, false) || cache->isClosedChannel(static_cast<uint8_t>(index)))
        return;

    std::string content = info.content.str();
    // Content that brings no leading "*" gets the cached colour prefix; empty content stays empty,
    // and content[0] is not read for it.
    if (!content.empty() && content[0] != '*') content = cache->colourPrefix.str() + content;
    // The length test protects content[1]. For example "*3hello" passes "*3" as its colour, while
    // "*hello" passes "*0".
    if (content.size() > 1) {
        // The colour is the content's own only when it is "*" and a digit.
        const WyString colour = isDigit(content[1]) ? WyString(content.c_str(), 2) : WyString("*0");
        content = ChatController::parseEditText(colour, content.c_str(), true).str();
    }
    // Whoever the sender is named, a player channel's links are filtered.
    if (isPlayerChannel(info.type)) content = TextParser::filterPlayerText(content.c_str());

    // The head is joined on after the filtering above, so the clickable name that getChatStr adds
    // is not itself filtered.
    const std::string linked = getChatStr(index, info.sender, info.target, false, true).str() + content;
    addMessage(static_cast<ChatType>(index), linked.c_str());
    // The horn stops here: its line goes to the scroll tip and reaches neither the overlays nor
    // the recent contacts.
    if (info.type == kTalkHorn) {
        cache->hornQueue.push(linked);
        startHornScrollTip();
        return;
    }

    // The overlays get a second head without the clickable name; the content is the same.
    const std::string plain = getChatStr(index, info.sender, info.target, false, false).str() + content;
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    if (scene && scene->getTag() == kGameSceneTag) {
        if (auto* game = dynamic_cast<GameScene*>(scene)) game->showChatMsg(plain.c_str());
        if (BattleLayer* battle = BattleMessageProcessor::getCurrentBattleLayer()) battle->showChatMsg(plain.c_str());
    }
    // The hero's own lines and system lines are not contacts, so neither sender enters the recent
    // list.
    if (heroOnMap() && !(info.sender == heroName().c_str()) && !(info.sender == text("System")))
        cache->addToRecentlyContactsList(info.sender.getData());
}

// Example: Ann writes privately to the hero, with a link. The result is "*3*", the private label,
// "|Ann+", "Ann", the "toward" text, the "youy" text and the colon text. When the hero is the
// sender, the addressee's name stands in place of "youy".
WyString ChatProcessor::getChatStr(int index, const WyString& sender, const WyString& target, bool isSelf,
                                   bool withLink) {
    const std::string system = text("System");
    const std::string hero = heroName();
    // Compares the raw sender, so a name that equals the system's only after stripping is not
    // taken for it.
    const bool fromSystem = sender == system.c_str();
    // Names go into markup without markup characters.
    const std::string who = stripMarkup(sender.getData());
    const std::string to = stripMarkup(target.getData());
    std::string out = "*3*";
    if (fromSystem) {
        out += text("system with sth");
    } else if (index >= 0 && index < ChatDataCache::kChannelCount) {
        out += text(kChannelKeys[index]);
    } else if (index == kHornChannel) {
        // The label table is indexed by the cached channels and has no entry for 5, so the horn
        // uses the label of channel 4.
        out += text(kChannelKeys[4]);
    }
    // The link names the other party: the addressee on the hero's own line, otherwise the sender.
    if (withLink) out += "|" + (isSelf ? to : who) + "+";
    if (isSelf) {
        out += stripMarkup(hero.c_str());
        if (index == 1) {
            out += std::string(text("toward")) + to;
        } else if (index == kHornChannel) {
            out += std::string(text("toward")) + (to.empty() ? text("all us") : to);
        }
        out += text("colon");
    } else if (index != 4 && !fromSystem) {
        out += who;
        if (index == 1) {
            out += std::string(text("toward")) + (!(sender == hero.c_str()) ? text("youy") : to);
        } else if (index == 6) {
            out += text("toward");
            if (target.length() == 0)
                out += text("all us");
            else if (target == hero.c_str())
                out += text("youy");
            else
                out += to;
        }
        out += text("colon");
    } else {
        // Channel 4 and system lines name no speaker; the colon follows the label directly.
        out += text("colon");
    }
    return toWyString(out);
}

void ChatProcessor::addMessage(ChatType channel, const char* line) {
    if (!line || channel >= ChatDataCache::kChannelCount) return;
    ChatDataCache* cache = ChatDataCache::getSingleton();
    // A reference, not a copy: after addMessageWithType it already shows the cache with the new
    // line in it.
    const std::deque<std::string>& lines = cache->channelLines[channel];
    // Must be worked out before the line is added. With a limit of 3 and 3 lines held it is true,
    // and the window is given the whole list again instead of one more line. A limit below 1
    // counts as 1.
    const bool full = static_cast<int>(lines.size()) >= std::max(cache->lineLimit, 1);
    cache->addMessageWithType(channel, line);
    ChatController* chat = openChatController();
    if (!chat) return;
    // Appending is enough only below the limit and on the page being shown; otherwise the window's
    // text is set from the cache.
    if (!full && cache->currentChannel == channel)
        chat->addTextWithIndex(channel, line);
    else
        chat->setTextWithIndex(channel, lines);
}

void ChatProcessor::sendTalkPacket(int16_t type, const WyString& content, const WyString& target,
                                   const WyString& sender) {
    // The target overrules the caller's type, so a line to "GM" goes out as 2026 from whichever
    // page it was written on.
    if (target == "GM") type = static_cast<int16_t>(kTalkGM);
    WyDataTransStream stream(_MSG_TALK);
    // The casts fix the field widths that __SRV_MSG_INFO__ reads back: 4, 2, 2 and 4 bytes. The
    // strings then follow as sender, target, content, which is not the parameter order.
    stream << int32_t(0) << type << uint16_t(0) << int32_t(0);
    stream.writeString(sender);
    stream.writeString(target);
    stream.writeString(content);
    WyDataTransThread::getInstance()->transData(&stream);
}

// Scroll tips

// An empty text makes no tip: there is nothing to scroll.
WyEngine::WyScrollTip* ChatProcessor::showTip(const char* line, int offset, scene2d::NodeFn onEnd) {
    if (!line || !*line) return nullptr;
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    // Starts at the right edge. The offset is in design units: 60 at a vertical scale of 0.5 puts
    // the tip 30 below the top.
    const scene2d::Point at(win.width, win.height - static_cast<float>(offset) * getUIScale().y);
    WyEngine::WyScrollTip* tip = showScrollTip(line, kTipSeconds, 1, at);
    // Tips without an end callback, such as the instant tip, are not tracked because they never
    // call back here.
    if (tip && onEnd) {
        tip->setSelectorOnScrollEnd(this, onEnd);
        m_tips.emplace_back(tip);
    }
    return tip;
}

void ChatProcessor::forgetTip(scene2d::Node* tip) {
    // Drops this object's reference, so callers should not use the tip after this call.
    m_tips.erase(std::remove_if(m_tips.begin(), m_tips.end(), [tip](const auto& t) { return t.get() == tip; }),
                 m_tips.end());
}

// Horn lines show as they come; one whose tip cannot be made is dropped and the next is tried.
void ChatProcessor::startHornScrollTip() {
    std::queue<std::string>& queue = ChatDataCache::getSingleton()->hornQueue;
    while (!queue.empty()) {
        // Copied because pop destroys the string that front refers to.
        const std::string line = queue.front();
        queue.pop();
        // Returns after one tip is made. No idle flag guards this method, so a horn line that
        // arrives meanwhile starts its own tip beside the running one.
        if (showTip(line.c_str(), kHornTipOffset, S2D_NODEFN(ChatProcessor::onHornMsgScollTipEnd))) return;
    }
}

void ChatProcessor::onHornMsgScollTipEnd(scene2d::Node* tip) {
    forgetTip(tip);
    startHornScrollTip();
}

// Notices run one after another; one whose tip cannot be made is dropped and the next is tried.
void ChatProcessor::startGMScrollTip() {
    if (!m_bNoticeIdle) return;
    // Stays false while a notice is on screen. The loop leaves it false when a tip was made; only
    // an exhausted queue sets it back below, without which no later notice would start.
    m_bNoticeIdle = false;
    std::queue<std::string>& queue = ChatDataCache::getSingleton()->noticeQueue;
    while (!queue.empty()) {
        const std::string line = queue.front();
        queue.pop();
        if (showTip(line.c_str(), kNoticeTipOffset, S2D_NODEFN(ChatProcessor::onGMMsgScollTipEnd))) return;
    }
    m_bNoticeIdle = true;
}

void ChatProcessor::onGMMsgScollTipEnd(scene2d::Node* tip) {
    forgetTip(tip);
    // Has to come before the restart, which returns at once while the flag is false.
    m_bNoticeIdle = true;
    startGMScrollTip();
}

// The chat window

ChatController* ChatProcessor::openChatController() {
    WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
    return navigation ? dynamic_cast<ChatController*>(navigation->getWindowControllerByTag(kChatWindowTag)) : nullptr;
}

bool ChatProcessor::isChating() const {
    WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
    // Tests only that a window with the tag is there, whereas openChatController also requires it
    // to be a ChatController.
    return navigation && navigation->getWindowControllerByTag(kChatWindowTag);
}

ChatController* ChatProcessor::pushChatController() {
    WyEngine::WyWindowController* made = ControllerFactory::getSingleton()->generateControllerByTag(kChatWindowTag);
    auto* chat = dynamic_cast<ChatController*>(made);
    if (!chat) return nullptr;
    WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
    // The factory runs first, but the push needs a window stack on the running scene; without one
    // the caller gets null.
    if (!navigation) return nullptr;
    navigation->pushWindowController(chat, WyEngine::NavigateStyleRightToLeft);
    return chat;
}

void ChatProcessor::talkToFriend(const char* name) {
    if (!name || !*name) return;
    ChatController* chat = openChatController();
    if (chat) {
        // The stack needs no null check here, since openChatController found the window on it.
        getCurentSceneNavigationController()->bringWindowControllerToTop(chat);
    } else {
        chat = pushChatController();
    }
    if (!chat) return;
    chat->setSelecteWithIndex(ChatController::kPrivatePage);
    chat->setFriendName(WyString(name));
}

void ChatProcessor::sendMessageToFriendAndShow(const char* name) {
    ChatController* chat = openChatController();
    if (!chat) chat = pushChatController();
    if (!chat) return;
    // Unlike talkToFriend, this leaves the selected page alone and passes the current edit text
    // along with the name, so typed text is handed on and not simply cleared.
    chat->setEditText(ChatController::insertOrReplaceSpeakTo(chat->getEditText().getData(), name));
    if (WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController())
        navigation->bringWindowControllerToTop(chat);
}

int ChatProcessor::getChatCopyMark(const char* line) const {
    if (!isChating()) return -1;
    return ChatDataCache::getSingleton()->getMsgIndexWithMsg(line);
}
