// A dev server that records every frame it gets, with the game connection connected to it.
#pragma once
#include <string>

#include "WyDataTransThread.h"
#include "WyNetProbe.h"
#include "devserver/DevServer.h"
#include "gtest/gtest.h"
#include "scene2d/Testing.h"

namespace widgets_test {

// Points the game connection at the server's game port and waits until it connects.
inline ::testing::AssertionResult connectGameConnection(const devserver::DevServer& server) {
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();
    if (!scene2d::test::pumpUntil([conn] { return conn->getSocketConnection() != nullptr; }))
        return ::testing::AssertionFailure() << "the game connection did not connect";
    return ::testing::AssertionSuccess();
}

// Loads tools/devserver/scenarios/<name>.json, starts the server on free ports and connects the game
// connection to it, with the network probe on line.
inline ::testing::AssertionResult playScenarioFile(devserver::DevServer& server, const std::string& name) {
    WyNetProbe::setOffline(false);
    std::string error;
    const std::string path = std::string(ZERITHOL_SOURCE_DIR) + "/tools/devserver/scenarios/" + name + ".json";
    if (!server.loadFile(path, &error) || !server.start(0, 0, &error)) return ::testing::AssertionFailure() << error;
    return connectGameConnection(server);
}

// How many messages with the id the server has received.
inline int receivedCount(const devserver::DevServer& server, int id) {
    int n = 0;
    for (const nlohmann::json& ev : server.events())
        n += ev.value("event", "") == "received" && ev.value("id", 0) == id;
    return n;
}

// Whether the server logged an event of that kind ("mismatch", "timeout", ...).
inline bool serverSawEvent(const devserver::DevServer& server, const std::string& event) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == event) return true;
    return false;
}

class RecordingGameServer {
public:
    ::testing::AssertionResult start() {
        std::string error;
        if (!server.load(nlohmann::json::parse(R"({"game": []})"), "", &error) || !server.start(0, 0, &error))
            return ::testing::AssertionFailure() << error;
        return connectGameConnection(server);
    }
    void stop() {
        WyDataTransThread::resetForTest();
        server.stop();
    }

    devserver::DevServer server;
};

}  // namespace widgets_test
