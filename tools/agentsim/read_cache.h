#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "sql_values.h"

namespace agentsim {

// The rows of recent reads, by statement text and bound values, kept until
// the next write: a request that looks up its token and agent again finds
// them here without touching the database file's locks.
//
// A read takes generation() before it asks the database and hands it to
// store(); a write calls invalidate() once it is committed. A result read
// while a write was under way is then never kept, and one kept before the
// write is never found after it.
class ReadCache {
 public:
  using Rows = std::vector<SqlRow>;

  // The key of a statement with its values; no value when it is too large
  // to keep.
  static std::optional<std::string> keyOf(const std::string& sql,
                                          const std::vector<SqlValue>& values);

  uint64_t generation() const { return generation_.load(std::memory_order_acquire); }
  // The rows kept for the key since the last write, if any.
  std::shared_ptr<const Rows> find(const std::string& key) const;
  // Keeps rows read at the generation; dropped when a write came since.
  void store(std::string key, Rows rows, uint64_t readAt);
  // Forgets every kept result.
  void invalidate();

 private:
  struct Kept {
    uint64_t generation = 0;
    std::shared_ptr<const Rows> rows;
    size_t bytes = 0;
  };
  mutable std::shared_mutex mutex_;
  std::atomic<uint64_t> generation_{1};
  std::unordered_map<std::string, Kept> kept_;
  size_t keptBytes_ = 0;
};

}  // namespace agentsim
