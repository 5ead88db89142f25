#include "keystone/systemutil.h"

#include <poll.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "keystone/macaddress.h"
#include "keystone/utf8.h"
#include "process/pipe.h"
#include "process/process.h"
#include "win/errors.h"

namespace {

constexpr size_t kReturnedDataBytes = 4096;

// Reads what the pipe holds now into `out` up to the limit, dropping the
// rest; false once the pipe has ended or failed.
bool DrainPipe(int fd, std::string& out) {
    DWORD available = 0;
    if (!win::PeekPipe(fd, available)) return false;
    if (available == 0) return true;
    char chunk[4096];
    long n = win::ReadPipe(fd, chunk, std::min<size_t>(available, sizeof chunk));
    if (n <= 0) return false;
    size_t keep = std::min(static_cast<size_t>(n), kReturnedDataBytes - out.size());
    out.append(chunk, keep);
    return true;
}

// Collects the output while the process runs. The reading stops when the
// process has ended and the pipe holds nothing more, even when a program
// it started still holds the pipe open.
std::string CollectOutput(int fd, win::Process& process) {
    std::string out;
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {process.WaitFd(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        bool ended = fds[1].revents != 0;
        if (fds[0].revents && !DrainPipe(fd, out)) break;
        if (!ended) continue;
        while (DrainPipe(fd, out)) {
            DWORD available = 0;
            if (!win::PeekPipe(fd, available) || available == 0) break;
        }
        break;
    }
    process.Wait(INFINITE);
    return out;
}

}  // namespace

std::string GetMac() {
    std::vector<NetworkAdapter> adapters;
    if (!ListNetworkAdapters(adapters)) {
        std::printf("Call to getifaddrs failed with error: %d\n", errno);
        return {};
    }
    return ChooseMacAddress(adapters);
}

std::vector<std::wstring>& Split(const std::wstring& text, char delimiter,
                                 std::vector<std::wstring>& out) {
    std::wistringstream in(text);
    // Widened with its sign, as the original conversion did.
    auto wide = static_cast<wchar_t>(static_cast<signed char>(delimiter));
    for (std::wstring item; std::getline(in, item, wide);) out.push_back(item);
    return out;
}

void Split(const std::wstring& text, std::list<std::wstring>& out, const std::wstring& delimiters) {
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::wstring::npos) {
        size_t end = text.find_first_of(delimiters, start);
        out.push_back(text.substr(start, end - start));
        if (end == std::wstring::npos) break;
        start = text.find_first_not_of(delimiters, end);
    }
}

int CreateHiddenWindowProcess(const std::wstring& commandLine, HANDLE, HANDLE output) {
    win::ProcessStart start;
    start.commandLine = commandLine;
    if (output)
        start.stdOut = start.stdErr = static_cast<int>(reinterpret_cast<std::intptr_t>(output));
    win::Process process;
    if (win::CreateProcess(start, process) != ERROR_SUCCESS) return 2;
    if (process.Wait(INFINITE) != WAIT_OBJECT_0) return 3;
    return 0;
}

std::wstring CreateProcessWithReturnedData(const std::wstring& commandLine) {
    win::Pipe pipe;
    if (win::CreatePipe(pipe) != ERROR_SUCCESS) throw false;
    win::ProcessStart start;
    start.commandLine = commandLine;
    start.stdOut = start.stdErr = pipe.write.get();
    win::Process process;
    DWORD started = win::CreateProcess(start, process);
    // Only the child keeps a writing end, so the pipe ends with it.
    pipe.write.reset();
    if (started != ERROR_SUCCESS) return {};
    return Utf8::AnsiToUtf16(CollectOutput(pipe.read.get(), process));
}

std::wstring InsertDotToInterval(std::wstring text) {
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size()) out += L'.';
    }
    return out;
}

bool Is64BitSystem() { return false; }

int ChangeWndMessageFilterOk(unsigned int, int) { return 0; }
