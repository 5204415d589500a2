// The native message box: non-blocking; every box shown is recorded, and the headless host prints it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace scene2d {

class MessageBox {
public:
    struct Shown {
        std::string text;
        std::string title;
    };
    static void show(const std::string& text, const std::string& title);

    static const std::vector<Shown>& shown();
    static void clearShown();
    // Called for every box shown (the host prints them); null removes it.
    static void setListener(std::function<void(const Shown&)> listener);
};

}  // namespace scene2d
