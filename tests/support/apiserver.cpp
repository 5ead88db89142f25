#include "support/apiserver.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>
#include <thread>

namespace {

// A PNG of one white pixel, for the photo and the QR code.
const unsigned char kPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0x0d, 0xef, 0x46,
    0xb8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

constexpr size_t kPiece = 16 << 10;

// A reply's body, its text `repeat` times over, handed out in pieces
// without ever being whole in memory.
class Body {
public:
    explicit Body(const LocalApiServer::Reply& reply)
        : m_pattern(reply.body.size()), m_size(reply.body.size() * reply.repeat) {
        // Room for a whole piece from any place in the text.
        const size_t copies =
            reply.repeat > 1 && m_pattern > 0 ? std::min(reply.repeat, kPiece / m_pattern + 2) : 1;
        for (size_t i = 0; i < copies; ++i) m_window += reply.body;
    }
    size_t Size() const { return m_size; }
    // The bytes from offset, at most `most` of them.
    std::string_view Piece(size_t offset, size_t most) const {
        const size_t start = offset % m_pattern;
        return std::string_view(m_window).substr(
            start, std::min({most, kPiece, m_size - offset, m_window.size() - start}));
    }

private:
    std::string m_window;
    size_t m_pattern;
    size_t m_size;
};

enum class Wrote { Failed, More, Last };

}  // namespace

LocalApiServer::Reply LocalApiServer::Reply::Json(std::string body, int status) {
    Reply reply;
    reply.body = std::move(body);
    reply.status = status;
    return reply;
}

LocalApiServer::Reply LocalApiServer::Reply::File(std::string bytes, std::string contentType) {
    Reply reply;
    reply.body = std::move(bytes);
    reply.contentType = std::move(contentType);
    return reply;
}

void LocalApiServer::Send(const Reply& reply, httplib::Response& res) {
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    auto body = std::make_shared<const Body>(reply);
    if (body->Size() == 0) {
        res.set_content("", reply.contentType);
        return;
    }
    auto write = [this, body](size_t offset, size_t most, httplib::DataSink& sink) {
        const std::string_view piece = body->Piece(offset, most);
        if (!sink.write(piece.data(), piece.size())) {
            CountSent(0, true);  // the client has gone
            return Wrote::Failed;
        }
        const bool last = offset + piece.size() == body->Size();
        CountSent(piece.size(), last);
        return last ? Wrote::Last : Wrote::More;
    };
    auto sized = [write](size_t offset, size_t length, httplib::DataSink& sink) {
        return write(offset, length, sink) != Wrote::Failed;
    };
    // Without a length, the last piece ends the body.
    auto unsized = [write](size_t offset, httplib::DataSink& sink) {
        const Wrote wrote = write(offset, SIZE_MAX, sink);
        if (wrote == Wrote::Last) sink.done();
        return wrote != Wrote::Failed;
    };
    // Half of the announced body, then the connection closes.
    auto cut = [this, write, half = body->Size() / 2](size_t offset, size_t,
                                                      httplib::DataSink& sink) {
        if (offset < half) return write(offset, half - offset, sink) != Wrote::Failed;
        CountSent(0, true);
        return false;
    };
    switch (reply.delivery) {
        case Delivery::WithLength:
            res.set_content_provider(body->Size(), reply.contentType, sized);
            break;
        case Delivery::WithoutLength:
            res.set_content_provider(reply.contentType, unsized);
            break;
        case Delivery::Chunked:
            res.set_chunked_content_provider(reply.contentType, unsized);
            break;
        case Delivery::CutShort:
            res.set_content_provider(body->Size(), reply.contentType, cut);
            break;
    }
}

void LocalApiServer::CountSent(size_t bytes, bool ended) {
    std::lock_guard lock(m_lock);
    m_sent += bytes;
    if (ended) ++m_bodiesEnded;
    m_arrived.notify_all();
}

size_t LocalApiServer::SentBytes() const {
    std::lock_guard lock(m_lock);
    return m_sent;
}

::testing::AssertionResult LocalApiServer::WaitForBodiesEnded(
    size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_lock);
    if (m_arrived.wait_for(lock, limit, [&] { return m_bodiesEnded >= count; }))
        return ::testing::AssertionSuccess();
    return TimedOut(limit, std::to_string(count) + " bodies to end");
}

::testing::AssertionResult LocalApiServer::TimedOut(std::chrono::milliseconds limit,
                                                    const std::string& what) const {
    auto failure = ::testing::AssertionFailure();
    failure << "waited " << limit.count() << " ms for " << what << ": " << m_requests.size()
            << " requests arrived, " << m_bodiesEnded << " bodies ended, " << m_sent
            << " body bytes sent";
    for (const Request& request : m_requests) failure << "\n  " << request.target;
    return failure;
}

LocalApiServer::LocalApiServer() : LocalApiServer(0) {}

LocalApiServer::LocalApiServer(int port) {
    LocalServer::Options options;
    options.port = port;
    m_server = std::make_unique<LocalServer>([this](httplib::Server& s) { Routes(s); }, options);
    SetDefaults();
}

LocalApiServer::~LocalApiServer() { m_server.reset(); }

std::string LocalApiServer::IndexTarget(const std::map<std::string, std::string>& pairs) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string target = "/index.php?";
    for (const auto& [key, value] : pairs) {
        target += key + "=";
        for (char c : value) {
            const auto b = static_cast<unsigned char>(c);
            if (std::isalnum(b) || c == '-' || c == '.' || c == '_' || c == '~') {
                target += c;
            } else {
                target += '%';
                target += kHex[b >> 4];
                target += kHex[b & 15];
            }
        }
        target += "&";
    }
    target.pop_back();
    return target;
}

std::string LocalApiServer::BaseAddress() const { return "http://" + m_server->Host(); }

std::string LocalApiServer::FileUrl(const std::string& name) const {
    return BaseAddress() + "files/" + name;
}

void LocalApiServer::SetReply(const std::string& cls, const std::string& type, Reply reply) {
    std::lock_guard lock(m_lock);
    m_replies[cls + "/" + type] = std::move(reply);
}

void LocalApiServer::SetFile(const std::string& name, Reply reply) {
    std::lock_guard lock(m_lock);
    m_replies["files/" + name] = std::move(reply);
}

std::vector<LocalApiServer::Request> LocalApiServer::Requests() const {
    std::lock_guard lock(m_lock);
    return m_requests;
}

::testing::AssertionResult LocalApiServer::WaitForRequests(size_t count,
                                                           std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_lock);
    if (m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; }))
        return ::testing::AssertionSuccess();
    return TimedOut(limit, std::to_string(count) + " requests");
}

void LocalApiServer::Record(const httplib::Request& request) {
    Request recorded{request.target, request.path, {}};
    for (const auto& [key, value] : request.params) recorded.params.emplace(key, value);
    std::lock_guard lock(m_lock);
    m_requests.push_back(std::move(recorded));
    m_arrived.notify_all();
}

LocalApiServer::Reply LocalApiServer::Lookup(const std::string& key, const Reply& missing) const {
    std::lock_guard lock(m_lock);
    auto it = m_replies.find(key);
    return it == m_replies.end() ? missing : it->second;
}

// A request's reply is chosen before the request shows in Requests(): a
// test that waits for a request and then sets another reply changes the
// next one, never the one under way.
void LocalApiServer::Routes(httplib::Server& server) {
    static const Reply kUnknown = Reply::Json(R"({"success":false,"msg":"unknown"})", 404);
    server.Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
        const Reply reply =
            Lookup(req.get_param_value("class") + "/" + req.get_param_value("type"), kUnknown);
        Record(req);
        Send(reply, res);
    });
    server.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const Reply reply = Lookup("files/" + std::string(req.matches[1]), kUnknown);
        Record(req);
        Send(reply, res);
    });
    server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Record(req);
        Send(kUnknown, res);
    });
}

void LocalApiServer::SetDefaults() {
    const std::string base = BaseAddress();
    const std::string account = R"("user_id":"10001","open_key":"OPENKEY10001")";
    const std::string pixel(reinterpret_cast<const char*>(kPixelPng), sizeof kPixelPng);
    std::lock_guard lock(m_lock);
    m_replies = {
        {"System/GetConfig",
         Reply::Json(R"({"success":true,"result":{"domain":")" + base + R"(","user_info_url":")" +
                     base + R"(user","binding_phone":false}})")},
        {"System/Upgrade", Reply::Json(R"({"success":false,"msg":"已是最新版本"})")},
        {"System/Feedback", Reply::Json(R"({"success":true})")},
        {"System/OpenStatistics", Reply::Json(R"({"success":true})")},
        {"System/LoginStatistics", Reply::Json(R"({"success":true})")},
        {"WeChat/GetUserInfo",
         Reply::Json(
             R"({"success":true,"result":{"uid":"10001","username":"demo","nickname":"演示用户",)"
             R"("open_key":"OPENKEY10001","open_id":null,"photo":")" +
             base + R"(files/avatar.png"}})")},
        {"WeChat/GetCode", Reply::Json(R"({"success":true,"result":")" + base +
                                       R"(files/qrcode.png","guid":"guid-10001"})")},
        {"WeChat/Polling", Reply::Json(R"({"success":true,"result":{"status":"success",)" +
                                       account + R"(,"phone":"13800138000"}})")},
        {"Sms/getMsm", Reply::Json(R"({"success":true,"result":{"status":true}})")},
        {"Sms/checkCode",
         Reply::Json(R"({"success":true,"result":{"status":true,)" + account + "}}")},
        {"files/avatar.png", Reply::File(pixel, "image/png")},
        {"files/qrcode.png", Reply::File(pixel, "image/png")},
        {"files/update.exe", Reply::File("an installer would be here")},
    };
}
