// The headless program as a user runs it: its options, its refusals and exit codes, and the frames
// it runs and shows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scene2d/Image.h"

namespace fs = std::filesystem;

namespace {

// The status stays -1 unless the program ended by itself, so a crash cannot pass for an exit code.
struct Result {
    int status = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "zerithol-host-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so a cleanup problem does not
        // end the test run.
        fs::remove_all(root_, ec);
    }

    // Runs the program in the temporary root with its data there too.
    Result host(const std::string& args) {
        // The paths are quoted for the shell, but args is inserted as it is, so one string can
        // carry several options. Because of the cd, relative names such as input.txt and shots lie
        // in the temporary root. Each run overwrites out.txt and err.txt.
        const std::string command = "cd '" + root_.string() + "' && '" ZERITHOL_HOST_PROGRAM "' --data '" +
                                    (root_ / "data").string() + "' " + args + " > out.txt 2> err.txt";
        Result run;
        int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. It has to be decoded before it can
        // be compared with 0, 1 or 2.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readFile(root_ / "out.txt");
        run.err = readFile(root_ / "err.txt");
        return run;
    }

    void write(const std::string& name, const std::string& text) { std::ofstream(root_ / name) << text; }

    fs::path root_;
};

// The spaces at both ends let tests append further options directly.
const std::string kResources = " --resources '" ZERITHOL_SOURCE_DIR "/resources' ";

TEST_F(HostProgram, Host_HelpPrintsEveryOptionOnALineOfItsOwn) {
    Result run = host("--help");
    ASSERT_EQ(run.status, 0) << run.err;
    const char* options[] = {
        "--size",   "--retina",   "--resources", "--update",           "--data", "--wap",  "--seconds",
        "--frames", "--realtime", "--input",     "--screenshot-every", "--out",  "--seed", "--help"};
    for (const char* option : options) {
        int lines = 0;
        std::istringstream in(run.out);
        for (std::string line; std::getline(in, line);) {
            // rfind with position 0 is a prefix test. The two leading spaces and the one after the
            // name keep an option mentioned inside another's description, or a longer option with
            // the same beginning, from being counted.
            if (line.rfind(std::string("  ") + option + " ", 0) == 0) ++lines;
        }
        EXPECT_EQ(lines, 1) << option << "\n" << run.out;
    }
}

TEST_F(HostProgram, Host_RefusedArgumentsAreNamedAndEndWithTwo) {
    struct Case {
        const char* args;
        const char* reason;
    };
    // The rows cover an unknown option, malformed or negative values, a missing value and two
    // options that exclude each other. Each must name its cause on the error stream.
    const Case cases[] = {
        {"--no-such-option", "unknown option --no-such-option"},
        {"--size 0x10", "bad value for --size: 0x10"},
        {"--size 10x10x", "bad value for --size: 10x10x"},
        {"--seconds -1", "bad value for --seconds: -1"},
        {"--frames", "--frames needs a value"},
        {"--frames 3 --seconds 1", "--seconds and --frames exclude each other"},
    };
    for (const Case& c : cases) {
        Result run = host(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.args << ": " << run.err;
    }
}

TEST_F(HostProgram, Host_NoSceneToRunEndsWithOne) {
    fs::create_directories(root_ / "empty");
    Result run = host("--resources empty --frames 10");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("no scene"), std::string::npos) << run.err;
    // The refusal has to come before the frame loop, so the closing message of a normal run must
    // not appear.
    EXPECT_EQ(run.out.find("stopped after"), std::string::npos) << run.out;
}

TEST_F(HostProgram, Host_FrameLimits) {
    struct Case {
        const char* limit;
        const char* stopped;
    };
    // The two zero limits differ: a time limit of 0 still lets one frame run, while a frame limit
    // of 0 runs none.
    const Case cases[] = {
        {"--seconds 0", "host: stopped after 1 frames (limit reached)"},
        {"--frames 0", "host: stopped after 0 frames (limit reached)"},
        {"--frames 3", "host: stopped after 3 frames (limit reached)"},
    };
    for (const Case& c : cases) {
        Result run = host(kResources + c.limit);
        EXPECT_EQ(run.status, 0) << c.limit << run.err;
        EXPECT_NE(run.out.find(c.stopped), std::string::npos) << c.limit << "\n" << run.out;
    }
}

// The splash is drawn in the first frame: a screenshot asked for at time 0 shows it.
TEST_F(HostProgram, Host_ScreenshotAtTimeZeroShowsTheFirstFrame) {
    write("input.txt", "at 0 screenshot first\n");
    // "--seconds 0" gives exactly one frame, so the screenshot can come from no other. Its name in
    // the script becomes the file shots/first.png.
    Result run = host(kResources + "--size 320x480 --seconds 0 --input input.txt --out shots");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    scene2d::Image shot;
    ASSERT_TRUE(shot.initWithFile((root_ / "shots" / "first.png").string())) << run.out;
    ASSERT_EQ(shot.getWidth(), 320);
    ASSERT_EQ(shot.getHeight(), 480);
    int lit = 0;
    for (int y = 0; y < shot.getHeight(); ++y) {
        for (int x = 0; x < shot.getWidth(); ++x) {
            scene2d::Color4B p = shot.getPixel(x, y);
            // A pixel counts as lit when one channel exceeds 32, so a nearly black picture still
            // counts as blank.
            if (p.r > 32 || p.g > 32 || p.b > 32) ++lit;
        }
    }
    // The bar is low: 1000 of the 320 x 480 = 153600 pixels is under one percent.
    EXPECT_GT(lit, 1000) << "the screenshot is blank";
}

}  // namespace
