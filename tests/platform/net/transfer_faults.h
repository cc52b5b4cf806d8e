#pragma once

// Faults below the transfer, for the tests of what it makes of them: its
// plug-ins failing (test plug-ins of the same names that pass every call on
// to the real ones, in a folder of their own) and the reads and writes of a
// download's files failing. The plug-ins' switches are their second entry,
// reached as the client reaches their first.

#include <atomic>
#include <filesystem>
#include <vector>

namespace nettest {

// The HTTP plug-in's faults.
struct CurlFaults {
  std::atomic<int> handlesToRefuse{0};  // the next handles asked for are not made
};
inline constexpr const char* kCurlFaultsEntry = "agentCurlFaults";

// The crypto plug-in's faults.
struct CryptoFaults {
  std::atomic<int> digestsToRefuse{0};  // the next SHA-256 digests asked for are not made
};
inline constexpr const char* kCryptoFaultsEntry = "agentCryptoFaults";

// What one read or write of a file meets.
enum class IoFault {
  kInterrupted,        // fails with EINTR, nothing moved
  kFailed,             // fails with EIO
  kNothingStaleEintr,  // a read: no byte, errno left at EINTR by an earlier call
  kWholeStaleEintr,    // done as asked, errno left at EINTR by an earlier call
  kHalf,               // a write: half the bytes taken
  kAllButOne,          // a write: all the bytes taken but the last
};

// The next reads (writes) of `file`, on any thread, meet `faults`, one
// each, in order; those after them are done as asked, errno cleared first.
// Until clearIoFaults().
void planReads(const std::filesystem::path& file, std::vector<IoFault> faults);
void planWrites(const std::filesystem::path& file, std::vector<IoFault> faults);
void clearIoFaults();

}  // namespace nettest
