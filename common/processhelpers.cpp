/*
 * Starts programs through win::CreateProcess and then waits for them, collects their output or
 * hands the pipe to the caller. RunCaptureOutput builds on StartWithPipe: it gives up its own
 * write end, reads chunks until the pipe ends or the stop flag is set, and decodes the bytes last.
 * The returned codes tell only whether the start worked; the exit code of the program is not
 * passed on.
 */
#include "common/processhelpers.h"

#include "common/filehelpers.h"
#include "process/pipe.h"
#include "win/errors.h"
#include "win/tempdir.h"
#include "win/text.h"

namespace {

constexpr size_t kReadChunk = 1000;
constexpr size_t kMaxOutput = 16 << 20;
constexpr const wchar_t* kCaptureLog = L"ffmpeg.txt";
constexpr DWORD kPipeFailed = 1;

DWORD StartAndWait(const CDuiString& exe, const CDuiString& commandLine) {
    win::ProcessStart start;
    start.application = exe.str();
    start.commandLine = commandLine.str();
    win::Process process;
    if (DWORD err = win::CreateProcess(start, process)) return err;
    process.Wait(INFINITE);
    return ERROR_SUCCESS;
}

win::UniqueFile OpenCaptureLog() {
    std::wstring dir = win::PrivateTempDir();
    if (dir.empty()) return nullptr;
    // The name is added without a separator, so dir has to end in one. Mode "ab" keeps the output
    // of earlier runs.
    return win::UniqueFile(std::fopen(win::ToUtf8(dir + kCaptureLog).c_str(), "ab"));
}

}  // namespace

DWORD RunHiddenAndWait(const CDuiString& exe, const CDuiString& commandLine) {
    return StartAndWait(exe, commandLine);
}

DWORD RunFfmpegAndWait(const CDuiString& commandLine) {
    return StartAndWait(GetExeDir() + L"ffmpeg", commandLine);
}

DWORD StartWithPipe(const CDuiString& exe, const CDuiString& commandLine, win::UniqueFd& readEnd,
                    win::UniqueFd& writeEnd, win::Process& process) {
    win::Pipe pipe;
    if (win::CreatePipe(pipe) != ERROR_SUCCESS) return kPipeFailed;
    win::ProcessStart start;
    start.application = exe.str();
    start.commandLine = commandLine.str();
    // Both streams share one write end, so output and error text arrive mixed in the order
    // written.
    start.stdOut = start.stdErr = pipe.write.get();
    if (DWORD err = win::CreateProcess(start, process)) return err;
    // The ends are handed over only after a successful start; on failure the caller's descriptors
    // are left as they were.
    readEnd = std::move(pipe.read);
    writeEnd = std::move(pipe.write);
    return ERROR_SUCCESS;
}

DWORD RunCaptureOutput(const CDuiString& exe, const CDuiString& commandLine, CDuiString& output,
                       const std::atomic<int>* stop) {
    win::UniqueFd readEnd, writeEnd;
    win::Process process;
    if (DWORD err = StartWithPipe(exe, commandLine, readEnd, writeEnd, process)) return err;
    // While this process holds a write end, the pipe does not report its end, and the loop below
    // would wait on after the program has finished.
    writeEnd.reset();
    win::UniqueFile log = OpenCaptureLog();
    // The text is decoded once at the end: a character may span two chunks.
    std::string bytes;
    char buf[kReadChunk];
    // A null stop means reading to the end. The flag is looked at between reads, so setting it
    // does not interrupt a read under way.
    while (!stop || stop->load() == 0) {
        long got = win::ReadPipe(readEnd.get(), buf, sizeof buf);
        if (got <= 0) break;
        if (log) std::fwrite(buf, 1, static_cast<size_t>(got), log.get());
        // Beyond 16 MiB the text is no longer kept, but reading goes on so that the program does
        // not block on a full pipe.
        if (bytes.size() < kMaxOutput)
            bytes.append(buf, std::min(static_cast<size_t>(got), kMaxOutput - bytes.size()));
    }
    // The text is added to what output already holds.
    output += CDuiString(win::FromUtf8(bytes));
    return ERROR_SUCCESS;
}
