/*
 * Keeps every registration in one list behind one mutex and delivers a post to the matching
 * entries on the calling thread. Adding, removing and counting work under the lock. Posting copies
 * the matching callbacks out first and runs them with the lock released, so a callback may itself
 * add, remove or post without deadlock.
 */
#include "notification_center.h"

#include <algorithm>
#include <memory>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter* center = new NotificationCenter;  // made on first use, never destroyed
  return *center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* owner,
                                                               const std::string& name,
                                                               Callback callback) {
  std::lock_guard lock(mutex_);
  // Ids only count up and are not handed out again on removal, so an id that post() remembers
  // cannot come to mean a later registration.
  const ObserverId id = nextId_++;
  entries_.push_back({id, owner, name, std::make_shared<Callback>(std::move(callback))});
  return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeObserver(const void* owner) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [&](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::removeAll() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

size_t NotificationCenter::observerCount(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return std::count_if(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.name == name; });
}

void NotificationCenter::post(const std::string& name, std::any object, UserInfo userInfo) {
  std::vector<std::pair<ObserverId, std::shared_ptr<Callback>>> targets;
  {
    std::lock_guard lock(mutex_);
    // The round is fixed here: an observer added by a callback first hears the next post. The
    // shared pointer keeps a callback alive while it runs, even when it removes its own
    // registration.
    for (const auto& e : entries_)
      if (e.name == name) targets.emplace_back(e.id, e.callback);
  }
  const Notification note{name, std::move(object), std::move(userInfo)};
  for (auto& target : targets) {
    const ObserverId id = target.first;
    // An observer removed by an earlier one in this round is not called.
    bool stillThere;
    {
      // Locked anew for each target and released before the call, because the mutex is not
      // recursive.
      std::lock_guard lock(mutex_);
      stillThere = std::any_of(entries_.begin(), entries_.end(),
                               [id](const Entry& e) { return e.id == id; });
    }
    if (stillThere) (*target.second)(note);
  }
}

}  // namespace platform
