#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "NetworkTestSupport.h"
#include "engine/HttpClient.h"

namespace {

bool StepUntilDone(engine::HttpClient& http, const engine::HttpRequest& request) {
    for (int frame = 0; frame < 3000 && !request.IsDone(); ++frame) {
        http.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request.IsDone();
}

}  // namespace

TEST(HttpClientTest, FormFieldsAreUrlEncoded) {
    EXPECT_EQ(engine::HttpClient::EncodeForm({{"json", "{\"CN\":\"Zoé & Co\"}"}, {"n", "a=b+c"}}),
              "json=%7B%22CN%22%3A%22Zo%C3%A9%20%26%20Co%22%7D&n=a%3Db%2Bc");
    EXPECT_EQ(engine::HttpClient::EncodeForm({}), "");
}

TEST(HttpClientTest, OnlyHttpAddressesAreFetched) {
    engine::HttpClient http;
    for (const std::string url :
         {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        const auto request = http.Get(url);
        ASSERT_TRUE(StepUntilDone(http, *request)) << url;
        EXPECT_TRUE(request->HasError()) << url;
        EXPECT_EQ(request->Body(), "") << url;
    }
}

TEST(HttpClientTest, AnHttpErrorKeepsItsStatusLineAndBody) {
    TestLevelService service;
    engine::HttpClient http;
    const auto request = http.Get(service.Url() + "nowhere");
    ASSERT_TRUE(StepUntilDone(http, *request));
    EXPECT_EQ(request->Status(), 404);
    EXPECT_EQ(request->Error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(request->Body(), "Unknown address");
    EXPECT_EQ(http.NbRunning(), 0u);
}

TEST(HttpClientTest, ACancelledRequestNeverCompletes) {
    SilentPeer peer;
    engine::HttpClient http;
    const auto request = http.Get(peer.Url());
    http.Step();
    http.Cancel(request);
    EXPECT_EQ(http.NbRunning(), 0u);
    peer.AcceptAndSend("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    for (int frame = 0; frame < 20; ++frame)
        http.Step();
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(request->Body(), "");
}

TEST(HttpClientTest, AWaitingStepLastsItsWaitUntilTheAnswerAndNoLongerOnceTheGraceIsOver) {
    using Clock = std::chrono::steady_clock;
    constexpr double FRAME = 1.0 / 60;
    {
        // A peer answering after a while: frames that wait see its answer after about as many
        // frames as that while takes in real time, however fast the machine steps them.
        SilentPeer peer;
        engine::HttpClient http;
        const auto started = Clock::now();
        const auto request = http.Get(peer.Url());
        std::thread answer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            while (!peer.AcceptAndSend("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        std::vector<double> frameSeconds;
        while (!request->IsDone() && frameSeconds.size() < 10000) {
            const auto frameStarted = Clock::now();
            http.Step(FRAME);
            frameSeconds.push_back(
                std::chrono::duration<double>(Clock::now() - frameStarted).count());
        }
        const std::chrono::duration<double> took = Clock::now() - started;
        answer.join();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Body(), "ok");
        EXPECT_GE(took.count(), 0.3);
        // Each frame before the answer gave it the whole wait...
        ASSERT_GE(frameSeconds.size(), 2u);
        for (std::size_t frame = 0; frame + 1 < frameSeconds.size(); ++frame)
            EXPECT_GE(frameSeconds[frame], FRAME) << frame;
        // ...and no more: a frame holding on for the answer, or waiting twice, shows in the
        // median, which a loaded machine's late wake-ups stretch for a few frames only.
        std::vector<double> sorted = frameSeconds;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        EXPECT_LT(sorted[sorted.size() / 2], 2 * FRAME);
    }
    {
        // A peer that never answers holds frames back for the grace only.
        SilentPeer peer;
        engine::HttpClient http(0.2);
        const auto request = http.Get(peer.Url());
        const auto started = Clock::now();
        for (int frame = 0; frame < 600; ++frame)  // ten seconds if every frame waited
            http.Step(FRAME);
        const std::chrono::duration<double> took = Clock::now() - started;
        EXPECT_FALSE(request->IsDone());
        EXPECT_GE(took.count(), 0.15);
        EXPECT_LT(took.count(), 5.0);
    }
}
