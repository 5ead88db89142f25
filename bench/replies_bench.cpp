// Peak memory of the server client when the server answers far past what a
// reply or a download may be: the four requests of the program's start each
// answered with SIZE MiB (sent in chunks, without a length), or one package
// download of SIZE MiB (with its length). Everything runs in a private home
// against a local stand-in for the server.
//
//   replies_bench startup|download [SIZE in MiB = 1024]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "keystone/httpaction.h"
#include "network/response.h"
#include "support/apiserver.h"
#include "support/isolatedhome.h"
#include "win/message.h"

namespace {

using Clock = std::chrono::steady_clock;
using Reply = LocalApiServer::Reply;
using Delivery = LocalApiServer::Delivery;

constexpr UINT kVersionReply = WM_USER + 201;
constexpr UINT kUserInfoReply = WM_USER + 206;

// Counts the downloads saved; frees every reply that comes.
class Window final : public win::MessageTarget {
public:
    Window() : hwnd(win::CreateWindowHandle(this)) {}
    ~Window() { win::DestroyWindowHandle(hwnd); }
    void OnPostedMessage(UINT msg, WPARAM wParam, LPARAM) override {
        if (msg == WM_PACKAGE_SAVED) {
            ++saved;
        } else if (msg == kVersionReply || msg == kUserInfoReply) {
            ++replies;
            delete reinterpret_cast<Http::Response*>(wParam);
        } else if (msg == WM_REPLY_NOT_JSON) {
            ++replies;
        }
    }
    // Runs the messages until `done` or the time has passed.
    template <typename Done>
    bool RunUntil(Done done, Clock::duration limit = std::chrono::minutes(15)) {
        const auto deadline = Clock::now() + limit;
        while (!done() && Clock::now() < deadline) {
            if (win::WaitForPostedMessages(std::chrono::milliseconds(100)))
                win::DispatchPostedMessages();
        }
        return done();
    }

    HWND hwnd;
    int saved = 0;
    int replies = 0;
};

// Peak resident memory of this process so far, in MiB.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

Reply Huge(size_t bytes, Delivery delivery) {
    Reply reply = Reply::File(std::string(4096, 'x'));
    reply.repeat = bytes / 4096;
    reply.delivery = delivery;
    return reply;
}

int Startup(LocalApiServer& server, Window& window, size_t bytes) {
    for (const auto& [cls, type] : {std::pair{"System", "GetConfig"},
                                    {"System", "OpenStatistics"},
                                    {"WeChat", "GetUserInfo"},
                                    {"System", "Upgrade"}})
        server.SetReply(cls, type, Huge(bytes, Delivery::Chunked));
    HttpAction* api = HttpAction::GetInstance();
    const auto start = Clock::now();
    api->GetConfig();
    api->SendStastastics(STASTICS::OPEN_STATISTICS, "");
    api->GetUserInfo(window.hwnd, kUserInfoReply, "10001");
    api->GetNewestVersion(window.hwnd, kVersionReply, HttpAction::Automatic);
    if (!server.WaitForBodiesEnded(4, std::chrono::minutes(15))) return 1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The client may still be reading what the server has sent.
    window.RunUntil([] { return false; }, std::chrono::seconds(2));
    std::printf(
        "startup: 4 replies of %zu MiB ended after %.2f s; the server sent %.1f MiB; %d "
        "answered a window\n",
        bytes >> 20, seconds, server.SentBytes() / 1048576.0, window.replies);
    return 0;
}

int PullPackage(LocalApiServer& server, Window& window, size_t bytes) {
    server.SetFile("big.bin", Huge(bytes, Delivery::WithLength));
    HttpAction::GetInstance()->PullPackage(window.hwnd, PackageType::Installer,
                                           server.FileUrl("big.bin"), "big.bin");
    const auto start = Clock::now();
    if (!window.RunUntil([&] { return window.saved > 0; })) return 1;
    std::printf("download: %zu MiB saved after %.2f s\n", bytes >> 20,
                std::chrono::duration<double>(Clock::now() - start).count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const long mib = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1024;
    if ((mode != "startup" && mode != "download") || mib <= 0) {
        std::fprintf(stderr, "usage: %s startup|download [SIZE in MiB = 1024]\n", argv[0]);
        return 2;
    }
    IsolatedHome home;
    LocalApiServer server;
    home.Set("PICTRANS_API_BASE", server.BaseAddress());
    home.Set("PICTRANS_API_TOKEN", "bench");
    Window window;
    const size_t bytes = static_cast<size_t>(mib) << 20;
    const int result =
        mode == "startup" ? Startup(server, window, bytes) : PullPackage(server, window, bytes);
    std::printf("peak resident memory %.1f MiB\n", PeakMiB());
    return result;
}
