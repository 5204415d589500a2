// The update step over real loopback HTTP against the dev server: the version check, the choice
// dialogs, packages downloaded and unpacked in order, every failure leaving the installed resources
// as they were, the SD-card package, the version notes over the game connection and the hand-over
// to the login scene.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Update/UpDateConfirmationWnd.h"
#include "Update/UpdateProcessor.h"
#include "Update/UpdateWindowControllor.h"
#include "World/PreLoading.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "WorldTestSupport.h"
#include "WyDataTransThread.h"
#include "WyHttpClient.h"
#include "WyNetTestSupport.h"
#include "WyPath.h"
#include "devserver/DevServer.h"
#include "host/HostBridge.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using scene2d::test::pumpUntil;

namespace {

// Texts and button labels (joined by "_") come from the shipped text table the rig loads.
std::string tr(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// A table text with its one "%s" replaced by `arg` as plain text.
std::string trWith(const char* key, const std::string& arg) {
    std::string t = tr(key);
    // Only the first "%s" is replaced and the inserted text is not scanned again, so an argument
    // that holds its own "%s" comes through unchanged. A table text without the marker is returned
    // as it is.
    const size_t at = t.find("%s");
    return at == std::string::npos ? t : t.replace(at, 2, arg);
}

// The strings are copies of the pointers passed to showConfirmation, so a test can read them long
// after that call has returned. The member order matters, because showConfirmation fills the
// struct by position.
struct Dialog {
    int id;
    std::string buttons, message, title;
};
struct Notes {
    std::string buttons, message;
    std::vector<std::string> lines;
};

// Records what the processor asks its windows to show and answers nothing by itself. A test reads
// the vectors and then plays the user by calling onDialogChoice. Calls are appended rather than
// overwritten, so both their order and their number can be checked.
class RecordingWindows : public UpdateWindows {
public:
    void showWaitingAni(bool show) override { waiting = show; }
    void setVerInfo(int l, int n) override {
        local = l;
        next = n;
    }
    void setDownloadProgress(int percent, const std::string& text) override {
        percents.push_back(percent);
        texts.push_back(text);
        // The hook runs inside the processor's own progress call, after both vectors have been
        // extended. That lets a test look at the disk in the middle of a download. An unset hook
        // is skipped.
        if (onProgress) onProgress();
    }
    void setUnzipProgress(int percent) override { unzip.push_back(percent); }
    void hideUnzip() override { ++unzipHidden; }
    void showConfirmation(int dialog, const char* buttons, const char* message, const char* title) override {
        dialogs.push_back({dialog, buttons, message, title});
    }
    void showVersionNotes(const char* buttons, const char* message, const std::vector<WyString>& l) override {
        Notes n{buttons, message, {}};
        for (const WyString& line : l) n.lines.push_back(line.getData());
        notes.push_back(n);
    }

    bool waiting = false;
    // The starting -1 shows that setVerInfo has not been called yet, since the versions used in
    // these tests are positive.
    int local = -1, next = -1;
    std::vector<int> percents, unzip;
    std::vector<std::string> texts;
    int unzipHidden = 0;
    std::vector<Dialog> dialogs;
    std::vector<Notes> notes;
    std::function<void()> onProgress;
};

// Lives at file level because the login scene factory set by UpdateRig is a lambda without
// captures. Each rig sets it back to zero.
int s_loginScenes = 0;

// The update step's end tells the host first, then starts the preload.
int updateEnds() {
    // Counts the lookups recorded since the rig's constructor cleared the bridge, so comparing
    // with 1 also catches a step that ended twice.
    int n = 0;
    for (const auto& c : host::HostBridge::instance().calls())
        if (c.name == "upDateApk" && c.kind == host::HostBridge::Call::Lookup) ++n;
    return n;
}

// One client on an update scene with its resources, its update directory and a dev server.
class UpdateRig {
public:
    // The members are built before this body runs, so m_world already provides the temporary and
    // resource directories used here. Everything global is set up again for each rig: the
    // processor, its windows, the recorded host calls and the login scene factory. This keeps one
    // case from seeing the state of the one before.
    UpdateRig() {
        m_update = WyPath::getInstance()->getUpdateDirectory();
        m_sd = m_world.harness().tempRoot() + "sd/";
        m_files = m_world.harness().tempRoot() + "files/";
        fs::create_directories(m_sd);
        fs::create_directories(m_files);
        const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
        // Called without an overwrite option, copy_file throws if the target exists, so this
        // relies on a fresh resource directory without a text table.
        fs::copy_file(shipped + "zh-cn.txt", m_world.resources() + "zh-cn.txt");
        fs::copy(shipped + "kernal", m_world.resources() + "kernal", fs::copy_options::recursive);
        // This is the starting version: the rules built with answerVersion(5, ...) match only a
        // request that carries 5.
        WorldFixture::writeFile(m_world.resources() + "version.txt", "resVer 5\n");
        // An earlier update that must survive a failed one.
        WorldFixture::writeFile(m_update + "keep.txt", "kept");

        // An instance left from earlier is dropped before the new recorder is installed, so the
        // next getInstance() starts from this rig's files.
        UpdateProcessor::purgeInstance();
        UpdateProcessor::setWindows(&windows);
        host::HostBridge::instance().clearCalls();
        s_loginScenes = 0;
        mainMenuSeams().createLoginScene = []() -> scene2d::Scene* {
            ++s_loginScenes;
            return gametest::newLoginScene();
        };
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
    }
    // The body runs before any member is destroyed. The processor goes first and the windows
    // pointer is cleared next, while the recorder it points to still exists. The client limits are
    // global too and return to their defaults here, because the failure test shortens them.
    ~UpdateRig() {
        UpdateProcessor::purgeInstance();
        UpdateProcessor::setWindows(nullptr);
        mainMenuSeams().createLoginScene = nullptr;
        WyHttpClient::setLimitsForTest(WyHttpClient::Limits());
        server.stop();
    }

    // Starts the server with the rules and extras, and points the update table at it (or at `port`).
    void start(const json& http, json extras = json::object(), int port = -1) {
        // Indexing a null json turns it into an object, so callers may pass {} for the extras.
        extras["http"] = http;
        extras["files"] = m_files;
        std::string error;
        // A failed ASSERT leaves only this function, not the calling test, which then goes on and
        // fails at its next wait.
        ASSERT_TRUE(server.load(extras, "", &error)) << error;
        // Both ports are passed as 0 and read back afterwards through httpPort() and gamePort(),
        // so tests do not depend on fixed port numbers.
        ASSERT_TRUE(server.start(0, 0, &error)) << error;
        // The table can be written only now, because the server's port is known only once it runs.
        // A given port replaces it, which is how the unreachable cases lead the client away from a
        // server that is in fact running.
        writeTable(port < 0 ? server.httpPort() : port);
    }
    void writeTable(int port) {
        WorldFixture::writeFile(m_world.resources() + "srv.txt",
                                "\"OrvUpdateServerIP\" = \"127.0.0.1\"\n\"OrvUpdateIP\" = \"" + std::to_string(port) +
                                    "\"\n\"OrvaneAddr\" = \"127.0.0.1\"\n\"OrvanePort\" = \"1\"\n"
                                    "\"AndroidSDPathEx\" = \"" +
                                    m_sd + "\"\n");
        // The texts may already have been loaded by the time the server starts, so the table is
        // read again to bring in the new address, port and SD path.
        LanguageTextParser::reload();
    }

    UpdateProcessor* processor() { return UpdateProcessor::getInstance(); }

    int eventCount(const std::string& kind) const {
        int n = 0;
        for (const json& e : server.events())
            if (e["event"] == kind) ++n;
        return n;
    }
    // Narrower than eventCount("received"): it counts just the version requests that came in over
    // HTTP.
    int requestsReceived() const {
        int n = 0;
        for (const json& e : server.events())
            if (e["event"] == "received" && e["channel"] == "http" && e["id"] == 1504) ++n;
        return n;
    }

    // Every path under the update directory with its content ("dir" for folders).
    std::map<std::string, std::string> updateDir() const {
        // The map is sorted by relative path, so two snapshots compare equal whatever order the
        // directory iterator returns. Any leftover archive or staging folder shows up as an extra
        // key.
        std::map<std::string, std::string> out;
        for (auto& e : fs::recursive_directory_iterator(m_update)) {
            std::string rel = fs::relative(e.path(), m_update).string();
            out[rel] = e.is_directory() ? "dir" : wynet::readFile(e.path().string());
        }
        return out;
    }

    // The number is the total since the rig was built, not the number of new dialogs: a test that
    // has seen one dialog waits for 2 next. The result is false if the wait runs out.
    bool waitDialogs(size_t n) {
        return pumpUntil([&] { return windows.dialogs.size() >= n; });
    }

    const std::string& files() const { return m_files; }
    const std::string& sd() const { return m_sd; }
    const std::string& update() const { return m_update; }
    const std::string& resources() const { return m_world.resources(); }

    RecordingWindows windows;
    devserver::DevServer server;

private:
    // Declared after windows and server, so it is destroyed before them. The destructor body has
    // already stopped the server by then, so nothing is still being served from the temporary
    // directory.
    WorldFixture m_world;
    std::string m_update, m_sd, m_files;
};

// The fields of an update reply naming `names`.
std::vector<std::string> updateReply(const std::vector<std::string>& names, int version = 7, int mandatory = 0,
                                     const std::string& sdPath = "/mnt/sdcard/pkg.zip") {
    // The order is the wire order. The name count comes right before the names, so {"a.zip",
    // "b.zip"} gives "u8:2", "str:a.zip", "str:b.zip", and an empty list gives just "u8:0". The
    // ${http_port} text stays literal here, since replies are built before the server has a port.
    std::vector<std::string> f = {"u8:1",
                                  "str:http://127.0.0.1:${http_port}/files/",
                                  "i32:" + std::to_string(version),
                                  "u8:" + std::to_string(mandatory),
                                  "str:新的资源",
                                  "u8:" + std::to_string(names.size())};
    for (const std::string& n : names) f.push_back("str:" + n);
    f.push_back("str:127.0.0.1_9000");
    f.push_back("str:" + sdPath);
    return f;
}

// The version-5 request answered by `reply`.
json answerVersion(int version, const std::vector<std::string>& reply) {
    // The request fields tie the rule to one local version. A scenario can therefore answer
    // version 5 with an update and hold a second rule for the version the package brings.
    return {{"on", 1504},
            {"fields", {"u8:1", "str:*", "i32:" + std::to_string(version), "i32:0"}},
            {"reply", {{{"id", 1504}, {"fields", reply}}}}};
}

// Builds the archive at the scratch path, reads it back and deletes it, so the same path can be
// used for several archives and none is left in the SD directory for the client to find.
std::string zipBytes(const std::vector<wynet::ZipEntry>& entries, const std::string& scratch) {
    EXPECT_TRUE(wynet::buildZip(scratch, entries));
    std::string bytes = wynet::readFile(scratch);
    fs::remove(scratch);
    return bytes;
}

}  // namespace

TEST(Update, ProgressTextAndBar) {
    WorldFixture world;
    fs::copy_file(std::string(ZERITHOL_BINARY_DIR) + "/res/zh-cn.txt", world.resources() + "zh-cn.txt");
    const char* downloading = LanguageTextParser::getSingleton()->valueOfKey("str2006");
    const char* perSecond = LanguageTextParser::getSingleton()->valueOfKey("str2014");
    struct Case {
        int total, done, speed;
        std::string text;
        int percent;
    };
    // In the first case 500000 bytes are 488 whole kilobytes and 2000000 are 1953, so the bar
    // shows 48800 / 1953 = 24, where plain bytes would give 25. The total appears as 2000000 /
    // 1048576 = 1.91M. The last case has a total of zero and must give 0 percent without dividing
    // by it.
    std::vector<Case> cases = {
        {2000000, 500000, 3 * 1024, "488K/1.91M" + std::string(downloading) + "3K" + perSecond, 24},
        {2 * 1048576, 1048576, 0, "1024K/2.00M" + std::string(downloading) + "0K" + perSecond, 50},
        // Below one kilobyte the bar goes by bytes instead of dividing by a zero kilobyte total.
        {500, 250, 100, "0K/0K" + std::string(downloading) + "0K" + perSecond, 50},
        {0, 0, 0, "0K/0K" + std::string(downloading) + "0K" + perSecond, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_EQ(UpdateProcessor::progressText(c.total, c.done, c.speed, downloading, perSecond), c.text);
        EXPECT_EQ(UpdateProcessor::progressPercent(c.total, c.done), c.percent);
    }
}

// The update dialog shown on the scene by default, answered by a touch on its first button.
TEST(Update, TheRealWindowsTakeTheChoiceFromATouch) {
    UpdateRig rig;
    const std::string shipped = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    // The layouts and images are copied only in this test, because it builds the real windows; the
    // other tests use the recorder, which needs neither.
    fs::copy(shipped + "ui", rig.resources() + "ui", fs::copy_options::recursive);
    fs::copy(shipped + "img", rig.resources() + "img", fs::copy_options::recursive);
    // Takes out the recorder the rig installed, so the processor falls back to its default windows
    // on the scene.
    UpdateProcessor::setWindows(nullptr);
    auto* scene = dynamic_cast<WyEngine::WyBaseScene*>(scene2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(scene, nullptr);
    UpdateWindowControllor* wnd = UpdateWindowControllor::createUpdateWndCtrl();
    ASSERT_NE(wnd, nullptr);
    ASSERT_NE(wnd->getFileNode(), nullptr);
    // The window must be on the scene before the update starts. The checks at the end read its
    // labels to show that progress and version reached this very window.
    scene->getUINode()->addChild(wnd, 0, 888);
    wynet::writeFile(rig.files() + "a.zip", zipBytes({{"a.txt", std::string(4000, 'a')}}, rig.sd() + "x.zip"));
    rig.start(json::array({answerVersion(5, updateReply({"a.zip"}))}));

    UpdateProcessor::getInstance()->startUpdate();
    UpDateConfirmationWnd* offer = nullptr;
    // The offer appears once the server's reply has been handled, so the children are scanned
    // again on every pump. The cast result is assigned inside the condition, which leaves offer
    // pointing at the dialog when the wait succeeds.
    ASSERT_TRUE(pumpUntil([&] {
        for (scene2d::Node* child : *scene->getUINode()->getChildren())
            if ((offer = dynamic_cast<UpDateConfirmationWnd*>(child))) return true;
        return false;
    }));
    // Held, so the test can see it gone from the scene after the tap closes it.
    scene2d::RefPtr<UpDateConfirmationWnd> hold(offer);
    EXPECT_NE(offer->getTitleImg(), nullptr);
    // The button with tag 0 corresponds to choice 0, the value other tests pass to onDialogChoice
    // to start the download.
    auto* download = dynamic_cast<WyEngine::WyButton*>(offer->getChildByTag(0));
    ASSERT_NE(download, nullptr);
    const scene2d::Size& size = download->getContentSize();
    scene2d::test::TouchInjector touch;
    scene2d::test::tick(0);
    // Touches are given in world coordinates, so the centre of the button is converted from the
    // button's own space.
    const scene2d::Point centre = download->toWorld(scene2d::Point(size.width / 2, size.height / 2));
    touch.began(1, centre);
    touch.ended(1, centre);
    scene2d::test::tick(0);

    ASSERT_TRUE(pumpUntil([] { return updateEnds() == 1; }));
    EXPECT_EQ(offer->getParent(), nullptr);
    EXPECT_EQ(wynet::readFile(rig.update() + "a.txt"), std::string(4000, 'a'));
    ASSERT_NE(wnd->getDesLabel(), nullptr);
    // The label also holds changing sizes and a speed, so the test looks for the fixed
    // "downloading" part instead of comparing the whole text.
    EXPECT_NE(std::string(wnd->getDesLabel()->getText()).find(tr("str2006")), std::string::npos);
    ASSERT_NE(wnd->getLocalVersionLabel(), nullptr);
    EXPECT_STREQ(wnd->getLocalVersionLabel()->getText(), "5");
}

// Follows a full update from version 5 to 7: offer, two downloads, unpacking, preload, login scene
// and a further request. The second package replaces the text table and version.txt, so the later
// checks can tell whether the unpacked files are really in use.
TEST(Update, TwoPackagesInOrderThenReloadAndLogin) {
    UpdateRig rig;
    std::string table = wynet::readFile(rig.resources() + "zh-cn.txt");
    const std::string oldLine = "\"sorry\" = \"抱歉\"";
    ASSERT_NE(table.find(oldLine), std::string::npos);
    // One changed text is enough to prove the reload: the lookup of "sorry" at the end can return
    // the new wording only if the table came from the package.
    table.replace(table.find(oldLine), oldLine.size(), "\"sorry\" = \"新的抱歉\"");
    wynet::writeFile(rig.files() + "a.zip", zipBytes({{"a.txt", "first"}}, rig.sd() + "x.zip"));
    wynet::writeFile(
        rig.files() + "b.zip",
        zipBytes({{"zh-cn.txt", table}, {"version.txt", "resVer 7\n"}, {"img/", ""}, {"img/b.txt", "second"}},
                 rig.sd() + "x.zip"));
    // The second rule has index 1 and matches version 7 only. The wait at the end of the test
    // looks for that index, so it passes only if the request carried the new version.
    rig.start({answerVersion(5, updateReply({"a.zip", "b.zip"})),
               {{"on", 1504},
                {"fields", {"u8:1", "str:*", "i32:7", "i32:0"}},
                {"reply", {{{"id", 1504}, {"fields", {"u8:2"}}}}}}});

    // What the update directory held while each package was being fetched.
    std::vector<std::pair<int, bool>> seenWhileFetching;  // package index, first one unpacked and gone
    rig.windows.onProgress = [&] {
        // True once the first archive has been unpacked and deleted. Checking both files rules out
        // a moment when a.txt is already there but a.zip has not been removed.
        bool firstDone = fs::exists(rig.update() + "a.txt") && !fs::exists(rig.update() + "a.zip");
        seenWhileFetching.push_back({rig.processor()->currentPackage(), firstDone});
    };

    rig.processor()->startUpdate();
    ASSERT_TRUE(rig.waitDialogs(1));
    EXPECT_EQ(rig.processor()->localVersion(), 5);
    EXPECT_EQ(rig.windows.local, 5);
    EXPECT_EQ(rig.windows.next, 7);
    // This reference points into the vector, so it is good only until the next dialog is recorded.
    // It is last read when the choice is passed on.
    const Dialog& offer = rig.windows.dialogs[0];
    EXPECT_EQ(offer.id, UpdateProcessor::kDialogUpdateAvailable);
    EXPECT_EQ(offer.buttons, tr("str2008"));
    EXPECT_EQ(offer.message, "新的资源");
    EXPECT_EQ(offer.title, "img/img2002.png");

    rig.processor()->onDialogChoice(offer.id, 0);
    ASSERT_TRUE(pumpUntil([] { return updateEnds() == 1; }));
    EXPECT_EQ(rig.windows.dialogs.size(), 1u);
    ASSERT_FALSE(seenWhileFetching.empty());
    // While package 0 is fetched the flag must be false, and while package 1 is fetched it must be
    // true. This fails if both archives were downloaded first and unpacked afterwards.
    for (const auto& seen : seenWhileFetching) EXPECT_EQ(seen.second, seen.first == 1) << seen.first;
    // Makes sure the loop above really saw the second package; with progress from package 0 alone
    // it would pass without testing the order.
    EXPECT_EQ(seenWhileFetching.back().first, 1);
    EXPECT_EQ(rig.windows.percents.back(), 100);
    EXPECT_EQ(rig.windows.unzip.back(), 100);
    // Once for each of the two packages.
    EXPECT_EQ(rig.windows.unzipHidden, 2);
    std::map<std::string, std::string> expected = {{"keep.txt", "kept"}, {"a.txt", "first"},
                                                   {"zh-cn.txt", table}, {"version.txt", "resVer 7\n"},
                                                   {"img", "dir"},       {"img/b.txt", "second"}};
    EXPECT_EQ(rig.updateDir(), expected);  // archives and staging gone

    // The preload ends: texts reloaded from the update, login scene, the reply's account server.
    EXPECT_FALSE(rig.processor()->isPreLoadingOver());
    // The preload has a data half and an image half. Ending the first must not open the login
    // scene; that happens after the second, so the count is still 0 in between.
    PreLoading::getSingleton()->onPreLoadingDatEnd(nullptr);
    EXPECT_EQ(s_loginScenes, 0);
    PreLoading::getSingleton()->onPreLoadingImgEnd(nullptr);
    scene2d::test::tick(0);
    EXPECT_TRUE(rig.processor()->isPreLoadingOver());
    EXPECT_EQ(s_loginScenes, 1);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene()->getTag(), kLoginSceneTag);
    EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("sorry"), "新的抱歉");
    EXPECT_STREQ(getAccountServerIp().getData(), "127.0.0.1");
    EXPECT_EQ(getAccountServerPort(), 9000);

    // The next request carries the version the package brought.
    rig.processor()->sendRequestMsg();
    ASSERT_TRUE(rig.server.waitForEvent([](const json& e) { return e["event"] == "sent" && e["rule"] == 1; }));
    EXPECT_EQ(rig.processor()->localVersion(), 7);
}

TEST(Update, NoUpdateOrSameVersionGoesStraightToThePreload) {
    // Two ways to have nothing to do: a newer version that names no package, and a named package
    // whose version equals the local 5. Neither may ask the player or fetch a file.
    for (const auto& reply : {updateReply({}), updateReply({"a.zip"}, 5)}) {
        UpdateRig rig;
        rig.start(json::array({answerVersion(5, reply)}));
        rig.processor()->startUpdate();
        ASSERT_TRUE(pumpUntil([] { return updateEnds() == 1; }));
        EXPECT_TRUE(rig.windows.dialogs.empty());
        EXPECT_EQ(rig.eventCount("file_served"), 0);
    }
}

// Every case runs the same way: snapshot the update directory, provoke one fault, then compare the
// dialog, the files, the resource lookup and the texts. Faults in the version check show the first
// dialog at once, while the others need the offer accepted first and so show up as the second
// dialog.
TEST(Update, FailuresShowTheirDialogAndLeaveTheUpdateDirectory) {
    enum class Fault { None, ClosedPort };
    struct Case {
        const char* name;
        json http;            // rules (empty: the default reply naming `package`)
        json extras;          // scenario settings
        std::string package;  // the name in the reply
        std::string fileBytes;
        int dialog;  // the failure dialog
        Fault fault;
        bool fetched;  // a GET reached the server
    };
    UpdateRig scratch;  // only to build archives in a temporary directory
    const std::string zipPath = scratch.sd() + "build.zip";
    // Must be longer than the 100 bytes after which two cases cut or stall the transfer. It is:
    // two local headers of 30 + 5 bytes, two directory records of 46 + 5 and a 22 byte end record
    // already make 194 before any data.
    const std::string good = zipBytes({{"a.txt", std::string(4000, 'a')}, {"b.txt", "b"}}, zipPath);
    // The harmless entry comes first on purpose. Unpacking straight into the update directory
    // would leave ok.txt behind when the second entry is refused, and the directory comparison
    // would show it.
    const std::string evil = zipBytes({{"ok.txt", "x"}, {"../../evil", "x"}}, zipPath);
    const std::string absolute = zipBytes({{"ok.txt", "x"}, {"/abs", "x"}}, zipPath);
    // The file type bits in the mode make this entry a symbolic link, with its content as the
    // target.
    const std::string link = zipBytes({{"ok.txt", "x"}, {"link", "/etc/passwd", S_IFLNK | 0777}}, zipPath);
    std::vector<std::string> many;
    // The count field is a u8 and holds 33 without trouble, so the reply itself is well formed and
    // the client has to refuse it for the number of names.
    for (int i = 0; i < 33; ++i) many.push_back("p" + std::to_string(i) + ".zip");

    const int kUnreachable = UpdateProcessor::kDialogServerUnreachable;
    const int kDownload = UpdateProcessor::kDialogDownloadFailed;
    const int kUnzip = UpdateProcessor::kDialogUnzipFailed;
    // The truncated archive differs from the cut connection: its response is complete, so the
    // download succeeds and the unpacking fails. For the refused names "fetched" is false, because
    // the name must be rejected before any GET is sent.
    std::vector<Case> cases = {
        {"status 500", json::array({{{"on", 1504}, {"status", 500}}}), {}, "", "", kUnreachable, Fault::None, false},
        {"closed port", json::array(), {}, "", "", kUnreachable, Fault::ClosedPort, false},
        {"reply cut short",
         json::array({{{"on", 1504}, {"reply", {{{"id", 1504}, {"fields", {"u8:1", "str:http://x/", "i32:7"}}}}}}}),
         {},
         "",
         "",
         kUnreachable,
         Fault::None,
         false},
        {"33 names", json::array({answerVersion(5, updateReply(many))}), {}, "", "", kUnreachable, Fault::None, false},
        {"404", {}, {}, "none.zip", "", kDownload, Fault::None, true},
        {"cut connection", {}, {{"fail_file_after_bytes", 100}}, "p.zip", good, kDownload, Fault::None, true},
        {"stall", {}, {{"stall_file_after_bytes", 0}}, "p.zip", good, kDownload, Fault::None, true},
        {"stall after some bytes", {}, {{"stall_file_after_bytes", 100}}, "p.zip", good, kDownload, Fault::None, true},
        {"corrupt zip", {}, {}, "p.zip", std::string(3000, 'z'), kUnzip, Fault::None, true},
        {"truncated zip", {}, {}, "p.zip", good.substr(0, good.size() / 2), kUnzip, Fault::None, true},
        {"zip-slip entry", {}, {}, "p.zip", evil, kUnzip, Fault::None, true},
        {"absolute entry", {}, {}, "p.zip", absolute, kUnzip, Fault::None, true},
        {"symlink entry", {}, {}, "p.zip", link, kUnzip, Fault::None, true},
        {"parent name", {}, {}, "../p.zip", good, kDownload, Fault::None, false},
        {"name with a slash", {}, {}, "sub/p.zip", good, kDownload, Fault::None, false},
        {"name with a backslash", {}, {}, "sub\\p.zip", good, kDownload, Fault::None, false},
        {"empty name", {}, {}, "", good, kDownload, Fault::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRig rig;
        // The bytes are stored as p.zip whatever name the reply gives. The refused names therefore
        // fail because of the name, with a good archive on the server, while none.zip has no file
        // behind it.
        if (!c.fileBytes.empty()) wynet::writeFile(rig.files() + "p.zip", c.fileBytes);
        WyHttpClient::Limits limits;
        // Shortens the low speed time to one second so the stall cases end quickly.
        limits.lowSpeedTimeSec = 1;
        WyHttpClient::setLimitsForTest(limits);
        // Only a null value selects the default reply. The closed port case passes an empty array,
        // which is not null and stays a server without rules.
        json http = c.http.is_null() ? json::array({answerVersion(5, updateReply({c.package}))}) : c.http;
        rig.start(http, c.extras.is_null() ? json::object() : c.extras,
                  c.fault == Fault::ClosedPort ? wynet::closedPort() : -1);
        // Taken after the setup and before the update, so it holds the kept file from the earlier
        // update and nothing of this run.
        const auto before = rig.updateDir();

        rig.processor()->startUpdate();
        ASSERT_TRUE(rig.waitDialogs(1));
        if (c.dialog != kUnreachable) {
            ASSERT_EQ(rig.windows.dialogs[0].id, UpdateProcessor::kDialogUpdateAvailable);
            rig.processor()->onDialogChoice(UpdateProcessor::kDialogUpdateAvailable, 0);
            ASSERT_TRUE(rig.waitDialogs(2));
        }
        const Dialog& shown = rig.windows.dialogs.back();
        EXPECT_EQ(shown.id, c.dialog);
        EXPECT_EQ(shown.title, "");
        if (c.dialog == kUnreachable) {
            EXPECT_EQ(shown.buttons, tr("str2011"));
            EXPECT_EQ(shown.message, tr("str2012"));
            EXPECT_FALSE(rig.windows.waiting);
        } else {
            EXPECT_EQ(shown.buttons, tr("str2016"));
            EXPECT_EQ(shown.message, tr(c.dialog == kDownload ? "str2002" : "str2018"));
        }
        // The server logs a served file after its last byte went out, which may be after the client
        // has read them all.
        if (c.fetched)
            EXPECT_TRUE(scene2d::test::pumpUntil([&] { return rig.eventCount("file_served") > 0; }, 5.0));
        else
            EXPECT_EQ(rig.eventCount("file_served"), 0);
        EXPECT_EQ(rig.updateDir(), before);  // no archive, no staging, no half-applied package
        // The snapshot cannot see outside the update directory. "../../evil" lands two levels up
        // when unpacked there, but one level up when unpacked in a folder just below it, so both
        // places are checked.
        EXPECT_FALSE(fs::exists(rig.update() + "../evil"));
        EXPECT_FALSE(fs::exists(rig.update() + "../../evil"));
        // The earlier update must still take part in resource lookup, not merely exist on disk.
        EXPECT_STREQ(WyPath::getInstance()->getResourceFile("", "keep.txt").getData(),
                     (rig.update() + "keep.txt").c_str());
        EXPECT_STREQ(LanguageTextParser::getSingleton()->valueOfKey("sorry"), "抱歉");
        // After a failure the step stays open and waits for the player's choice; the preload must
        // not begin on its own.
        EXPECT_EQ(updateEnds(), 0);

        if (c.dialog == kUnreachable) {
            // Retry asks the server again and fails again the same way.
            int sent = rig.requestsReceived();
            rig.processor()->onDialogChoice(kUnreachable, 0);
            ASSERT_TRUE(rig.waitDialogs(2));
            EXPECT_EQ(rig.windows.dialogs.back().id, kUnreachable);
            // With the closed port the request never gets to the dev server, so its count says
            // nothing and only the repeated dialog is checked.
            if (c.fault != Fault::ClosedPort) {
                EXPECT_EQ(rig.requestsReceived(), sent + 1);
            }
        }
        if (!c.fetched && c.dialog == kDownload) {
            // The refused name is told to the player as well.
            bool boxShown = false;
            WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
            scene2d::NodeArray* children = scene->getUINode()->getChildren();
            for (int i = 0; i < children->count(); ++i)
                boxShown |= dynamic_cast<WyEngine::WyMessageBox*>(children->at(i)) != nullptr;
            EXPECT_TRUE(boxShown);
        }
    }
}

TEST(Update, SkipAndQuit) {
    struct Case {
        const char* name;
        bool unreachable;
        int mandatory;
        int choice;
        bool ends;  // the director ends; otherwise the preload starts
    };
    // The same choice means different things: 2 skips an optional update but quits a mandatory
    // one. At an unreachable server 1 skips and 2 quits, while 0 is the retry covered by the
    // failure test.
    std::vector<Case> cases = {
        {"skip an optional update", false, 0, 2, false},
        {"quit a mandatory update", false, 1, 2, true},
        {"skip an unreachable server", true, 0, 1, false},
        {"quit at an unreachable server", true, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRig rig;
        if (c.unreachable)
            rig.start(json::array(), {}, wynet::closedPort());
        else
            rig.start(json::array({answerVersion(5, updateReply({"a.zip"}, 7, c.mandatory))}));
        rig.processor()->startUpdate();
        ASSERT_TRUE(rig.waitDialogs(1));
        if (!c.unreachable) {
            EXPECT_EQ(rig.windows.dialogs[0].buttons, tr(c.mandatory ? "str2007" : "str2008"));
        }
        rig.processor()->onDialogChoice(rig.windows.dialogs[0].id, c.choice);
        scene2d::test::tick(0);  // an end takes effect at the next frame
        EXPECT_EQ(scene2d::Director::getInstance()->isEnded(), c.ends);
        // Quitting and going on exclude each other: when the director ends, the host must not be
        // told that the update step is over.
        EXPECT_EQ(updateEnds(), c.ends ? 0 : 1);
        EXPECT_EQ(rig.eventCount("file_served"), 0);
    }
}

TEST(Update, SdCardPackageThenASecondRequest) {
    UpdateRig rig;
    // The reply names /mnt/sdcard/pkg.zip, yet the file lies in the rig's SD directory, which the
    // client knows from AndroidSDPathEx. The version inside is 9, not the offered 7, so the second
    // request shows that the number came from the unpacked file.
    wynet::writeFile(rig.sd() + "pkg.zip", zipBytes({{"version.txt", "resVer 9\n"}}, rig.sd() + "x.zip"));
    rig.start({answerVersion(5, updateReply({"a.zip"})),
               {{"on", 1504},
                {"fields", {"u8:1", "str:*", "i32:9", "i32:0"}},
                {"reply", {{{"id", 1504}, {"fields", {"u8:2"}}}}}}});
    rig.processor()->startUpdate();
    ASSERT_TRUE(rig.waitDialogs(1));
    rig.processor()->onDialogChoice(UpdateProcessor::kDialogUpdateAvailable, 1);
    EXPECT_TRUE(rig.processor()->isSdCardMode());
    // Waits for both replies as well as both requests, as the server logs them separately.
    ASSERT_TRUE(pumpUntil([&] { return rig.requestsReceived() == 2 && rig.eventCount("sent") == 2; }));
    EXPECT_FALSE(rig.processor()->isSdCardMode());
    // The package is removed after use, as a downloaded archive is, and no file was fetched over
    // HTTP.
    EXPECT_FALSE(fs::exists(rig.sd() + "pkg.zip"));
    EXPECT_EQ(wynet::readFile(rig.update() + "version.txt"), "resVer 9\n");
    EXPECT_EQ(rig.processor()->localVersion(), 9);
    EXPECT_EQ(rig.eventCount("file_served"), 0);
}

TEST(Update, SdCardPackageMissingOrUnsafe) {
    struct Case {
        std::string path;
        int dialog;
        const char *buttonsKey, *messageKey;
        bool withPath;  // the message carries the path
        std::string title;
    };
    // The last two paths end in ".." and in nothing at all, so they give no usable file name. They
    // get the download failure dialog, not the one for a missing package.
    std::vector<Case> cases = {
        {"/mnt/sdcard/none.zip", UpdateProcessor::kDialogSdPackageMissing, "str2010", "str2013", true,
         "img/img2001.png"},
        // A path with a "%s" of its own is text, never a format.
        {"/mnt/%s%n/none.zip", UpdateProcessor::kDialogSdPackageMissing, "str2010", "str2013", true, "img/img2001.png"},
        {"/mnt/sdcard/..", UpdateProcessor::kDialogDownloadFailed, "str2016", "str2002", false, ""},
        {"/mnt/sdcard/", UpdateProcessor::kDialogDownloadFailed, "str2016", "str2002", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        UpdateRig rig;
        rig.start(json::array({answerVersion(5, updateReply({"a.zip"}, 7, 0, c.path))}));
        const auto before = rig.updateDir();
        rig.processor()->startUpdate();
        ASSERT_TRUE(rig.waitDialogs(1));
        rig.processor()->onDialogChoice(UpdateProcessor::kDialogUpdateAvailable, 1);
        // There is no wait here: the second dialog has to be recorded before onDialogChoice
        // returns.
        ASSERT_EQ(rig.windows.dialogs.size(), 2u);
        const Dialog& shown = rig.windows.dialogs[1];
        EXPECT_EQ(shown.id, c.dialog);
        EXPECT_EQ(shown.buttons, tr(c.buttonsKey));
        EXPECT_EQ(shown.message, c.withPath ? trWith(c.messageKey, c.path) : tr(c.messageKey));
        EXPECT_EQ(shown.title, c.title);
        EXPECT_FALSE(rig.processor()->isSdCardMode());
        EXPECT_EQ(rig.updateDir(), before);
    }
}

namespace {
// Derives from Ref because the connection reports success through an object and a member function
// taking a Ref pointer.
class ConnectProbe : public scene2d::Ref {
public:
    void onOk(scene2d::Ref*) { connected = true; }
    bool connected = false;
};
}  // namespace

TEST(Update, VersionNotesOverTheGameConnection) {
    UpdateRig rig;
    // The client must send the expected request before the four messages go out. The third message
    // announces three lines but carries one, and the second has a code the client does not know.
    // Both sit between two good messages, so ignoring them must not disturb what follows.
    json scenario = {{"game",
                      {{{"expect", 1527}, {"fields", {"u8:4", "u32:306", "u8:1"}}},
                       {{"send", 1527}, {"fields", {"u8:4", "u8:0", "u8:2", "str:新的地图", "str:新的任务"}}},
                       {{"send", 1527}, {"fields", {"u8:9"}}},
                       {{"send", 1527}, {"fields", {"u8:5", "u8:0", "u8:3", "str:cut"}}},
                       {{"send", 1527}, {"fields", {"u8:1", "str:维护中"}}}}}};
    rig.start(json::array(), scenario);
    ConnectProbe probe;
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    // Set before run(), so the success report cannot arrive without a receiver.
    conn->setSelectorOnSuccess(&probe, S2D_OBJFN(ConnectProbe::onOk));
    conn->setParams("127.0.0.1", rig.server.gamePort());
    conn->run();
    ASSERT_TRUE(pumpUntil([&] { return probe.connected; }));

    rig.processor()->requestCheckUpdateTip();
    // Messages on one connection arrive in order, so once the second note is shown the two bad
    // ones have already been passed over. The exact count below would reveal a note from either.
    ASSERT_TRUE(pumpUntil([&] { return rig.windows.notes.size() >= 2; }));
    // The unknown code and the cut list in between showed nothing.
    conn->stop();
    // The probe lives on this function's stack while the connection is shared, so the pointer to
    // it must be cleared before the test returns.
    conn->setSelectorOnSuccess(nullptr, nullptr);

    ASSERT_EQ(rig.windows.notes.size(), 2u);
    EXPECT_EQ(rig.windows.notes[0].buttons, tr("str2019"));
    EXPECT_EQ(rig.windows.notes[0].message, trWith("str2020", "3.2"));
    EXPECT_EQ(rig.windows.notes[0].lines, (std::vector<std::string>{"新的地图", "新的任务"}));
    EXPECT_EQ(rig.windows.notes[1].buttons, "");
    // This text comes straight from the server, without the table text that wraps the first note.
    EXPECT_EQ(rig.windows.notes[1].message, "维护中");
    EXPECT_TRUE(rig.windows.notes[1].lines.empty());
}

TEST(Update, KindZeroOpensTheUrlOnly) {
    UpdateRig rig;
    // The rule has no request fields, so it answers a version request whatever version it carries.
    // The leading "u8:0" in the reply is the kind, where updateReply sends 1.
    rig.start(json::array(
        {{{"on", 1504}, {"reply", {{{"id", 1504}, {"fields", {"u8:0", "str:http://example/", "i32:1"}}}}}}}));
    rig.processor()->startUpdate();
    EXPECT_TRUE(rig.windows.waiting);
    ASSERT_TRUE(pumpUntil([&] { return !rig.windows.waiting; }));  // the reply was handled
    EXPECT_TRUE(rig.windows.dialogs.empty());
    // This kind neither offers a choice nor moves on to the preload.
    EXPECT_EQ(updateEnds(), 0);
    EXPECT_FALSE(rig.windows.waiting);
}

TEST(Update, ReturnMainMenuBeforeThePreloadEndsTheUpdateStepAgain) {
    UpdateRig rig;
    // Called just to create the instance; no server is started and no update is requested in this
    // test.
    rig.processor();
    returnMainMenu(WyString("x"));
    EXPECT_EQ(updateEnds(), 1);
    EXPECT_FALSE(rig.processor()->isPreLoadingOver());
    // Going back to the menu before the preload has finished runs the end of the update step and
    // leaves the login scene for later.
    EXPECT_EQ(s_loginScenes, 0);
}
