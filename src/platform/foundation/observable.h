#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace platform {

// A property that tells its observers about every set, also when the new
// value equals the old one, synchronously and in the order they registered.
// Observers may watch a property of another object (a scroll view's content
// offset) and must remove themselves before they go away.
template <class T>
class Observable {
 public:
  using Callback = std::function<void(const T& oldValue, const T& newValue)>;
  using ObserverId = uint64_t;

  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return value_; }
  operator const T&() const { return value_; }

  void set(T value) {
    T old = std::exchange(value_, std::move(value));
    auto snapshot = observers_;  // observers may register or leave while told
    for (auto& [id, callback] : snapshot)
      if (observers_.count(id)) callback(old, value_);
  }
  Observable& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  ObserverId addObserver(Callback callback) {
    const ObserverId id = next_++;
    observers_.emplace(id, std::move(callback));
    return id;
  }
  void removeObserver(ObserverId id) { observers_.erase(id); }
  size_t observerCount() const { return observers_.size(); }

 private:
  T value_{};
  std::map<ObserverId, Callback> observers_;
  ObserverId next_ = 1;
};

}  // namespace platform
