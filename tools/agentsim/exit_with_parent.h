#pragma once

namespace agentsim {

// Ends the server, as SIGTERM does, once its standard input closes: a
// starter that gives it the read end of a pipe and keeps the write end to
// itself ends it by ending, however it ends (killed too), since the kernel
// closes a dead process's descriptors. What arrives on the pipe is ignored.
// Call before SIGINT and SIGTERM are held for the server's stop thread: the
// watching thread holds them itself, so the signal reaches that thread, or
// ends the process at once while it is still seeding.
void exitWithParent();

}  // namespace agentsim
