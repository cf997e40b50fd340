// SPDX-License-Identifier: MIT
#include "messaging/http.h"
#include "reporting/response.h"
#include "tests/support/captured_log.h"
#include "tests/support/cloud.h"
#include "tests/support/failing_memory.h"
#include "tests/support/memory_file.h"

#include <set>
#include <utility>

namespace {

constexpr char echo[] = "https://www.vexa.example/echo";

unique_response response(size_t max_size = 4096)
{
    return unique_response{curl_simple_response_init(max_size)};
}

unique_headers lines(std::initializer_list<const char *> texts)
{
    curl_slist *list = nullptr;
    for (const char *text : texts)
        list = curl_slist_append(list, text);
    return unique_headers{list};
}

std::string host_of(const char *https_url)
{
    const std::string rest = https_url + strlen("https://");
    return rest.substr(0, rest.find('/'));
}

} // namespace

TEST(http, sends_what_it_is_given)
{
    const cloud there;
    const unique_response r = response();
    const auto seen = [&] {
        return there.last("method") + " '" + there.last("body") + "' " + there.last_header("content-type") + ' ' +
               there.last_header("content-length");
    };
    const unique_headers two = lines({"X-One: 1", "Content-Type: text/x"});
    const std::string form = "application/x-www-form-urlencoded", million(1'000'000, 'm');
    const std::shared_ptr<json_t> object{json_pack("{s:[b,n],s:s}", "z", 1, "a", "\xc3\xbc"), json_decref},
        number{json_integer(1), json_decref};

    EXPECT_EQ(curl_simple_get(echo, 0, nullptr, r.get()), 0);
    EXPECT_EQ(seen(), "GET '' (none) (none)");
    EXPECT_EQ(curl_simple_post(echo, 0, two.get(), "a\0b", 3, r.get()), 0);
    EXPECT_EQ(seen(), std::string("POST 'a\0b' text/x 3", 19));
    EXPECT_EQ(there.last_header("x-one"), "1");
    EXPECT_EQ(curl_simple_put(echo, 0, nullptr, million.data(), million.size(), r.get()), 0);
    EXPECT_EQ(seen(), "PUT '" + million + "' " + form + " 1000000");
    EXPECT_EQ(curl_simple_post_json(echo, 0, object.get(), r.get()), 0);
    EXPECT_EQ(seen(), "POST '{\"z\":[true,null],\"a\":\"\xc3\xbc\"}' application/json 26");
    EXPECT_EQ(curl_simple_post(echo, 0, nullptr, "body", 0, r.get()), 0);
    EXPECT_EQ(seen(), "POST '' (none) (none)") << "a pointer without bytes is no body";
    EXPECT_EQ(curl_simple_put_json(echo, 0, nullptr, r.get()), 0);
    EXPECT_EQ(seen(), "PUT '' application/json (none)");
    EXPECT_EQ(there.requests(), 6u);
    {
        const captured_log log;
        EXPECT_EQ(curl_simple_put_json(echo, 0, number.get(), r.get()), CURLE_OUT_OF_MEMORY);
        EXPECT_EQ(log.text(), "[error] curl_simple.curl_simple_json(): Failed to dump json payload object\n");
    }
    EXPECT_EQ(there.requests(), 6u);
}

TEST(http, keeps_as_much_of_a_body_as_it_may)
{
    const cloud there;
    const struct {
        const char *manners;
        size_t max_size;
        long code;
        size_t received, kept;
    } rows[] = {
        {"large 3000", 2048, 200, 3000, 2048},
        {"large 300000", 200000, 200, 300000, 200000}, // comes in many pieces
        {"large 5000000", 5000000, 200, 5000000, 5000000},
        {"large 10", 0, 200, 10, 0},
        {"chunked", 4096, 200, 16, 16},
        {"empty", 4096, 200, 0, 0},
        {"status 503 out of order", 4096, 503, 12, 12}, // an answer like any other
        {"status 204", 4096, 204, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.manners);
        there.tell(row.manners);
        const unique_response r = response(row.max_size);
        EXPECT_EQ(curl_simple_post(echo, 0, nullptr, "in many chunks!!", 16, r.get()), 0);
        EXPECT_EQ(r->code, row.code);
        EXPECT_EQ(r->received, row.received);
        EXPECT_EQ(body_of(*r).size(), row.kept);
    }
    there.tell("body \"straight out\"");
    const int out = dup(STDOUT_FILENO), file = memory_file();
    fflush(stdout);
    dup2(file, STDOUT_FILENO);
    EXPECT_EQ(curl_simple_get(echo, 0, nullptr, nullptr), 0);
    fflush(stdout);
    dup2(out, STDOUT_FILENO);
    EXPECT_EQ(contents(file), "\"straight out\"");
    for (const auto &[after, line] :
         {std::pair{0, "Failed to allocate curl_simple_response\n"}, {1, "Failed to allocate response buffer\n"}}) {
        const captured_log log;
        curl_simple_response *none;
        {
            const failing_memory memory{size_t(after), 1};
            none = curl_simple_response_init(1);
        }
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(log.text(), std::string{"[error] curl_simple.curl_simple_response_init(): "} + line);
    }
}

TEST(http, accepts_nothing_but_a_good_answer_of_the_right_server)
{
    const cloud there;
    const struct {
        const char *manners;
        int result;
        long code;
        const char *reason; // in the log
        size_t heard;       // requests that were sent
    } rows[] = {
        {"certificate wrong", CURLE_PEER_FAILED_VERIFICATION, 0, "www.vexa.example", 0},
        {"certificate expired", CURLE_PEER_FAILED_VERIFICATION, 0, "certificate has expired", 0},
        {"certificate foreign", CURLE_PEER_FAILED_VERIFICATION, 0, "issuer certificate", 0},
        {"plain", CURLE_SSL_CONNECT_ERROR, 0, "", 0},
        {"garbage", CURLE_UNSUPPORTED_PROTOCOL, 0, "", 1},
        {"reset", CURLE_RECV_ERROR, 0, "", 1},
        {"cut", CURLE_PARTIAL_FILE, 200, "1 bytes remaining", 1},
        {"stall", CURLE_OPERATION_TIMEDOUT, 0, "timed out after 5", 1},
    };
    const std::string failed = "[debug] curl_simple.curl_simple(): GET '" + std::string{echo} + "' failed: [";
    size_t heard = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.manners);
        there.tell(row.manners);
        const unique_response r = response();
        const captured_log log{8};
        EXPECT_EQ(curl_simple_get(echo, 0, nullptr, r.get()), row.result);
        EXPECT_EQ(r->code, row.code);
        EXPECT_THAT(log.text(), testing::StartsWith(failed + std::to_string(row.result) + "] "));
        EXPECT_THAT(log.text(), testing::HasSubstr(row.reason));
        EXPECT_EQ(there.requests(), heard += row.heard);
    }
    there.tell("hangup");
    const std::string much(8'000'000, 'm');
    EXPECT_NE(curl_simple_put(echo, 0, nullptr, much.data(), much.size(), nullptr), 0) << "and no SIGPIPE";
    EXPECT_EQ(there.requests(), heard);
}

TEST(http, follows_redirects_over_http_only_and_tells_no_secret)
{
    const cloud there;
    const unique_headers secrets = lines({"Authorization: Basic c2VjcmV0", "Cookie: secret=1", "X-Mine: 1"});
    there.tell("at upload.vexa.example normal");
    for (const char *target : {"https://upload.vexa.example/echo", "http://upload.vexa.example/echo"}) {
        SCOPED_TRACE(target);
        there.tell(std::string{"at www.vexa.example redirect "} + target + " 307");
        const unique_response r = response();
        const std::string with_user = "https://user:secret@www.vexa.example/echo";
        EXPECT_EQ(curl_simple_post(echo, 0, secrets.get(), "body", 4, r.get()), 0);
        EXPECT_EQ(body_of(*r), "body");
        EXPECT_EQ(there.last("host"), "upload.vexa.example");
        EXPECT_EQ(there.last("method"), "POST");
        EXPECT_EQ(there.last_header("x-mine"), "1");
        EXPECT_EQ(there.last_header("authorization") + there.last_header("cookie"), "(none)(none)");
        EXPECT_EQ(curl_simple_get(with_user.c_str(), 0, nullptr, r.get()), 0);
        EXPECT_EQ(there.last("host"), "upload.vexa.example");
        EXPECT_EQ(there.last_header("authorization"), "(none)");
    }
    the_device.put("/tmp/secret", "secret");
    for (const char *target :
         {"file:///tmp/secret", "ftp://www.vexa.example/", "gopher://www.vexa.example/", "ldap://x"}) {
        SCOPED_TRACE(target);
        there.tell(std::string{"at www.vexa.example redirect "} + target);
        const unique_response r = response();
        EXPECT_EQ(curl_simple_get(echo, 0, nullptr, r.get()), CURLE_UNSUPPORTED_PROTOCOL);
        EXPECT_EQ(curl_simple_get(target, 0, nullptr, r.get()), CURLE_UNSUPPORTED_PROTOCOL);
        EXPECT_EQ(body_of(*r), "");
    }
}

TEST(http, asks_resolvers_over_https_one_after_the_other)
{
    const cloud there;
    const std::string first = host_of(curl_simple_doh_providers[0]), second = host_of(curl_simple_doh_providers[1]);
    constexpr uint32_t doh = VEXA_HTTP_DOH, fallback = VEXA_HTTP_DOH_FALLBACK;
    constexpr char hidden[] = "https://hidden.vexa.example/echo"; // not in /etc/hosts
    const struct {
        const char *why, *of_first, *of_second, *target;
        uint32_t flags;
        int result;
        bool asks_first, asks_second;
    } rows[] = {
        {"the system does not know it", "normal", "normal", hidden, 0, 6, false, false},
        {"the first resolver does", "normal", "normal", hidden, doh, 0, true, false},
        {"the second answers for the first", "status 503", "normal", hidden, doh, 0, true, true},
        {"a foreign resolver is not believed", "certificate foreign", "normal", hidden, doh, 0, false, true},
        {"what is no DNS message is none", "body \x01\xff", "empty", hidden, doh, 6, true, true},
        {"nor is one that is too large", "large 70000", "reset", echo, doh, 6, true, true},
        {"the system is asked last", "garbage", "body not DNS", echo, doh | fallback, 0, true, true},
        {"nobody knows it", "status 500", "status 500", hidden, doh | fallback, 6, true, true},
        {"the fall-back alone means nothing", "normal", "normal", hidden, fallback, 6, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        there.tell("normal");
        there.tell("at " + first + ' ' + row.of_first);
        there.tell("at " + second + ' ' + row.of_second);
        const size_t before = there.requests();
        const unique_response r = response();
        EXPECT_EQ(curl_simple_post(row.target, row.flags, nullptr, "found", 5, r.get()), row.result);
        EXPECT_EQ(body_of(*r), row.result == 0 ? "found" : "");
        std::set<std::string> asked;
        const std::shared_ptr<json_t> all = there.journal();
        for (size_t i = before; i < json_array_size(all.get()); i++)
            asked.insert(json_string_value(json_object_get(json_array_get(all.get(), i), "host")));
        EXPECT_EQ(asked.count(first), row.asks_first);
        EXPECT_EQ(asked.count(second), row.asks_second);
    }
}
