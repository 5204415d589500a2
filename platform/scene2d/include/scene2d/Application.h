// The game's application object derives from this; the host runs it.
#pragma once

namespace scene2d {

class Application {
public:
    Application();  // becomes the instance
    virtual ~Application();

    static Application* getInstance();

    virtual bool onLaunched() { return true; }
    virtual void onEnterBackground() {}
    virtual void onEnterForeground() {}

    // Calls onLaunched once; later calls return its first result.
    bool run();

private:
    bool launched_ = false;
    bool result_ = false;
};

}  // namespace scene2d
