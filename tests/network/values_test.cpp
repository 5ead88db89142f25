/*
 * Checks the value types that requests and replies are made of, without any transfer: who owns a
 * block or a user datum after a copy or a move, and how a URL's text is composed. Fill and Bytes
 * write and read a body for the memory and response tests. Only the Escape tests need a libcurl
 * handle, which their fixture creates and frees for each test.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "network/request.h"
#include "network/response.h"
#include "network/url.h"

namespace {

using Http::Memory;
using Http::Request;
using Http::Response;
using Http::UploadedData;
using Http::URL;

// Puts a copy of the bytes into a body, as the transfer would.
void Fill(Memory& body, const std::string& bytes) {
    // One byte more than needed, so that an empty text still asks for a block of non-zero size.
    // The extra byte stays unset: a body's length is its Size, not a terminator.
    char* block = static_cast<char*>(std::malloc(bytes.size() + 1));
    std::memcpy(block, bytes.data(), bytes.size());
    // The old block is freed before its pointer is replaced, and the body takes over the new one.
    std::free(body.MemoryAddr());
    body.MemoryAddr(block);
    body.Size(static_cast<unsigned int>(bytes.size()));
}

std::string Bytes(const Memory& body) { return std::string(body.MemoryAddr(), body.Size()); }

TEST(MemoryTest, CopyHoldsTheBytesInItsOwnBlockAndComparesByIdentity) {
    Memory body;
    Fill(body, std::string("a\0b\xff", 4));
    Memory copy(body);
    EXPECT_EQ(Bytes(copy), Bytes(body));
    EXPECT_NE(copy.MemoryAddr(), body.MemoryAddr());
    EXPECT_FALSE(copy == body);
    // Equality asks whether both hold the same block, so equal bytes in two blocks do not count as
    // equal.
    EXPECT_FALSE(Memory(body) == copy);
    EXPECT_TRUE(body == body);

    Memory empty;
    Memory emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Size(), 0u);
    // Even the copy of an empty body has a block of its own.
    EXPECT_NE(emptyCopy.MemoryAddr(), nullptr);
}

TEST(MemoryTest, MoveTakesTheBlockAndLeavesTheSourceWithout) {
    Memory body;
    Fill(body, "payload");
    char* block = body.MemoryAddr();
    Memory moved(std::move(body));
    EXPECT_EQ(moved.MemoryAddr(), block);
    EXPECT_EQ(Bytes(moved), "payload");
    EXPECT_EQ(body.MemoryAddr(), nullptr);  // NOLINT(bugprone-use-after-move)
    // The size stays behind when the block moves, so a moved-from body is recognised by its null
    // pointer; Bytes must not be called on it.
    EXPECT_EQ(body.Size(), 7u);
}

TEST(ResponseTest, CopyAndMoveCarryCodeAndHandle) {
    Response response;
    Fill(response, "body");
    response.CurlCode(CURLE_COULDNT_CONNECT);
    // The handle is only carried along and compared as an address, so that of a local int will do.
    int handle = 0;
    response.Curl(&handle);

    Response copy(response);
    EXPECT_EQ(Bytes(copy), "body");
    EXPECT_EQ(copy.CurlCode(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(copy.Curl(), &handle);
    EXPECT_FALSE(copy == std::move(response));  // different blocks

    Response moved(std::move(copy));
    EXPECT_EQ(Bytes(moved), "body");
    EXPECT_EQ(moved.CurlCode(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(moved.Curl(), &handle);
    EXPECT_TRUE(moved == std::move(moved));
}

TEST(AttribMapTest, KeepsTheFirstValueAndJoinsInKeyOrderUnencoded) {
    URL::AttribMap attribs{{"b", "x y"}, {"a", "1"}, {"b", "second"}};
    EXPECT_EQ(attribs.size(), 2u);
    EXPECT_EQ(attribs.ToString(), "a=1&b=x y");
    attribs.insert({"a", "other"});
    EXPECT_EQ(attribs["a"], "1");
    // Reading a missing key inserts it with an empty value, as in a standard map, which is why the
    // next text ends in "&c=".
    EXPECT_EQ(attribs["c"], "");
    EXPECT_EQ(attribs.ToString(), "a=1&b=x y&c=");
    EXPECT_EQ(URL::AttribMap().ToString(), "");
}

class EscapeTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, so the tests can use the handle unchecked.
    void SetUp() override { ASSERT_NE(m_curl, nullptr); }
    void TearDown() override { curl_easy_cleanup(m_curl); }
    CURL* m_curl = curl_easy_init();
};

TEST_F(EscapeTest, ComposesSchemeHostPathAndEncodedValuesInKeyOrder) {
    // The host brings its own slash: the parts are joined as they are, and without it the path
    // would run into the port.
    const std::string host = "example.test:8080/";
    const struct {
        URL::AttribMap attribs;
        std::string query;
    } cases[] = {
        {{{"b", "1"}, {"a", "x y"}}, "?a=x%20y&b=1"},
        {{}, ""},
        {{{"empty", ""}}, "?empty="},
        {{{"safe", "AZaz09-._~"}}, "?safe=AZaz09-._~"},
        {{{"k", "&=?/+%#"}}, "?k=%26%3D%3F%2F%2B%25%23"},
        {{{"name", "中"}}, "?name=%E4%B8%AD"},
        {{{"a b", "v"}}, "?a b=v"},  // keys go in as given
    };
    for (const auto& c : cases) {
        URL url(host, "index.php", c.attribs);
        url.Escape(m_curl);
        EXPECT_EQ(url.ToString(), "http://" + host + "index.php" + c.query) << c.query;
    }
}

TEST_F(EscapeTest, KeepsAGivenOrComposedText) {
    URL given("http://given.test/a b?x=%zz");
    // The space and the broken "%zz" would both change if a complete URL were encoded again.
    given.Escape(m_curl);
    EXPECT_EQ(given.ToString(), "http://given.test/a b?x=%zz");

    URL composed("h/", "p", {{"k", "v"}});
    composed.Escape(m_curl);
    // The copy carries the composed text along, so a second Escape leaves it alone.
    URL again = composed;
    again.Escape(m_curl);
    EXPECT_EQ(again.ToString(), "http://h/p?k=v");
    EXPECT_TRUE(again == composed);

    URL secure("https", "h/", "p", {{"k", "v w"}});
    secure.Escape(m_curl);
    EXPECT_EQ(secure.ToString(), "https://h/p?k=v%20w");

    URL empty;
    EXPECT_EQ(empty.ToString(), "");
    // With no scheme, host or path, only the fixed separator is left.
    empty.Escape(m_curl);
    EXPECT_EQ(empty.ToString(), "://");
}

// A user datum whose release the tests count; its text member makes a
// release that skips the derived part show up as a leak.
struct CountedRecord : Http::UserRecord {
    CountedRecord(std::string name, int* released) : name(std::move(name)), released(released) {}
    ~CountedRecord() override { ++*released; }
    std::string name;
    int* released;
};

TEST(RequestTest, OwnsItsUserDatumAndHandsItOverOnMove) {
    int released = 0;
    // 64 characters are too many for the usual in-place storage of a string, so the name takes
    // heap memory that a leak check can miss.
    auto* record = new CountedRecord(std::string(64, 'r'), &released);
    {
        auto source = std::make_unique<Request>(URL("http://h/"), record);
        Request moved(std::move(*source));
        EXPECT_EQ(source->UserData(), nullptr);
        EXPECT_EQ(moved.UserData(), record);
        // The source is destroyed first, while the moved request still lives: a count of 0 shows
        // that it no longer owns the record. The end of the block then releases it exactly once.
        source.reset();
        EXPECT_EQ(released, 0);
    }
    EXPECT_EQ(released, 1);
}

TEST(RequestTest, GetAndPostStartUnhandled) {
    const std::vector<UploadedData> fields{{UploadedData::FILEPATH, "file", "/tmp/x"},
                                           {UploadedData::TEXT, "note", "n"}};
    Request get(URL("http://h/"), nullptr);
    Request post(URL("http://h/"), fields, nullptr);
    EXPECT_TRUE(get.Unhandled());
    EXPECT_TRUE(post.Unhandled());
    EXPECT_EQ(get.Type(), Request::GET);
    EXPECT_EQ(post.Type(), Request::POST);
    EXPECT_TRUE(get.Uploadeddatas().empty());
    EXPECT_EQ(post.Uploadeddatas(), fields);
}

TEST(UploadedDataTest, AFieldWithoutAKindSendsItsValue) {
    UploadedData field;
    EXPECT_EQ(field.Field(), UploadedData::TEXT);
    field.Key("k");
    field.Value("v");
    EXPECT_EQ(field, UploadedData(UploadedData::TEXT, "k", "v"));
}

}  // namespace
