/*
 * Makes close-on-exec pipes and reads them, either by asking without blocking how much is queued
 * or by a blocking read that is restarted when a signal interrupts it.
 */
#include "process/pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "win/errors.h"

namespace win {

DWORD CreatePipe(Pipe& pipe) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return ErrorFromErrno(errno);
    pipe.read.reset(fds[0]);
    pipe.write.reset(fds[1]);
    return ERROR_SUCCESS;
}

bool PeekPipe(int fd, DWORD& available) {
    available = 0;
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) != 0) return false;
    if (queued > 0) {
        available = static_cast<DWORD>(queued);
        return true;
    }
    // The zero timeout makes this a check, not a wait. With nothing queued, it tells an idle pipe
    // (no events, so true with 0 available) from one whose writers are gone.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) < 0) return false;
    // Bytes written just before the last writer closed still count.
    if ((p.revents & POLLIN) && ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) {
        available = static_cast<DWORD>(queued);
        return true;
    }
    return (p.revents & (POLLHUP | POLLERR)) == 0;
}

long ReadPipe(int fd, void* buffer, size_t size) {
    for (;;) {
        ssize_t n = read(fd, buffer, size);
        if (n < 0 && errno == EINTR) continue;
        return static_cast<long>(n);
    }
}

}  // namespace win
