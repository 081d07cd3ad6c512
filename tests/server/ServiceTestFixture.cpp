#include "server/ServiceTestFixture.h"

namespace server::test {

ServerSettings ServiceTestFixture::TestSettings() {
    ServerSettings settings;
    settings.listenPort = 0;
    settings.threads = 4;
    settings.writesPerMinute = 0;
    settings.logRequests = false;
    return settings;
}

void ServiceTestFixture::Start(ServerSettings newSettings) {
    settings = std::move(newSettings);
    settings.databaseUrl = database.Url();
    service.Start(settings);
    client = std::make_unique<HttpTestClient>(service.Port());
}

void ServiceTestFixture::Restart(ServerSettings newSettings) {
    service.Stop();
    Start(std::move(newSettings));
}

HttpReply ServiceTestFixture::Call(const std::string& path) const {
    HttpReply reply = client->Get("/" + path + Suffix());
    if (reply.status == 200) {
        reply.body = scrambler.Unscramble(reply.body);
    }
    return reply;
}

HttpReply ServiceTestFixture::CallPost(
    const std::string& path, const std::vector<std::pair<std::string, std::string>>& form) const {
    HttpReply reply = client->Post("/" + path + Suffix(), form);
    if (reply.status == 200) {
        reply.body = scrambler.Unscramble(reply.body);
    }
    return reply;
}

std::string ServiceTestFixture::NewPlayer() const {
    const HttpReply reply = Call("newUser");
    EXPECT_EQ(reply.status, 200u) << reply.body;
    return reply.body;
}

int ServiceTestFixture::PostLevel(const nlohmann::json& level) const {
    const HttpReply reply = CallPost("level", {{"json", level.dump()}});
    EXPECT_EQ(reply.status, 200u) << reply.body;
    return reply.status == 200 ? std::stoi(reply.body) : 0;
}

nlohmann::json ServiceTestFixture::List(const std::string& path) const {
    const HttpReply reply = Call(path);
    EXPECT_EQ(reply.status, 200u) << reply.body;
    return nlohmann::json::parse(reply.body);
}

nlohmann::json ServiceTestFixture::SmallLevel(const std::string& creatorId,
                                              const std::string& solution) {
    return {{"WI", 1},           {"NR", 3},       {"NC", 3},         {"GM", "01......."},
            {"SM", ".01......"}, {"S", solution}, {"CI", creatorId}, {"CN", "Creator"}};
}

}  // namespace server::test
