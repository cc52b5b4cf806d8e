#pragma once

namespace platform {

// Whether a line logged now goes anywhere (a sink is set, or the log is not
// silenced by AGENT_LOG=0). Callers skip building costly lines (a whole
// answer, masked and serialised) when it does not; log() itself then skips
// the masking.
bool logIsWritten();

}  // namespace platform
