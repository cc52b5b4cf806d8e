#include "read_cache.h"

#include <cstring>
#include <mutex>

namespace agentsim {

namespace {

// Bounds on what is kept: results of more rows or bytes and keys of more
// bytes are read from the database each time; past the count or the bytes
// of all entries, the kept ones are let go.
constexpr size_t kMaxRows = 64;
constexpr size_t kMaxResultBytes = 64 * 1024;
constexpr size_t kMaxKeyBytes = 4096;
constexpr size_t kMaxEntries = 4096;
constexpr size_t kMaxKeptBytes = 32 * 1024 * 1024;

// About what the rows hold, texts counted by their length.
size_t bytesOf(const ReadCache::Rows& rows) {
  size_t bytes = 0;
  for (const auto& row : rows)
    for (const auto& value : row) {
      bytes += sizeof value;
      if (auto* s = std::get_if<std::string>(&value)) bytes += s->size();
    }
  return bytes;
}

void appendRaw(std::string& key, const void* bytes, size_t size) {
  key.append(static_cast<const char*>(bytes), size);
}

}  // namespace

std::optional<std::string> ReadCache::keyOf(const std::string& sql,
                                            const std::vector<SqlValue>& values) {
  // The text, then each value as its type and its bytes (a text with its
  // length), so that no two statements with values share a key.
  std::string key = sql;
  key += '\0';
  for (const auto& value : values) {
    key += static_cast<char>('0' + value.index());
    if (auto* n = std::get_if<int64_t>(&value)) {
      appendRaw(key, n, sizeof *n);
    } else if (auto* d = std::get_if<double>(&value)) {
      appendRaw(key, d, sizeof *d);
    } else if (auto* s = std::get_if<std::string>(&value)) {
      if (s->size() > kMaxKeyBytes) return std::nullopt;
      const uint64_t size = s->size();
      appendRaw(key, &size, sizeof size);
      key += *s;
    }
    if (key.size() > kMaxKeyBytes) return std::nullopt;
  }
  return key;
}

std::shared_ptr<const ReadCache::Rows> ReadCache::find(const std::string& key) const {
  std::shared_lock lock(mutex_);
  auto it = kept_.find(key);
  if (it == kept_.end() || it->second.generation != generation()) return nullptr;
  return it->second.rows;
}

void ReadCache::store(std::string key, Rows rows, uint64_t readAt) {
  if (rows.size() > kMaxRows) return;
  const size_t bytes = bytesOf(rows) + key.size();
  if (bytes > kMaxResultBytes) return;
  auto shared = std::make_shared<const Rows>(std::move(rows));
  // What is let go is freed after the lock.
  std::unordered_map<std::string, Kept> dropped;
  std::shared_ptr<const Rows> older;
  std::unique_lock lock(mutex_);
  if (readAt != generation()) return;
  if (kept_.size() >= kMaxEntries || keptBytes_ + bytes > kMaxKeptBytes) {
    dropped.swap(kept_);
    keptBytes_ = 0;
  }
  auto& kept = kept_[std::move(key)];
  keptBytes_ = keptBytes_ - kept.bytes + bytes;
  older = std::move(kept.rows);
  kept = {readAt, std::move(shared), bytes};
}

void ReadCache::invalidate() {
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace agentsim
