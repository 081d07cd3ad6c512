// The browser edition's folder served beside the service (--web-root), and the CORS answer to
// pages of the origins the operator names.
#include <fstream>

#include "server/ServiceTestFixture.h"
#include "server/WebFiles.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

class WebRootTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        Write("index.html", "<!doctype html><title>Q</title>");
        Write("quoxle.wasm", std::string("\0asm", 4));
        std::filesystem::create_directory(site.Path() / "inner");
        Write("inner/secret.txt", "not served");
        ServerSettings web = TestSettings();
        web.webRoot = site.Path().string();
        web.corsOrigins = {"https://play.example.org"};
        Start(web);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(site.Path() / name, std::ios::binary) << bytes;
    }
    HttpReply Request(const std::string& line, const std::string& origin = "") const {
        return client->Raw(line + " HTTP/1.1\r\nHost: x\r\n" +
                           (origin.empty() ? "" : "Origin: " + origin + "\r\n") +
                           "Connection: close\r\n\r\n");
    }
    static bool Has(const HttpReply& reply, const std::string& field) {
        return reply.head.find(field + "\r\n") != std::string::npos;
    }

    quoxle_test::TempFolder site;
};

TEST_F(WebRootTest, ServesTheFolderOwnFilesAndNothingElse) {
    const HttpReply index = Request("GET /");
    EXPECT_EQ(index.status, 200u);
    EXPECT_EQ(index.body, "<!doctype html><title>Q</title>");
    EXPECT_TRUE(Has(index, "Content-Type: text/html; charset=utf-8")) << index.head;
    EXPECT_TRUE(Has(index, "Cache-Control: no-cache")) << index.head;
    const HttpReply module = Request("GET /quoxle.wasm");
    EXPECT_EQ(module.status, 200u);
    EXPECT_EQ(module.body, std::string("\0asm", 4));
    EXPECT_TRUE(Has(module, "Content-Type: application/wasm")) << module.head;
    // Only the folder's own files, by their exact names; the service's addresses are unchanged.
    for (const char* target : {"GET /index.html/x", "GET /inner/secret.txt", "GET /inner",
                               "GET /missing.js", "GET /%2e%2e/index.html", "POST /quoxle.wasm"})
        EXPECT_EQ(Request(target).status, 404u) << target;
    EXPECT_EQ(Request("GET /..%2fetc%2fpasswd").status, 400u);
    EXPECT_EQ(Request("GET /ping").status, 200u);
}

TEST_F(WebRootTest, AnswersNamedOriginsOnly) {
    const HttpReply named = Request("GET /ping", "https://play.example.org");
    EXPECT_TRUE(Has(named, "Access-Control-Allow-Origin: https://play.example.org")) << named.head;
    EXPECT_TRUE(Has(named, "Vary: Origin")) << named.head;
    for (const char* other : {"https://evil.example.org", "null", ""}) {
        const HttpReply reply = Request("GET /ping", other);
        EXPECT_EQ(reply.head.find("Access-Control-Allow-Origin"), std::string::npos) << other;
    }
}

TEST(WebFilesTest, RefusesAFolderWithoutAPage) {
    quoxle_test::TempFolder empty;
    EXPECT_THROW(WebFiles(empty.Path()), std::runtime_error);
    EXPECT_THROW(WebFiles(empty.Path() / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace server::test
