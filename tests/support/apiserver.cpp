#include "support/apiserver.h"

#include <cctype>
#include <thread>

namespace {

// A PNG of one white pixel, for the photo and the QR code.
const unsigned char kPixelPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0x9c, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0x0d, 0xef, 0x46,
    0xb8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

void Send(const LocalApiServer::Reply& reply, httplib::Response& res) {
    if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
    res.status = reply.status;
    if (!reply.location.empty()) res.set_header("Location", reply.location);
    auto body = std::make_shared<std::string>(reply.body);
    switch (reply.delivery) {
        case LocalApiServer::Delivery::WithLength:
            res.set_content(*body, reply.contentType);
            break;
        case LocalApiServer::Delivery::WithoutLength:
            res.set_content_provider(reply.contentType, [body](size_t, httplib::DataSink& sink) {
                sink.write(body->data(), body->size());
                sink.done();
                return true;
            });
            break;
        case LocalApiServer::Delivery::Chunked:
            res.set_chunked_content_provider(
                reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                    size_t n = std::min<size_t>(body->size() - offset, 1000);
                    if (n) sink.write(body->data() + offset, n);
                    if (offset + n == body->size()) sink.done();
                    return true;
                });
            break;
        case LocalApiServer::Delivery::CutShort:
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // closes the connection
                                         sink.write(body->data(), body->size() / 2);
                                         return true;
                                     });
            break;
    }
}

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

bool LocalApiServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_lock);
    return m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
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

void LocalApiServer::Routes(httplib::Server& server) {
    static const Reply kUnknown = Reply::Json(R"({"success":false,"msg":"unknown"})", 404);
    server.Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
        Record(req);
        Send(Lookup(req.get_param_value("class") + "/" + req.get_param_value("type"), kUnknown),
             res);
    });
    server.Get(R"(/files/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        Record(req);
        Send(Lookup("files/" + std::string(req.matches[1]), kUnknown), res);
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
