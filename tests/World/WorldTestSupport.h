// Shared set-up of the World tests: an engine harness with temporary roots for the path service,
// and the game's own state put back between tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyTextParserDelegate.h"
#include "GameTestSupport.h"
#include "Update/UpdateProcessor.h"
#include "World/ShellHelpers.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "host/Testing.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Testing.h"

// Harness options for a frame of w x h pixels at a content scale.
inline scene2d::test::Harness::Options frame(float w, float h, float scale = 1) {
    scene2d::test::Harness::Options o;
    o.frameWidth = w;
    o.frameHeight = h;
    o.contentScale = scale;
    return o;
}

// A drawn frame of 640 x 960 pixels.
inline scene2d::test::Harness::Options drawnFrame() {
    scene2d::test::Harness::Options o = frame(640, 960);
    o.drawing = true;
    return o;
}

// The frame as it is now, also written to the build tree as tests/<area>/<name>.
inline bool shootFrame(const char* area, const char* name, scene2d::Image& shot) {
    scene2d::test::tick(0);
    const std::string png = std::string(ZERITHOL_BINARY_DIR) + "/tests/" + area + "/" + name;
    return scene2d::GLView::shared()->saveFrameToPng(png) && std::filesystem::file_size(png) > 0 &&
           scene2d::GLView::shared()->readPixels(shot);
}

class WorldFixture {
public:
    explicit WorldFixture(const scene2d::test::Harness::Options& options = {}) : m_harness(options) {
        reset();
        m_resources = m_harness.tempRoot() + "res/";
        m_update = m_harness.tempRoot() + "upd/";
        m_writable = m_harness.tempRoot() + "data/";
        for (const std::string& dir : {m_resources, m_update, m_writable}) std::filesystem::create_directories(dir);
        WyPath::getInstance()->setRoots(m_resources.c_str(), m_update.c_str(), m_writable.c_str());
    }
    ~WorldFixture() { reset(); }

    scene2d::test::Harness& harness() { return m_harness; }
    const std::string& resources() const { return m_resources; }
    const std::string& writable() const { return m_writable; }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    static void reset() {
        gametest::resetGameSingletons();
        wytest::resetEngineLibrary();
        host::test::resetHost();
        if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
        resetShellHelperCaches();
        UpdateProcessor::purgeInstance();
        WyEngine::setSharedTextParserSource(nullptr);
    }

    scene2d::test::Harness m_harness;
    std::string m_resources, m_update, m_writable;
};
