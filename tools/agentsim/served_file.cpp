/*
 * Serves a file or bytes in memory through one ServedFile, whose size, digest and tag are fixed
 * before a caller gets it. For a file, open() takes the identity from the descriptor, looks the
 * digest up in a cache shared by the whole process and reads the file through only when it is not
 * there. write() then sends any range piece by piece, from the descriptor if there is one, else
 * from the bytes.
 */
#include "served_file.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/foundation/local_file.h"
#include "secrets.h"

namespace agentsim {

namespace {

// Digests kept of files as they were when read; the oldest go first.
constexpr size_t kKeptDigests = 256;

// A file as it is: a change to it, or another file in its place, is
// another identity.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, int64_t, int64_t, int64_t, int64_t>;

// The change time is in the key beside the modification time, because a program can set the latter
// back after rewriting a file.
FileIdentity identityOf(const struct stat& st) {
  return {st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
          st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

class DigestCache {
 public:
  std::optional<std::string> find(const FileIdentity& id) {
    std::lock_guard lock(mutex_);
    auto it = digests_.find(id);
    if (it == digests_.end()) return std::nullopt;
    return it->second;
  }
  void keep(const FileIdentity& id, std::string digest) {
    std::lock_guard lock(mutex_);
    // Makes room before inserting, so the cache never holds more than kKeptDigests entries.
    if (digests_.size() >= kKeptDigests) {
      digests_.erase(order_.front());
      order_.erase(order_.begin());
    }
    // Two threads may have digested the same file at once, since the lock is not held while
    // reading. The second emplace then inserts nothing, and the identity must not enter order_
    // twice: order_ lists exactly the map's keys.
    if (digests_.emplace(id, std::move(digest)).second) order_.push_back(id);
  }

 private:
  std::mutex mutex_;
  std::map<FileIdentity, std::string> digests_;
  std::vector<FileIdentity> order_;
};

DigestCache& digestCache() {
  static DigestCache cache;
  return cache;
}

// Reads `length` bytes at `offset`, retrying a read cut short by a signal;
// false when the file ends before them or a read fails.
bool readAt(int fd, char* into, size_t length, uint64_t offset) {
  for (size_t done = 0; done < length;) {
    // pread leaves the descriptor's own position alone, so several connections can read one
    // ServedFile at once.
    const ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// SHA-256 of the descriptor's first `size` bytes, read a piece at a time.
std::optional<std::string> digestOf(int fd, uint64_t size) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                  EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  std::vector<char> piece(kServedPieceBytes);
  for (uint64_t at = 0; at < size;) {
    // The last piece is cut to what is left: 150000 bytes are read as 65536, 65536 and 18928.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), size - at));
    if (!readAt(fd, piece.data(), want, at)) return std::nullopt;
    if (EVP_DigestUpdate(context.get(), piece.data(), want) != 1) return std::nullopt;
    at += want;
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), out, &length) != 1) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(out), length);
}

// The tag is the digest's first eight bytes in hexadecimal.
std::string tagOf(const std::string& digest) {
  std::string tag = "\"";
  char hex[3];
  for (size_t i = 0; i < std::min<size_t>(8, digest.size()); ++i) {
    // Without the cast a byte such as 0x9c could be widened as a negative number and print as
    // "ffffff9c", cut to "ff" by the buffer.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digest[i]));
    tag += hex;
  }
  return tag + "\"";
}

}  // namespace

std::shared_ptr<const ServedFile> ServedFile::open(const std::filesystem::path& file,
                                                   Open& result) {
  // A file served may be of any size: it is never held whole.
  auto opened = platform::openLocalFile(file, platform::LocalAccess::kRead, UINT64_MAX);
  if (!opened.opened()) {
    result = opened.missing ? Open::kMissing : Open::kRefused;
    return nullptr;
  }
  // Set ahead, so that each early return below reports a refusal.
  result = Open::kRefused;
  struct stat st {};
  // Asks the descriptor, not the path: the identity then belongs to the very file that is read,
  // even if the path is replaced meanwhile.
  if (::fstat(opened.fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  std::shared_ptr<ServedFile> served(new ServedFile());
  served->size_ = static_cast<uint64_t>(st.st_size);
  const FileIdentity id = identityOf(st);
  auto digest = digestCache().find(id);
  if (!digest) {
    digest = digestOf(opened.fd.get(), served->size_);
    if (!digest) return nullptr;
    digestCache().keep(id, *digest);
  }
  served->digest_ = std::move(*digest);
  served->tag_ = tagOf(served->digest_);
  served->fd_ = std::move(opened.fd);
  result = Open::kOpened;
  return served;
}

std::shared_ptr<const ServedFile> ServedFile::ofBytes(std::string bytes) {
  std::shared_ptr<ServedFile> served(new ServedFile());
  served->size_ = bytes.size();
  served->digest_ = sha256Digest(bytes);
  served->tag_ = tagOf(served->digest_);
  served->bytes_ = std::move(bytes);
  return served;
}

bool ServedFile::write(uint64_t offset, uint64_t length, httplib::DataSink& sink,
                       uint64_t spoilAt) const {
  // The offset is checked first so that the subtraction cannot wrap. With size 100 and offset 90,
  // a length of 20 exceeds the 10 left and is refused.
  if (offset > size_ || length > size_ - offset) return false;
  std::vector<char> piece(static_cast<size_t>(std::min<uint64_t>(kServedPieceBytes, length)));
  for (uint64_t at = offset; at < offset + length;) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(piece.size(), offset + length - at));
    if (fd_.valid()) {
      if (!readAt(fd_.get(), piece.data(), want, at)) return false;
    } else {
      std::copy_n(bytes_.data() + at, want, piece.data());
    }
    // spoilAt counts from the start of the file, not of the range: in a write from 0, 70000 falls
    // in the second piece at index 4464. The digest and tag stay those of the unchanged bytes.
    if (spoilAt >= at && spoilAt < at + want) piece[spoilAt - at] ^= 0x5a;
    if (!sink.write(piece.data(), want)) return false;
    at += want;
  }
  return true;
}

}  // namespace agentsim
