#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
