// 200 chat lines with colours, a name button, emoticons, an item link and a route link: parsed into
// items alone, and parsed into a rich-text control cleared before each pass. The per_line counter is
// the time of one line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Game/src/WyText.h"
#include "World/TextParser.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Testing.h"

namespace {

constexpr int kLines = 200;

std::vector<std::string> chatLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
        std::string name = "Player" + std::to_string(i % 17);
        std::string line = "*" + std::to_string(i % 10) + "[World]*0" + name + "+" + name + "\xEF\xBC\x9A" +
                           "hello #(" + std::to_string(10000 + i % 50) + ") look at #(5,1032001," +
                           std::to_string(1000 + i) + ",9)*3Sword of " + std::to_string(i) + "*0 then go ";
        line +=
            "*4@(1145000," + std::to_string(i % 9) + ",12,34)to the gate*0 #(" + std::to_string(10000 + i % 12) + ")";
        lines.push_back(line);
    }
    return lines;
}

struct Engine {
    // Declared first, so it is constructed before the control and destroyed after it.
    scene2d::test::Harness harness;
    std::vector<std::string> lines = chatLines();
    scene2d::RefPtr<WyEngine::WyText> control;
    Engine() {
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        control.reset(WyEngine::WyText::textWithWidthFont(300, "Arial", 15));
        scene2d::AutoreleasePool::drain();
    }
};

// Built on the first call and shared by both benchmarks, which call it before their loops so that
// the setup stays out of the timing.
Engine& engine() {
    static Engine e;
    return e;
}

void perLine(benchmark::State& state) {
    // Rate plus invert gives seconds per line: 1000 passes in 2 s are 200000 lines, or 10 µs each.
    // Call this after the loop, once iterations() has its full count.
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MarkupParseChatLines(benchmark::State& state) {
    Engine& e = engine();
    for (auto _ : state)
        for (const std::string& line : e.lines) benchmark::DoNotOptimize(TextParser::parseItems(line.c_str()));
    perLine(state);
}
BENCHMARK(BM_MarkupParseChatLines)->Unit(benchmark::kMicrosecond);

void BM_MarkupChatLinesIntoClearedControl(benchmark::State& state) {
    Engine& e = engine();
    TextParser* parser = TextParser::getSingleton();
    for (auto _ : state) {
        // Without this the text of earlier passes would pile up in the control. The clearing and
        // the drain below are inside the timed loop, so per_line includes them.
        e.control->clear();
        for (const std::string& line : e.lines) parser->addLine(e.control.get(), line.c_str());
        scene2d::AutoreleasePool::drain();
    }
    perLine(state);
}
BENCHMARK(BM_MarkupChatLinesIntoClearedControl)->Unit(benchmark::kMicrosecond);

}  // namespace
