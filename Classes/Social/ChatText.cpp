/*
 * Draws the recent chat lines as one rich-text block that stands on a fixed lower-left anchor.
 * addShowChatMsg and the timer's removeBottomLine change m_lines, then redraw rebuilds the text
 * and place fits position and background to the new height. Both steps are needed after each
 * change, because the height follows the lines.
 */
#include "Social/ChatText.h"

#include "Game/src/DesignScale.h"
#include "Game/src/WyNode.h"
#include "Scenes/GameScene.h"
#include "World/TextParser.h"
#include "scene2d/Director.h"

ChatText* ChatText::chatText(unsigned width, const char* font, float size, WyEngine::WyNode* background) {
    auto* overlay = new ChatText();
    if (!overlay->init(width, font, size, background)) {
        overlay->release();
        return nullptr;
    }
    overlay->autorelease();
    return overlay;
}

bool ChatText::init(unsigned width, const char* font, float size, WyEngine::WyNode* background) {
    // A width that is not positive becomes 0, as casting a negative float to unsigned is
    // undefined.
    const float scaled = static_cast<float>(width) * getUIScale().x;
    if (!initWithWidthFont(scaled > 0 ? static_cast<unsigned>(scaled) : 0, font, size)) return false;
    m_pBackground.reset(background);
    return true;
}

void ChatText::setRemoveBottomLineInterval(float seconds) {
    // Removes the earlier timer so the new interval replaces it.
    unschedule(S2D_SCHEDULE(ChatText::removeBottomLine));
    m_fInterval = seconds;
    schedule(S2D_SCHEDULE(ChatText::removeBottomLine), seconds);
}

void ChatText::setPosition(const scene2d::Point& anchor) {
    m_anchor = anchor;
    place();
}

void ChatText::place() {
    const float height = static_cast<float>(getTextHeight());
    // The base control is placed by its top: anchor y 100 and height 60 give 160.
    WyEngine::WyText::setPosition(scene2d::Point(m_anchor.x, m_anchor.y + height));
    if (m_pBackground) {
        const scene2d::Point& k = getUIScale();
        setNodeContentSize(m_pBackground.get(), getContentSize().width / k.x, height / k.y);
    }
}

void ChatText::setIsVisible(bool visible) {
    WyEngine::WyText::setIsVisible(visible);
    if (m_pBackground) m_pBackground->setIsVisible(visible);
}

void ChatText::addShowChatMsg(const char* line) {
    if (!line) return;
    const std::string text(line);
    if (text.size() > kMaxLineBytes) return;
    scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene();
    auto* game = scene && scene->getTag() == GameScene::SceneTagGame ? dynamic_cast<GameScene*>(scene) : nullptr;
    if (m_bAutoHideInBattle && game && game->isBattleing()) {
        setIsVisible(false);
    } else if (!getIsVisible()) {
        setIsVisible(true);
    }
    while (m_lines.size() >= limit()) m_lines.pop_back();
    // The loop above leaves at most limit() - 1 lines, so this one fits.
    m_lines.push_front(text);
    redraw();
}

void ChatText::removeBottomLine(float) {
    // Hiding waits for the tick after the last line went.
    if (m_lines.empty()) {
        setIsVisible(false);
        return;
    }
    m_lines.pop_back();
    redraw();
}

void ChatText::redraw() {
    clear();
    TextParser* parser = TextParser::getSingleton();
    for (const std::string& line : m_lines) parser->addLine(this, line.c_str());
    place();
}
