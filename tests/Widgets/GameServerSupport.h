// A dev server that records every frame it gets, with the game connection connected to it.
#pragma once
#include <string>

#include "WyDataTransThread.h"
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
