/*
 * Turns shell requests into child processes or one D-Bus call. ShellExecuteW sorts a request by
 * file name and verb, then hands it to ShowItemInFileManager, RunElevated or
 * OpenWithDefaultApplication. Each of these makes a path absolute and checks that it exists before
 * it starts anything, so a missing file is told apart from a failed start. The elevation program's
 * name is the one piece of state kept between calls.
 */
#include "win/shell.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "process/cmdline.h"
#include "process/process.h"
#include "win/errors.h"
#include "win/text.h"

namespace win {

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection: closed, not just released, so that nothing of it
// outlives the call.
struct ConnectionClose {
    void operator()(DBusConnection* c) const {
        // libdbus wants a private connection closed before its last reference is dropped.
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
using ConnectionPtr = std::unique_ptr<DBusConnection, ConnectionClose>;

// A DBusError must be initialised before libdbus fills it, and freeing one that was never set does
// nothing, so every return path is covered. A copy would free the same strings twice.
struct ScopedError {
    DBusError error;
    ScopedError() { dbus_error_init(&error); }
    ScopedError(const ScopedError&) = delete;
    ScopedError& operator=(const ScopedError&) = delete;
    ~ScopedError() { dbus_error_free(&error); }
};

bool IsUrl(const std::wstring& text) {
    size_t colon = text.find(L':');
    if (colon == std::wstring::npos || colon < 2) return false;
    auto alpha = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); };
    if (!alpha(text[0])) return false;
    for (size_t i = 1; i < colon; ++i) {
        wchar_t c = text[i];
        if (!alpha(c) && !(c >= L'0' && c <= L'9') && c != L'+' && c != L'-' && c != L'.')
            return false;
    }
    return true;
}

// The path made absolute against the current folder, so that no argument
// handed to another program can start with "-".
std::string AbsolutePath(const std::wstring& path) {
    std::string p = ToUtf8(path);
    // An empty result, here or when getcwd fails, is turned down by Exists in the callers.
    if (p.empty() || p.front() == '/') return p;
    std::vector<char> cwd(4096);
    if (!getcwd(cwd.data(), cwd.size())) return {};
    std::string base = cwd.data();
    return base + (base.back() == '/' ? "" : "/") + p;
}

bool Exists(const std::string& path) {
    // stat follows symbolic links, so a link whose target is gone counts as missing.
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

constexpr wchar_t kPkexec[] = L"/usr/bin/pkexec";
// pkexec's exit codes when the user dismissed its prompt or is not allowed.
constexpr DWORD kPkexecDismissed = 126;
constexpr DWORD kPkexecNotAuthorized = 127;

std::wstring& ElevationProgram() {
    static std::wstring program = kPkexec;
    return program;
}

INT_PTR RunElevated(const std::wstring& file, const std::wstring& parameters) {
    const std::string program = AbsolutePath(file);
    if (!Exists(program)) return SE_ERR_FNF;
    ProcessStart start;
    start.application = ElevationProgram();
    // pkexec wants the program's absolute path; what follows is ours.
    start.commandLine = L"pkexec " + QuoteArgument(FromUtf8(program));
    // Appended unquoted: quoting would turn several parameters into a single argument.
    if (!parameters.empty()) start.commandLine += L" " + parameters;
    Process elevated;
    if (CreateProcess(start, elevated) != ERROR_SUCCESS) return SE_ERR_NOASSOC;
    elevated.Wait(INFINITE);
    const DWORD code = elevated.ExitCode();
    // Callers of ShellExecuteW test for a value above 32; 42 says no more than that.
    if (code == 0) return 42;
    if (code == kPkexecDismissed || code == kPkexecNotAuthorized) return SE_ERR_ACCESSDENIED;
    return SE_ERR_NOASSOC;
}

}  // namespace

std::string FileUri(const std::string& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char c : absolutePath) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kHex.
        auto b = static_cast<unsigned char>(c);
        bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[b >> 4];
            uri += kHex[b & 15];
        }
    }
    return uri;
}

INT_PTR OpenWithDefaultApplication(const std::wstring& target) {
    std::wstring argument = target;
    if (!IsUrl(target)) {
        std::string path = AbsolutePath(target);
        if (!Exists(path)) return SE_ERR_FNF;
        argument = FromUtf8(path);
    }
    ProcessStart start;
    start.commandLine = L"xdg-open " + QuoteArgument(argument);
    Process opener;
    if (CreateProcess(start, opener) != ERROR_SUCCESS) return SE_ERR_NOASSOC;
    // The opener goes on alone; the process layer reaps it when it ends.
    return 42;
}

bool ShowItemInFileManager(const std::wstring& path) {
    std::string absolute = AbsolutePath(path);
    if (!Exists(absolute)) return false;
    ScopedError error;
    // Declared before the messages, so these are released first and the connection is closed after
    // them.
    ConnectionPtr bus(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
    if (!bus) return false;
    // By default libdbus ends the whole process when a bus connection is lost.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    MessagePtr call(dbus_message_new_method_call("org.freedesktop.FileManager1",
                                                 "/org/freedesktop/FileManager1",
                                                 "org.freedesktop.FileManager1", "ShowItems"));
    if (!call) return false;
    std::string uri = FileUri(absolute);
    const char* uris[] = {uri.c_str()};
    // For a string array libdbus takes the address of a pointer to the array, which uris itself
    // cannot give.
    const char** uriList = uris;
    const char* startupId = "";
    if (!dbus_message_append_args(call.get(), DBUS_TYPE_ARRAY, DBUS_TYPE_STRING, &uriList, 1,
                                  DBUS_TYPE_STRING, &startupId, DBUS_TYPE_INVALID))
        return false;
    // Blocks the calling thread until an answer or the timeout; an error reply also comes back as
    // null.
    MessagePtr reply(dbus_connection_send_with_reply_and_block(
        bus.get(), call.get(), kFileManagerTimeoutMs, &error.error));
    return reply != nullptr;
}

INT_PTR ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR, int) {
    // A std::wstring must not be built from a null pointer, so null and empty become the same
    // here.
    const std::wstring what = file ? file : L"";
    const std::wstring how = verb ? verb : L"";
    // Tested before the verb, so "explorer" takes this branch even with "runas".
    if (what == L"explorer") {
        std::wstring path = parameters ? parameters : L"";
        const std::wstring select = L"/select,";
        // "/select, /home/a/b.txt" loses its first 8 characters here and the space in the loop
        // below.
        if (path.compare(0, select.size(), select) == 0) path.erase(0, select.size());
        while (!path.empty() && path.front() == L' ') path.erase(0, 1);
        if (path.empty()) return SE_ERR_FNF;
        if (ShowItemInFileManager(path)) return 33;
        // No file manager answered: its folder, at least.
        const size_t slash = path.rfind(L'/');
        // The slash stays, so "/b.txt" opens "/" and not an empty path.
        return OpenWithDefaultApplication(slash == std::wstring::npos ? path : path.substr(0, slash + 1));
    }
    if (how == L"runas" && !what.empty()) return RunElevated(what, parameters ? parameters : L"");
    // "runas" without a file also ends here.
    if (what.empty() || (!how.empty() && how != L"open")) return SE_ERR_NOASSOC;
    return OpenWithDefaultApplication(what);
}

void SetElevationProgramForTests(const std::wstring& program) { ElevationProgram() = program.empty() ? kPkexec : program; }

}  // namespace win
