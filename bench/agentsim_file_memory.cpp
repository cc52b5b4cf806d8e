// agentsim's peak memory while it serves a large attachment (600 MB unless
// given), beside its idle size. Run by hand:
//
//   agentsim_file_memory BUILD/tools/agentsim/agentsim [MEGABYTES]
//
// It writes the file into a fresh agentsim's attachment folder, starts
// agentsim on that folder, reads its resident memory idle, then asks for the
// file three times (whole, whole again, and a range of a sixth of it from
// its middle), checking each answer's bytes by their SHA-256 as they arrive
// (nothing is held here either). Before each request the process's peak
// (VmHWM) is set back to what it holds; after it the peak is read. It prints
// each request's peak and ends with status 1 when any is past the goal:
// the idle size and 16 MiB more, whatever the file's size.
#include <httplib.h>
#include <openssl/evp.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "agentsim_process.h"
#include "proof.h"

namespace {

constexpr const char* kName = "agentsim_file_memory";
constexpr double kGoalMiB = 16;  // the peak above the idle size, at most

void resetPeak(pid_t pid) {
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

struct Digest {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free};
  Digest() { EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr); }
  void update(const char* data, size_t length) { EVP_DigestUpdate(context.get(), data, length); }
  std::string finish() {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), out, &length);
    return std::string(reinterpret_cast<const char*>(out), length);
  }
};

// Writes `megabytes` of bytes made from a seed; their digest whole and of
// the range [from, from + length).
struct Made {
  std::string whole, range;
};
Made writeFile(const std::filesystem::path& file, size_t megabytes, size_t from, size_t length) {
  std::ofstream out(file, std::ios::binary);
  std::mt19937_64 random(600);
  std::vector<uint64_t> block((size_t{1} << 20) / 8);
  Digest whole, range;
  for (size_t m = 0; m < megabytes; ++m) {
    for (auto& word : block) word = random();
    const char* bytes = reinterpret_cast<const char*>(block.data());
    const size_t at = m << 20, size = size_t{1} << 20;
    out.write(bytes, static_cast<std::streamsize>(size));
    whole.update(bytes, size);
    const size_t start = std::max(at, from), end = std::min(at + size, from + length);
    if (start < end) range.update(bytes + (start - at), end - start);
  }
  bench::require(static_cast<bool>(out), kName, "the file could not be written");
  return {whole.finish(), range.finish()};
}

struct Asked {
  const char* what;
  std::string range;  // the Range header, or none
  const std::string* digest;
  size_t length;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s AGENTSIM [MEGABYTES]\n", kName);
    return 2;
  }
  const size_t megabytes = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : 600;
  const size_t size = megabytes << 20;
  const size_t from = size / 2, length = size / 6;
  char pattern[] = "/tmp/agentsim-file-XXXXXX";
  bench::require(mkdtemp(pattern) != nullptr, kName, "no scratch folder");
  const std::filesystem::path dir = pattern;
  std::filesystem::create_directories(dir / "attachments");
  const Made made = writeFile(dir / "attachments" / "9600", megabytes, from, length);
  int status = 0;
  {
    bench::AgentsimProcess sim(argv[1], dir.string());
    bench::require(sim.port() > 0, kName, "agentsim did not start");
    // Its idle size once it has answered a first small request.
    httplib::Client client("127.0.0.1", sim.port());
    client.set_read_timeout(600);
    bench::require(static_cast<bool>(client.Get("/vek/servlet/getAttachment?attachmentId=1001")),
                   kName, "no answer");
    const double idle = sim.statusMiB("VmRSS");
    std::printf("%zu MB file; agentsim idle %.1f MiB\n", megabytes, idle);
    const Asked asks[] = {
        {"whole, first (its digest read too)", "", &made.whole, size},
        {"whole, again", "", &made.whole, size},
        {"a range of a sixth from the middle",
         "bytes=" + std::to_string(from) + "-" + std::to_string(from + length - 1), &made.range,
         length},
    };
    for (const Asked& ask : asks) {
      resetPeak(sim.pid());
      const double before = sim.statusMiB("VmRSS");
      Digest digest;
      size_t received = 0;
      httplib::Headers headers;
      if (!ask.range.empty()) headers.emplace("Range", ask.range);
      const auto started = std::chrono::steady_clock::now();
      auto res = client.Get("/vek/servlet/getAttachment?attachmentId=9600", headers,
                            [&](const char* data, size_t n) {
                              digest.update(data, n);
                              received += n;
                              return true;
                            });
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      bench::require(res && (res->status == 200 || res->status == 206), kName,
                     std::string("no file for: ") + ask.what);
      bench::require(received == ask.length && digest.finish() == *ask.digest, kName,
                     std::string("the bytes are not the file's: ") + ask.what);
      const double peak = sim.statusMiB("VmHWM");
      const bool met = peak <= idle + kGoalMiB;
      std::printf(
          "%s: %.1f s, held %.1f MiB before, peak %.1f MiB (%.2f times idle); goal at most "
          "%.1f MiB: %s\n",
          ask.what, seconds, before, peak, peak / idle, idle + kGoalMiB, met ? "met" : "missed");
      if (!met) status = 1;
    }
  }
  std::filesystem::remove_all(dir);
  if (status != 0) std::fprintf(stderr, "%s: the peak is past the goal\n", kName);
  return status;
}
