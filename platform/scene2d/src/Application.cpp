/*
 * Keeps the most recently constructed application as the current one and launches it once,
 * repeating the stored result on later runs.
 */
#include "scene2d/Application.h"

namespace scene2d {

namespace {
Application* instance = nullptr;
}

Application::Application() { instance = this; }

Application::~Application() {
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

bool Application::run() {
    if (!launched_) {
        launched_ = true;
        result_ = onLaunched();
    }
    return result_;
}

}  // namespace scene2d
