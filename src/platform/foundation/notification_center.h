#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "weak_call.h"

namespace platform {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
  std::string name;
  std::any object;  // the sender, when it gives one
  UserInfo userInfo;
};

// Observers by name, any sender. Registering the same owner twice for one
// name delivers twice: registrations add up. Delivery is synchronous on the
// posting thread, in the order of registration.
class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  using ObserverId = uint64_t;

  static NotificationCenter& defaultCenter();

  ObserverId addObserver(const void* owner, const std::string& name, Callback callback);
  // The target-action form: method runs on target while it lives (taking
  // the notification or nothing); target is the owner for removeObserver.
  template <class T, class Method>
  ObserverId addObserver(const std::shared_ptr<T>& target, const std::string& name, Method method) {
    return addObserver(target.get(), name, Callback(weakCall(target, method)));
  }
  void removeObserver(ObserverId id);
  void removeObserver(const void* owner);  // every registration of owner
  void removeObserver(const void* owner, const std::string& name);
  void post(const std::string& name, std::any object = {}, UserInfo userInfo = {});
  void removeAll();
  size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    ObserverId id;
    const void* owner;
    std::string name;
    std::shared_ptr<Callback> callback;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  ObserverId nextId_ = 1;
};

}  // namespace platform
