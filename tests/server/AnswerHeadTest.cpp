/*
 * Checks the bytes of an answer's head by reading them back with Boost.Beast's HTTP parser instead
 * of comparing them with fixed text. A table of heads is written out with AppendTo, joined to a
 * body and parsed, and each parsed field is compared with the member it came from. A second test
 * ties ReadyAnswer to the same writer: its stored bytes must equal its own head written out,
 * followed by its body.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

#include "server/AnswerHead.h"

namespace server {
namespace {

namespace http = boost::beast::http;

// What an HTTP client reads of the bytes.
http::response<http::string_body> Read(const std::string& bytes) {
    http::response_parser<http::string_body> parser;
    // Without eager, put stops after the header and leaves the body unread even though its bytes
    // are in the same buffer.
    parser.eager(true);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(bytes), error);
    if (!error && !parser.is_done()) {
        // The whole answer is there: a parser left waiting would wait forever.
        parser.put_eof(error);
    }
    EXPECT_FALSE(error) << error.message() << " in " << bytes;
    EXPECT_TRUE(parser.is_done()) << bytes;
    return parser.release();
}

// A field that is absent reads as an empty string, so one comparison covers both a member that was
// written and an empty one that was left out.
std::string Field(const http::response<http::string_body>& read, http::field field) {
    return std::string(read[field]);
}

constexpr std::string_view kText = "text/plain; charset=utf-8";

}  // namespace

TEST(AnswerHeadTest, ClientsReadEveryFieldAndTheBodyWhole) {
    const struct {
        AnswerHead head;
        const char* vary;
        // Beside type, cache control and length.
        std::size_t otherFields;
    } cases[] = {
        {{.status = 200, .contentType = kText, .cacheControl = "no-store"}, "", 0},
        {{.status = 405, .contentType = kText, .cacheControl = "no-store", .allow = "POST"}, "", 1},
        {{.status = 429, .contentType = kText, .cacheControl = "no-store", .retryAfter = 7}, "", 1},
        {{.status = 200,
          .contentType = "application/json",
          .cacheControl = "no-cache",
          .corsOrigin = "https://example.org"},
         "Origin",
         2},
        {{.status = 200,
          .contentType = "text/javascript",
          .cacheControl = "no-cache",
          .contentEncoding = "gzip",
          .etag = "\"g-1f\"",
          .vary = "Accept-Encoding",
          .corsOrigin = "https://example.org"},
         "Accept-Encoding, Origin",
         4},
        {{.status = 304,
          .contentType = "text/html",
          .cacheControl = "no-cache",
          .etag = "\"p-1f\""},
         "",
         1},
        {{.status = 503, .contentType = kText, .cacheControl = "no-store", .keepAlive = false},
         "",
         1},
    };
    for (const auto& c : cases) {
        AnswerHead head = c.head;
        // A 304 has no body, and says no length.
        const std::string body = head.status == 304 ? "" : "the body, \r\n\r\n with a blank line";
        // The length has to be set before AppendTo, since the head goes out ahead of the body.
        head.contentLength = body.size();
        std::string bytes;
        head.AppendTo(bytes);
        bytes += body;
        const auto read = Read(bytes);
        EXPECT_EQ(read.result_int(), head.status) << bytes;
        EXPECT_EQ(Field(read, http::field::content_type), head.contentType) << bytes;
        EXPECT_EQ(Field(read, http::field::cache_control), head.cacheControl) << bytes;
        EXPECT_EQ(Field(read, http::field::allow), head.allow) << bytes;
        EXPECT_EQ(Field(read, http::field::access_control_allow_origin), head.corsOrigin) << bytes;
        // Compared with the table, not with head.vary: a CORS origin adds Origin to whatever the
        // head already varies on, so "Accept-Encoding" becomes "Accept-Encoding, Origin".
        EXPECT_EQ(Field(read, http::field::vary), c.vary) << bytes;
        EXPECT_EQ(Field(read, http::field::etag), head.etag) << bytes;
        EXPECT_EQ(Field(read, http::field::content_encoding), head.contentEncoding) << bytes;
        // A retryAfter of 0 means no such field.
        EXPECT_EQ(Field(read, http::field::retry_after),
                  head.retryAfter != 0 ? std::to_string(head.retryAfter) : "")
            << bytes;
        EXPECT_EQ(read.keep_alive(), head.keepAlive) << bytes;
        EXPECT_EQ(read.body(), body) << bytes;
        // Both sides are booleans: the length is missing exactly when the status is 304, although
        // contentLength is 0 there.
        EXPECT_EQ(read.find(http::field::content_length) == read.end(), head.status == 304)
            << bytes;
        // The exact count catches fields that no comparison above names. The gzip row gives 2 + 1
        // + 4 = 7, the 304 row 2 + 0 + 1 = 3.
        const std::size_t fields = 2 + (head.status == 304 ? 0 : 1) + c.otherFields;
        EXPECT_EQ(static_cast<std::size_t>(std::distance(read.begin(), read.end())), fields)
            << bytes;
    }
}

TEST(AnswerHeadTest, ReadyAnswerIsTheHeadOfAKeptAliveConnectionThenTheBody) {
    const ReadyAnswer ready(200, kText, "no-store", "[1,2]");
    // The length is derived from the body: "[1,2]" is 5 bytes.
    EXPECT_EQ(ready.Head(), (AnswerHead{.status = 200,
                                        .contentType = kText,
                                        .cacheControl = "no-store",
                                        .keepAlive = true,
                                        .contentLength = 5}));
    std::string expected;
    ready.Head().AppendTo(expected);
    EXPECT_EQ(ready.Bytes(), expected + "[1,2]");
    EXPECT_EQ(ready.Body(), "[1,2]");
    EXPECT_TRUE(Read(std::string(ready.Bytes())).keep_alive());
}

}  // namespace server
