// Starts external programs inside one job that ends them all when the
// shared instance goes away (at program exit), optionally waiting with a
// time-out and collecting what they print.
#pragma once

#include <memory>
#include <string>

#include "process/job.h"
#include "win/wintypes.h"

// What CRunSoftwareUtil::Run reports about the process it started.
struct RunProcessInfo {
    // Closed before Run returns, as the Windows handle is: always null here.
    HANDLE hProcess = nullptr;
    DWORD dwProcessId = 0;
    DWORD dwExitCode = 0;
};

class CRunSoftwareUtil {
public:
    CRunSoftwareUtil();
    CRunSoftwareUtil(const CRunSoftwareUtil&) = delete;
    CRunSoftwareUtil& operator=(const CRunSoftwareUtil&) = delete;
    // Closes the job: every program still running in it ends.
    virtual ~CRunSoftwareUtil();

    // The shared instance, made on the first call; one thread only.
    static std::shared_ptr<CRunSoftwareUtil> Instance();

    // Starts program with the command text "\"program\" arguments".
    // showCmd 0 (hidden) gives the program our pipe (with capture) or
    // nothing as its standard output and error; any other value lets it
    // keep ours. Output is captured when both timeoutMs and output are
    // given. Returns 0 when it started (and ended within timeoutMs), 258
    // when it was ended at the time-out (exit code 0), or the system's error
    // code of a failed start. With timeoutMs 0 it does not wait: the exit
    // code reads STILL_ACTIVE.
    DWORD Run(LPCWSTR program, LPCWSTR arguments, int showCmd, LPCWSTR workingDir, DWORD timeoutMs,
              RunProcessInfo* info, std::string* output);

private:
    std::unique_ptr<win::Job> m_job;
};
