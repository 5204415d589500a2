/*
 * Runs the update step as a chain of callbacks. A request with the local version leads to a reply,
 * the reply to a dialog, and the dialog's choice to a download or to a package on the SD card.
 * Each downloaded package is unpacked before the next one is fetched, with m_index marking the
 * place in the reply's list. When nothing is left, or the player goes on without the update, the
 * preload starts, and its hook ends the step by opening the login scene. Failures end in a dialog
 * whose buttons retry, go on or close the game.
 */
#include "Update/UpdateProcessor.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Game/src/LanguageTextParser.h"
#include "Update/SceneUpdateWindows.h"
#include "World/GameSingletons.h"
#include "World/HostCalls.h"
#include "World/PreLoading.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyFile.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/EngineQueue.h"

namespace {

const char* const kTracePath = "Classes/Update/UpdateProcessor";

// Holds the reference from `new`, which purgeInstance gives back.
UpdateProcessor* s_instance = nullptr;
UpdateWindows* s_windows = nullptr;

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyString fileNameOf(const WyString& path) {
    int cut = path.findlast("/");
    return cut < 0 ? path : path.substr(cut + 1);
}

// Up to and including 1024 the size stays in K: 1024 gives "1024K", 1536 gives "1.50M".
std::string sizeText(int kilobytes) {
    char buf[32];
    if (kilobytes <= 1024)
        std::snprintf(buf, sizeof buf, "%dK", kilobytes);
    else
        std::snprintf(buf, sizeof buf, "%0.2fM", kilobytes / 1024.0);
    return buf;
}

}  // namespace

// The order of the reads is the layout of the reply. It fills the struct as it goes, so after
// false the struct is half filled; processUpdateMsg therefore reads into a local one and copies it
// only on success.
bool __MSG_UpdateInfo::read(WyDataTransStream* s) {
    baseUrl = s->readString();
    newVersion = s->readInt();
    mandatory = s->readByte();
    description = s->readString();
    count = s->readByte();
    // The count byte can reach 255 while the array holds 32, so this check must come before the
    // loop writes.
    if (count > kMaxNames) return false;
    for (int i = 0; i < count; ++i) names[i] = s->readString();
    for (int i = count; i < kMaxNames; ++i) names[i] = WyString();
    gameServer = s->readString();
    packagePath = s->readString();
    return !s->failed();
}

UpdateProcessor* UpdateProcessor::getInstance() {
    if (!s_instance) s_instance = new UpdateProcessor();
    return s_instance;
}

// The pointer is cleared first and the registrations are undone before the release. The preload
// hook has to go as well: it calls getInstance, which would build a new processor if the preload
// ended later.
void UpdateProcessor::purgeInstance() {
    if (!s_instance) return;
    UpdateProcessor* gone = s_instance;
    s_instance = nullptr;
    WyMessageCenter::getInstance()->unregistCommandForTarget(gone);
    PreLoading::setPreLoadingOkHook(nullptr);
    gone->release();
}

void UpdateProcessor::setWindows(UpdateWindows* windows) { s_windows = windows; }
UpdateWindows* UpdateProcessor::getWindows() { return s_windows; }

namespace {
// The windows set by hand, else the real ones.
UpdateWindows* windows() { return s_windows ? s_windows : SceneUpdateWindows::instance(); }

}  // namespace

UpdateProcessor::UpdateProcessor() {
    m_clientInfo.appName = WyString(getAppName());
    PreLoading::setPreLoadingOkHook([](bool over) { getInstance()->setPreLoadingOk(over); });
    WyMessageCenter* center = WyMessageCenter::getInstance();
    center->registCommand(kUpdateMsg, this, WY_MSGFN(UpdateProcessor::processUpdateMsg));
    center->registCommand(kVersionNotesMsg, this, WY_MSGFN(UpdateProcessor::proscessVerInfo));
}

UpdateProcessor::~UpdateProcessor() = default;

void UpdateProcessor::showWaitingAni(bool show) {
    if (scene2d::Director::getInstance()->getRunningScene()) windows()->showWaitingAni(show);
}

void UpdateProcessor::startUpdate() {
    showWaitingAni(true);
    sendRequestMsg();
}

// The client is made on first need and reused. After releaseWorkers the member is null, so a later
// request makes a new one.
void UpdateProcessor::makeHttpClient() {
    if (m_http) return;
    m_http.reset(new WyHttpClient());
    m_http->setDelegate(this);
}

void UpdateProcessor::makeUnpacker() {
    if (m_zip) return;
    m_zip.reset(new WyZip());
    m_zip->setDelegate(this);
}

// Reads lines of a word and a number up to the first blank line; "resVer 12" sets the version to
// 12. Lines that don't fit are skipped, and the last resVer wins. Without a file the version stays
// as it was.
void UpdateProcessor::readVersionFile() {
    WyString path = WyPath::getInstance()->getResourceFile("", kVersionFile);
    if (path.isEmpty()) return;
    std::ifstream in(path.getData(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) break;
        std::istringstream fields(line);
        std::string word;
        int value = 0;
        if (!(fields >> word >> value)) continue;
        if (word == "resVer") m_clientInfo.resVersion = value;
    }
}

// The version file is read again for each request, so a package unpacked in between changes the
// version that is sent.
void UpdateProcessor::sendRequestMsg() {
    makeHttpClient();
    showWaitingAni(true);
    readVersionFile();
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    const char* host = texts->valueOfKeyForUpdate("OrvUpdateServerIP");
    // The port comes from the entry OrvUpdateIP, the host from OrvUpdateServerIP.
    int port = static_cast<int>(WyString(texts->valueOfKeyForUpdate("OrvUpdateIP")));
    WyDataTransStream request(kUpdateMsg);
    request << m_clientInfo.platform << m_clientInfo.appName << m_clientInfo.resVersion << m_clientInfo.reserved;
    m_http->requestWithStream(host, static_cast<uint16_t>(port), &request);
}

// The first byte chooses the reply's form. 0 carries an address that is opened, and the update
// step goes no further; 1 carries the package list; other values only hide the waiting animation.
void UpdateProcessor::processUpdateMsg(WyDataTransStream* stream) {
    showWaitingAni(false);
    uint8_t kind = stream->readByte();
    if (kind == 0) {
        WyString url = stream->readString();
        stream->readInt();
        openUrl(url.getData());
        return;
    }
    if (kind != 1) return;
    __MSG_UpdateInfo info;
    if (!info.read(stream)) {
        // A reply that cannot be trusted is treated as no answer at all.
        wyLog("update reply refused: cut short or over %d packages", __MSG_UpdateInfo::kMaxNames);
        // requestFailed counts down first, so 1 becomes 0 and the dialog appears at once instead
        // of another request.
        m_retries = 1;
        requestFailed();
        return;
    }
    m_info = info;
    if (!scene2d::Director::getInstance()->getRunningScene()) return;
    windows()->setVerInfo(m_clientInfo.resVersion, m_info.newVersion);
    WyDataTransThread::getInstance()->stop();
    checkUpdate();
}

void UpdateProcessor::checkUpdate() {
    // Versions are compared for equality only: with local version 12, a reply of 11 that lists a
    // package still brings up the dialog.
    if (m_info.count == 0 || m_info.newVersion == m_clientInfo.resVersion) {
        updateCompleted();
        return;
    }
    showDialog(kDialogUpdateAvailable, m_info.mandatory ? "str2007" : "str2008", m_info.description.getData(),
               "img/img2002.png");
}

void UpdateProcessor::showDialog(int dialog, const char* buttonsKey, const std::string& message,
                                 const char* titleImage) {
    windows()->showConfirmation(dialog, text(buttonsKey), message.c_str(), titleImage);
}

void UpdateProcessor::endDirector() { scene2d::Director::getInstance()->end(); }

// The index is the button's position in the dialog's label text, so the order of the labels in the
// texts and the branches here must agree. The download-failed and unzip-failed dialogs have no
// case of their own: whatever is pressed there ends the game.
void UpdateProcessor::onDialogChoice(int dialog, int index) {
    switch (dialog) {
        case kDialogUpdateAvailable:
            if (index == 0) {
                mobileUpdateRes();
            } else if (index == 1) {
                pcUpdate();
            } else if (m_info.mandatory) {
                endDirector();
            } else {
                wyLog("updateCompleted");
                updateCompleted();
            }
            break;
        case kDialogSdPackageMissing:
            if (index == 0)
                mobileUpdateRes();
            else
                endDirector();
            break;
        case kDialogServerUnreachable:
            if (index == 0) {
                // The count stands at 0 after the dialog. Without the reset the next failure would
                // make it -1, which is not 0, and the request would be repeated with no dialog.
                m_retries = 1;
                sendRequestMsg();
            } else if (index == 1) {
                updateCompleted();
            } else {
                endDirector();
            }
            break;
        default:
            endDirector();
            break;
    }
}

// The name is appended to a directory path, so separators and ".." are refused anywhere in it;
// "a..b.zip" is refused too.
bool UpdateProcessor::isConfinedName(const WyString& name) {
    return !name.isEmpty() && name.find("/") < 0 && name.find("\\") < 0 && name.find("..") < 0;
}

void UpdateProcessor::refuseName(const WyString& name) {
    wyLog("update: package name refused: %s", name.getData());
    showMessage(text("str2024"));
    showDialog(kDialogDownloadFailed, "str2016", text("str2002"), "");
}

// Fetches the package at m_index; onHttpGetCompleted or onHttpGetError carries on from there. Name
// and prefix are joined with nothing between them, so the base address and the update directory
// must bring their own closing slash.
void UpdateProcessor::mobileUpdateRes() {
    makeHttpClient();
    if (m_index >= m_info.count) return;
    const WyString& name = m_info.names[m_index];
    if (!isConfinedName(name)) {
        refuseName(name);
        return;
    }
    WyString url = m_info.baseUrl;
    url += name;
    std::string target = std::string(WyPath::getInstance()->getUpdateDirectory()) + name.getData();
    showWaitingAni(true);
    m_http->getFile(url.getData(), target.c_str());
}

// With 3145728 bytes in total and 1572864 done, 1536 * 100 / 3072 gives 50. With a total of 800
// bytes and 200 done, the byte branch gives 25. A total of 0 or less gives 0.
int UpdateProcessor::progressPercent(int total, int done) {
    int totalK = total / 1024;
    if (totalK > 0) return static_cast<int>(static_cast<long long>(done / 1024) * 100 / totalK);
    // Below one kilobyte the kilobyte total is 0: the bar goes by bytes.
    return total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 0;
}

std::string UpdateProcessor::progressText(int total, int done, int speed, const char* downloading,
                                          const char* perSecond) {
    std::string line = sizeText(done / 1024) + "/" + sizeText(total / 1024);
    line += downloading ? downloading : "";
    line += std::to_string(speed / 1024) + "K";
    line += perSecond ? perSecond : "";
    return line;
}

void UpdateProcessor::onHttpGetting(WyHttpClient*, const char*, int total, int done) {
    showWaitingAni(false);
    // The speed is the last one onHttpSpeed reported, 0 until it has been called.
    windows()->setDownloadProgress(progressPercent(total, done),
                                   progressText(total, done, m_speed, text("str2006"), text("str2014")));
}

void UpdateProcessor::onHttpSpeed(WyHttpClient*, int bytesPerSecond) { m_speed = bytesPerSecond; }

// Only the file name is passed on, because unZip puts the update directory in front again.
void UpdateProcessor::onHttpGetCompleted(WyHttpClient*, const char* path) {
    unZip(fileNameOf(WyString(path)).getData());
}

// What was written so far is deleted before the dialog appears, so no partial archive is left
// behind.
void UpdateProcessor::onHttpGetError(WyHttpClient*, const char* path) {
    if (path && *path) WyFile::deleteFile(path);
    showDialog(kDialogDownloadFailed, "str2016", text("str2002"), "");
}

void UpdateProcessor::unZip(const char* name) {
    makeUnpacker();
    std::string dir = WyPath::getInstance()->getUpdateDirectory();
    std::string archive = dir + (name ? name : "");
    m_zip->uncompressFile(archive.c_str(), dir.c_str());
}

void UpdateProcessor::onZipUncompressBegin(WyZip*, const char*) {}

void UpdateProcessor::onZipUncompressing(WyZip*, const char*, int percent) { windows()->setUnzipProgress(percent); }

// Deletes the archive, then continues by mode. For downloads with two packages, m_index goes from
// 0 to 1 and the second is fetched; at 2 the update is complete. The SD-card path leaves m_index
// alone and asks the server again instead.
void UpdateProcessor::onZipUncompressCompleted(WyZip*, const char* archive) {
    if (archive && *archive) WyFile::deleteFile(archive);
    windows()->hideUnzip();
    if (m_sdCardMode) {
        // The server is asked again with the version the package brought.
        m_sdCardMode = false;
        sendRequestMsg();
        return;
    }
    ++m_index;
    if (m_index >= m_info.count)
        updateCompleted();
    else
        mobileUpdateRes();
}

void UpdateProcessor::onZipUncompressError(WyZip*, const char* archive) {
    if (archive && *archive) WyFile::deleteFile(archive);
    m_sdCardMode = false;
    showDialog(kDialogUnzipFailed, "str2016", text("str2018"), "");
}

// Only the last part of packagePath is used, looked up in the directory that AndroidSDPathEx
// names. When the file exists, m_sdCardMode tells onZipUncompressCompleted to ask the server again
// rather than move to the next package.
void UpdateProcessor::pcUpdate() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    WyString name = fileNameOf(m_info.packagePath);
    wyLog("getFileName:%s", name.getData());
    if (!isConfinedName(name)) {
        refuseName(name);
        return;
    }
    std::string path =
        std::string(LanguageTextParser::getSingleton()->valueOfKeyForUpdate("AndroidSDPathEx")) + name.getData();
    wyLog("path:%s", path.c_str());
    if (WyFile::isFileExists(path.c_str())) {
        makeUnpacker();
        m_zip->uncompressFile(path.c_str(), WyPath::getInstance()->getUpdateDirectory());
        m_sdCardMode = true;
        return;
    }
    wyLog("error!");
    m_sdCardMode = false;
    pcUpdateFailed();
}

void UpdateProcessor::pcUpdateFailed() {
    // The message shows the whole path from the reply, not just the file name that was looked for.
    showDialog(kDialogSdPackageMissing, m_info.mandatory ? "str2009" : "str2010",
               TextFormat::format(text("str2013"), {m_info.packagePath.getData()}), "img/img2001.png");
}

void UpdateProcessor::onHttpRequestError(WyHttpClient*) { requestFailed(); }

// Counts down and repeats the request until the count reaches 0. Starting from 1, the first
// failure already brings up the dialog.
void UpdateProcessor::requestFailed() {
    if (--m_retries != 0) {
        sendRequestMsg();
        return;
    }
    showWaitingAni(false);
    showDialog(kDialogServerUnreachable, "str2011", text("str2012"), "");
}

// Also reached when there is nothing to update or the player goes on without it. The preload
// reports back through the hook set in the constructor, which calls setPreLoadingOk.
void UpdateProcessor::updateCompleted() {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    upDateApk();
    PreLoading::getSingleton()->preLoading();
}

void UpdateProcessor::releaseWorkers() {
    // This may run inside a callback of either worker: they are stopped now and deleted later.
    std::shared_ptr<WyHttpClient> http(m_http.release());
    std::shared_ptr<WyZip> zip(m_zip.release());
    if (http) http->stop();
    if (zip) zip->stopUncompress();
    // The empty task exists for its captures: they hold the workers until the queue has run it,
    // when the calling callback has returned. The pointers are shared because a copyable task
    // can't capture unique ones.
    if (http || zip) scene2d::EngineQueue::post([http, zip] {});
}

// Called by the preload hook. The texts are reloaded before initialization and the scripts, so
// both run with the current ones. `over` is only stored; the hand-over to the login scene follows
// for either value.
void UpdateProcessor::setPreLoadingOk(bool over) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    m_preLoadingOver = over;
    LanguageTextParser::reload();
    initialization();
    PreLoading::getSingleton()->loadLua();
    releaseWorkers();
    MainMenuSeams& seams = mainMenuSeams();
    // An unset seam gives no scene; the present one then stays and only a log line is written.
    scene2d::Scene* login = seams.createLoginScene ? seams.createLoginScene() : nullptr;
    if (login)
        scene2d::Director::getInstance()->replaceScene(login);
    else
        wyLog("setPreLoadingOk: no login scene");
}

void UpdateProcessor::requestCheckUpdateTip() {
    WyDataTransStream request(kVersionNotesMsg);
    // The widths matter as much as the order: one byte, four bytes for the version, one byte.
    request << uint8_t(4) << uint32_t(kClientVersion) << uint8_t(1);
    WyDataTransThread::getInstance()->transData(&request);
}

// Codes 1 and 2 carry one text, 4 and 5 a skipped byte, a count and that many lines; other codes
// show nothing.
void UpdateProcessor::proscessVerInfo(WyDataTransStream* stream) {
    uint8_t code = stream->readByte();
    if (code == 1 || code == 2) {
        WyString notes = stream->readString();
        if (stream->failed()) return (void)wyLog("1527: cut short");
        windows()->showVersionNotes("", notes.getData(), {});
    } else if (code == 4 || code == 5) {
        stream->readByte();
        int count = stream->readByte();
        std::vector<WyString> lines;
        for (int i = 0; i < count; ++i) lines.push_back(stream->readString());
        // Checked once after all the reads, so a message cut short shows nothing rather than part
        // of its lines.
        if (stream->failed()) return (void)wyLog("1527: cut short");
        std::string message = TextFormat::format(text("str2020"), {"3.2"});
        windows()->showVersionNotes(text("str2019"), message.c_str(), lines);
    }
}
