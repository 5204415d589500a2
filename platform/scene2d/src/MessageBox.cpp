/*
 * Stands in for a modal dialog: each box is recorded, logged and then handed to the listener, if
 * one is set. Nothing waits for an answer.
 */
#include "scene2d/MessageBox.h"

#include "scene2d/Log.h"

namespace scene2d {

namespace {
struct Boxes {
    std::vector<MessageBox::Shown> shown;
    std::function<void(const MessageBox::Shown&)> listener;
};
Boxes& boxes() {
    static auto* b = new Boxes();
    return *b;
}
}  // namespace

void MessageBox::show(const std::string& text, const std::string& title) {
    Boxes& b = boxes();
    b.shown.push_back({text, title});
    log("message box: [%s] %s", title.c_str(), text.c_str());
    if (b.listener) {
        // Copies: the listener may show more boxes (the record grows) or replace itself.
        auto listener = b.listener;
        const Shown box = b.shown.back();
        listener(box);
    }
}

// A live reference to the record, not a copy: later calls to show() grow it and clearShown()
// empties it.
const std::vector<MessageBox::Shown>& MessageBox::shown() { return boxes().shown; }

void MessageBox::clearShown() { boxes().shown.clear(); }

void MessageBox::setListener(std::function<void(const Shown&)> listener) { boxes().listener = std::move(listener); }

}  // namespace scene2d
