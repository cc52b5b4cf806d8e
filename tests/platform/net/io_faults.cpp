// The reads and writes of this test program, passed on to the C library's,
// fail as planned for one file (transfer_faults.h). Every call the program
// and its libraries make of read() and write() comes here first.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "transfer_faults.h"

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);

struct Plan {
  std::string file;
  std::deque<nettest::IoFault> faults;
};

std::atomic<bool> planned{false};
std::mutex planMutex;
Plan readPlan, writePlan;

// Whether `fd` leads to the file of `plan`, and what its call meets then:
// the next fault, or none (with `taken` false) once they are all met.
bool faultFor(int fd, Plan& plan, nettest::IoFault& fault, bool& taken) {
  if (!planned.load()) return false;
  char link[PATH_MAX];
  const std::string name = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(name.c_str(), link, sizeof link);
  std::lock_guard lock(planMutex);
  if (n <= 0 || plan.file.empty() || std::string(link, static_cast<size_t>(n)) != plan.file)
    return false;
  taken = !plan.faults.empty();
  if (taken) {
    fault = plan.faults.front();
    plan.faults.pop_front();
  }
  return true;
}

ReadCall realRead() {
  static const auto call = reinterpret_cast<ReadCall>(::dlsym(RTLD_NEXT, "read"));
  return call;
}

WriteCall realWrite() {
  static const auto call = reinterpret_cast<WriteCall>(::dlsym(RTLD_NEXT, "write"));
  return call;
}

void plan(Plan& plan, const std::filesystem::path& file, std::vector<nettest::IoFault> faults) {
  std::lock_guard lock(planMutex);
  plan.file = std::filesystem::weakly_canonical(file).string();
  plan.faults.assign(faults.begin(), faults.end());
  planned = true;
}

// One call on `fd` as `plan` has it: `real(size)` does the call as asked
// (`size` bytes or fewer).
template <class Real>
ssize_t faulted(int fd, Plan& plan, size_t size, Real real) {
  using nettest::IoFault;
  IoFault fault{};
  bool taken = false;
  if (!faultFor(fd, plan, fault, taken)) return real(size);
  if (!taken) {
    errno = 0;
    return real(size);
  }
  switch (fault) {
    case IoFault::kInterrupted:
      errno = EINTR;
      return -1;
    case IoFault::kFailed:
      errno = EIO;
      return -1;
    case IoFault::kNothingStaleEintr:
      errno = EINTR;
      return 0;
    case IoFault::kHalf:
      return real(size > 1 ? size / 2 : size);
    case IoFault::kAllButOne:
      return real(size > 1 ? size - 1 : size);
    case IoFault::kWholeStaleEintr:
      break;
  }
  const ssize_t n = real(size);
  if (n >= 0) errno = EINTR;
  return n;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  return faulted(fd, readPlan, size, [&](size_t n) { return realRead()(fd, buffer, n); });
}

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
  return faulted(fd, writePlan, size, [&](size_t n) { return realWrite()(fd, bytes, n); });
}

namespace nettest {

void planReads(const std::filesystem::path& file, std::vector<IoFault> faults) {
  plan(readPlan, file, std::move(faults));
}

void planWrites(const std::filesystem::path& file, std::vector<IoFault> faults) {
  plan(writePlan, file, std::move(faults));
}

void clearIoFaults() {
  std::lock_guard lock(planMutex);
  readPlan = Plan{};
  writePlan = Plan{};
  planned = false;
}

}  // namespace nettest
