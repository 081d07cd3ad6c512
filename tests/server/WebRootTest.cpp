// The browser edition's folder served beside the service (--web-root), and the CORS answer to
// pages of the origins the operator names.
#include <zlib.h>

#include <fstream>

#include "server/ServiceTestFixture.h"
#include "server/WebFiles.h"
#include "support/TempFolder.h"

namespace server::test {
namespace {

// Starts the service over a small temporary web folder and checks raw HTTP replies for files,
// caching, compression and cross-origin answers. SetUp fills the folder before Start, so each
// WebRootTest begins with the same site. Tests send a request line through Request and pick fields
// out of the reply's head with Has and Field, while Gunzip turns a compressed body back into the
// text Script generates. The WebFilesTest cases need no service: they call WebFiles directly.
class WebRootTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        Write("index.html", "<!doctype html><title>Q</title>");
        // The explicit length is needed because the text starts with a zero byte; built from the
        // bare literal, the string would be empty.
        Write("quoxle.wasm", std::string("\0asm", 4));
        Write("quoxle.js", Script());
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
    // The line is the method and target without the version. An empty origin leaves the Origin
    // field out, and fields is pasted in as it is, so each field in it must end with its own CRLF.
    HttpReply Request(const std::string& line, const std::string& origin = "",
                      const std::string& fields = "") const {
        return client->Raw(line + " HTTP/1.1\r\nHost: x\r\n" +
                           (origin.empty() ? "" : "Origin: " + origin + "\r\n") + fields +
                           "Connection: close\r\n\r\n");
    }
    static bool Has(const HttpReply& reply, const std::string& field) {
        // Including the CRLF makes the value match to its end: "Vary: Origin" is not found in
        // "Vary: Origin, Accept-Encoding".
        return reply.head.find(field + "\r\n") != std::string::npos;
    }
    static std::string Field(const HttpReply& reply, const std::string& name) {
        // The leading CRLF keeps a name from matching the tail of a longer one, as Encoding would
        // in Content-Encoding. A missing field gives an empty string, the same as a field with no
        // value.
        const auto at = reply.head.find("\r\n" + name + ": ");
        if (at == std::string::npos)
            return {};
        // Skips the CRLF, the name and the colon with its space: for Vary that is 4 + 4 = 8
        // characters past at.
        const auto start = at + name.size() + 4;
        return reply.head.substr(start, reply.head.find("\r\n", start) - start);
    }
    static std::string Script() {
        std::string text;
        // 500 nearly equal lines make 15780 bytes, repetitive enough for gzip to bring them under
        // a quarter, 3945.
        for (int i = 0; i < 500; ++i)
            text += "function f" + std::to_string(i) + "() { return " + std::to_string(i) + "; }\n";
        return text;
    }
    static std::string Gunzip(const std::string& bytes) {
        z_stream stream{};
        // 15 is zlib's largest window, and the added 16 makes it expect a gzip header and trailer,
        // so a bare zlib stream fails here.
        inflateInit2(&stream, 15 + 16);
        std::string out(1 << 20, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        stream.avail_in = static_cast<uInt>(bytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // Z_FINISH asks for the whole stream in one call, so the 1 MiB buffer has to hold all the
        // output. A cut-off, damaged or larger stream does not reach Z_STREAM_END and gives the
        // marker text.
        const int result = inflate(&stream, Z_FINISH);
        out.resize(stream.total_out);
        inflateEnd(&stream);
        return result == Z_STREAM_END ? out : "(not gzip)";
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
        // Searching for the bare field name rejects any value, a wildcard included. The empty
        // origin stands for a request without an Origin field.
        EXPECT_EQ(reply.head.find("Access-Control-Allow-Origin"), std::string::npos) << other;
    }
}

TEST_F(WebRootTest, GzipsForClientsThatTakeIt) {
    const HttpReply plain = Request("GET /quoxle.js");
    EXPECT_EQ(plain.body, Script());
    EXPECT_EQ(Field(plain, "Content-Encoding"), "");
    EXPECT_EQ(Field(plain, "Vary"), "Accept-Encoding");
    const HttpReply gzipped =
        Request("GET /quoxle.js", "", "Accept-Encoding: gzip, deflate, br\r\n");
    EXPECT_EQ(Field(gzipped, "Content-Encoding"), "gzip") << gzipped.head;
    EXPECT_EQ(Field(gzipped, "Vary"), "Accept-Encoding");
    EXPECT_LT(gzipped.body.size(), Script().size() / 4);
    EXPECT_EQ(Gunzip(gzipped.body), Script());
    // Each form has its own tag, so a cache never takes one for the other.
    EXPECT_FALSE(Field(plain, "ETag").empty());
    EXPECT_NE(Field(plain, "ETag"), Field(gzipped, "ETag"));
    for (const char* refusing : {"gzip;q=0", "identity", "br, gzip; q=0.000", "*;q=0"}) {
        const HttpReply reply =
            Request("GET /quoxle.js", "", "Accept-Encoding: " + std::string(refusing) + "\r\n");
        // A zero weight refuses gzip however it is written, with spaces, with extra zeros or
        // through the wildcard; identity simply does not offer it.
        EXPECT_EQ(reply.body, Script()) << refusing;
        EXPECT_EQ(Field(reply, "Content-Encoding"), "") << refusing;
    }
    // A file gzip does not shrink is sent as it is, and depends on no request field.
    const HttpReply module = Request("GET /quoxle.wasm", "", "Accept-Encoding: gzip\r\n");
    // A gzip header and trailer alone take 18 bytes, more than this file's 4.
    EXPECT_EQ(module.body, std::string("\0asm", 4));
    EXPECT_EQ(Field(module, "Content-Encoding"), "");
    EXPECT_EQ(Field(module, "Vary"), "");
    const HttpReply named = Request("GET /quoxle.js", "https://play.example.org");
    EXPECT_EQ(Field(named, "Vary"), "Accept-Encoding, Origin");
}

TEST_F(WebRootTest, AnswersAnUnchangedFileWithoutItsBody) {
    const std::string gzipField = "Accept-Encoding: gzip\r\n";
    const std::string plainTag = Field(Request("GET /quoxle.js"), "ETag");
    const std::string gzipTag = Field(Request("GET /quoxle.js", "", gzipField), "ETag");
    struct Case {
        std::string fields;
        unsigned status;
    };
    const std::vector<Case> cases = {
        {"If-None-Match: " + plainTag + "\r\n", 304},
        {"If-None-Match: \"other\", W/" + plainTag + "\r\n", 304},
        {"If-None-Match: *\r\n", 304},
        {gzipField + "If-None-Match: " + gzipTag + "\r\n", 304},
        // The tag of the other form, or of nothing.
        {"If-None-Match: " + gzipTag + "\r\n", 200},
        {gzipField + "If-None-Match: " + plainTag + "\r\n", 200},
        {"If-None-Match: \"other\"\r\n", 200},
        {"If-None-Match: " + plainTag.substr(1, plainTag.size() - 2) + "\r\n", 200},
    };
    // The tags are compared weakly, so a W/ prefix still matches, but a tag must belong to the
    // form this request would get. The last case strips the quotes with substr, leaving no valid
    // tag.
    for (const Case& c : cases) {
        const HttpReply reply = Request("GET /quoxle.js", "", c.fields);
        EXPECT_EQ(reply.status, c.status) << c.fields;
        if (c.status == 304) {
            EXPECT_EQ(reply.body, "") << c.fields;
            EXPECT_FALSE(Field(reply, "ETag").empty()) << reply.head;
            EXPECT_EQ(Field(reply, "Cache-Control"), "no-cache");
            EXPECT_EQ(Field(reply, "Content-Length"), "") << reply.head;
            EXPECT_EQ(Field(reply, "Content-Encoding"), "") << reply.head;
        }
    }
    // A changed file, once the service reads the folder again, has a new tag.
    Write("quoxle.js", Script() + "// more\n");
    EXPECT_NE(WebFiles(site.Path()).Find({"quoxle.js"})->plain.etag, plainTag);
}

TEST(WebFilesTest, ReadsAcceptEncodingAndIfNoneMatch) {
    const std::vector<std::pair<std::string, bool>> encodings = {
        {"gzip", true},
        {"GZIP", true},
        {"deflate, gzip;q=0.5", true},
        {"x-gzip", true},
        {"*", true},
        {"gzip;q=0, *", false},
        {"gzip ; q=0.0", false},
        {"*;q=0", false},
        {"", false},
        {"identity", false},
        {"br;q=1, gzipx", false},
        {"gzip;q=0.01", true},
    };
    // An entry naming gzip outranks the wildcard, which is why "gzip;q=0, *" is refused. Names
    // match whole, so gzipx does not count, and even a weight of 0.01 accepts.
    for (const auto& [field, accepted] : encodings)
        EXPECT_EQ(WebFiles::AcceptsGzip(field), accepted) << field;
    const std::vector<std::pair<std::string, bool>> matches = {
        {"\"a-1\"", true},   {"W/\"a-1\"", true}, {" \"b\" ,\"a-1\"", true}, {"*", true},
        {"\"a-12\"", false}, {"a-1", false},      {"\"a-1", false},          {"", false},
    };
    // The quotes are part of the tag: a-1 without them or with only the first one matches nothing,
    // and a-12 does not match by its beginning.
    for (const auto& [field, named] : matches)
        EXPECT_EQ(WebFiles::NamesTag(field, "\"a-1\""), named) << field;
}

TEST(WebFilesTest, RefusesAFolderWithoutAPage) {
    quoxle_test::TempFolder empty;
    EXPECT_THROW(WebFiles(empty.Path()), std::runtime_error);
    EXPECT_THROW(WebFiles(empty.Path() / "missing"), std::runtime_error);
}

}  // namespace
}  // namespace server::test
