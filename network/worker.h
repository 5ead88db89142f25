// The one worker thread, which runs every transfer.
#pragma once

namespace Http {

// Runs queued tasks until the process ends. It returns early only when
// libcurl or the wait on the sockets fails, after writing why to the
// standard error stream; queued tasks then stay unperformed.
void WorkerLoop();

}  // namespace Http
