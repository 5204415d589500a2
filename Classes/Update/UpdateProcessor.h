// The update step's exchange with the update server: the version check over HTTP, the choice
// dialogs, the package downloads and their unpacking into the update directory, the hand-over to
// the preload and the login scene; also the account-server address of the last reply and the
// version notes of message 1527.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WyHttpClient.h"
#include "WyString.h"
#include "WyZip.h"
#include "scene2d/Ref.h"

class WyDataTransStream;

// What the update step shows: the update window's parts, its choice dialogs and the version-notes
// dialog. Installed by the update windows' code; without one nothing is shown.
class UpdateWindows {
public:
    virtual ~UpdateWindows() = default;
    virtual void showWaitingAni(bool show) = 0;
    virtual void setVerInfo(int local, int next) = 0;
    // The download bar (0..100 or more) and the line under it.
    virtual void setDownloadProgress(int percent, const std::string& text) = 0;
    virtual void setUnzipProgress(int percent) = 0;
    virtual void hideUnzip() = 0;
    // A choice dialog: the button labels joined by "_", the message and a title image (may be
    // empty). The pressed button goes to UpdateProcessor::onDialogChoice(dialog, index).
    virtual void showConfirmation(int dialog, const char* buttons, const char* message, const char* titleImage) = 0;
    // The version-notes dialog; no buttons when `buttons` is empty.
    virtual void showVersionNotes(const char* buttons, const char* message, const std::vector<WyString>& lines) = 0;
};

// Package names sent by the update server, kept in the reply.
struct __MSG_UpdateInfo {
    static constexpr int kMaxNames = 32;
    WyString baseUrl;
    int newVersion = 0;
    uint8_t mandatory = 0;
    WyString description;
    int count = 0;
    WyString names[kMaxNames];
    WyString gameServer;   // host and port joined by "_"
    WyString packagePath;  // the SD-card package
    // False when the reply reads short or names more than kMaxNames packages.
    bool read(WyDataTransStream* stream);
};

struct __MSG_ClientInfo {
    uint8_t platform = 1;
    WyString appName;
    int32_t resVersion = 0;
    int32_t reserved = 0;
};

class UpdateProcessor : public scene2d::Ref, public WyHttpClientDelegate, public WyZipDelegate {
public:
    enum : int {
        kUpdateMsg = 1504,        // update request and reply (HTTP)
        kVersionNotesMsg = 1527,  // version notes (game connection)
        kClientVersion = 306,
    };
    // The dialogs of the update step.
    enum Dialog : int {
        kDialogUpdateAvailable = 1,
        kDialogSdPackageMissing = 2,
        kDialogServerUnreachable = 3,
        kDialogDownloadFailed = 4,
        kDialogUnzipFailed = 5,
    };
    static constexpr const char* kVersionFile = "version.txt";

    // Created on first use.
    static UpdateProcessor* getInstance();
    // Drops the instance (shut-down, tests).
    static void purgeInstance();

    static void setWindows(UpdateWindows* windows);
    static UpdateWindows* getWindows();

    ~UpdateProcessor() override;

    void startUpdate();
    void sendRequestMsg();
    void processUpdateMsg(WyDataTransStream* stream);
    void checkUpdate();
    void mobileUpdateRes();
    void pcUpdate();
    void pcUpdateFailed();
    void unZip(const char* name);
    void updateCompleted();
    void setPreLoadingOk(bool over);
    void requestCheckUpdateTip();
    void proscessVerInfo(WyDataTransStream* stream);
    WyString getRealIP() const { return m_info.gameServer; }
    bool isPreLoadingOver() const { return m_preLoadingOver; }
    // Marks the preload as ended (or not) without its hand-over to the login scene.
    void setPreLoadingOverForTest(bool over) { m_preLoadingOver = over; }
    void showWaitingAni(bool show);

    // The button pressed in one of the dialogs.
    void onDialogChoice(int dialog, int index);

    // The resource version read from the version file (0 when none).
    int localVersion() const { return m_clientInfo.resVersion; }
    const __MSG_UpdateInfo& updateInfo() const { return m_info; }
    int currentPackage() const { return m_index; }
    bool isSdCardMode() const { return m_sdCardMode; }

    // The download line: "488K/1.91M" + the texts and the speed; the bar in percent.
    static std::string progressText(int total, int done, int speed, const char* downloading, const char* perSecond);
    static int progressPercent(int total, int done);
    // A package or file name from the server that stays in its directory.
    static bool isConfinedName(const WyString& name);

    // WyHttpClientDelegate
    void onHttpRequestError(WyHttpClient* client) override;
    void onHttpGetting(WyHttpClient* client, const char* url, int total, int done) override;
    void onHttpSpeed(WyHttpClient* client, int bytesPerSecond) override;
    void onHttpGetCompleted(WyHttpClient* client, const char* path) override;
    void onHttpGetError(WyHttpClient* client, const char* path) override;
    // WyZipDelegate
    void onZipUncompressError(WyZip* zip, const char* archive) override;
    void onZipUncompressBegin(WyZip* zip, const char* archive) override;
    void onZipUncompressing(WyZip* zip, const char* entryName, int percent) override;
    void onZipUncompressCompleted(WyZip* zip, const char* archive) override;

private:
    UpdateProcessor();
    void readVersionFile();
    void makeHttpClient();
    void makeUnpacker();
    void requestFailed();
    // A name from the reply that would leave its directory: told, and the download-failed dialog.
    void refuseName(const WyString& name);
    void showDialog(int dialog, const char* buttonsKey, const std::string& message, const char* titleImage);
    void endDirector();
    void releaseWorkers();

    std::unique_ptr<WyHttpClient> m_http;
    std::unique_ptr<WyZip> m_zip;
    __MSG_ClientInfo m_clientInfo;
    __MSG_UpdateInfo m_info;
    bool m_preLoadingOver = false;
    int m_index = 0;
    bool m_sdCardMode = false;
    int m_retries = 1;
    int m_speed = 0;
};
