// Shared set-up of the map tests: an engine harness whose path service reads the compiled resources,
// with the game's own state put back between tests.
#pragma once
#include <filesystem>
#include <string>

#include "../World/GameTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "host/Testing.h"
#include "scene2d/Testing.h"

namespace maptest {

inline const std::string& compiledResources() {
    static const std::string dir = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    return dir;
}

class ShippedFixture {
public:
    ShippedFixture() {
        reset();
        m_update = m_harness.tempRoot() + "upd/";
        m_writable = m_harness.tempRoot() + "data/";
        for (const std::string& dir : {m_update, m_writable}) std::filesystem::create_directories(dir);
        WyPath::getInstance()->setRoots(compiledResources().c_str(), m_update.c_str(), m_writable.c_str());
    }
    ~ShippedFixture() { reset(); }

    scene2d::test::Harness& harness() { return m_harness; }
    const std::string& writable() const { return m_writable; }

private:
    static void reset() {
        gametest::resetGameSingletons();
        wytest::resetEngineLibrary();
        host::test::resetHost();
        if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
    }

    scene2d::test::Harness m_harness;
    std::string m_update, m_writable;
};

}  // namespace maptest
