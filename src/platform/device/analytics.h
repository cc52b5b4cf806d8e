#pragma once

#include <string>

namespace platform::device {

// The usage-analytics SDK: started once with the application's key and a
// channel; it records nothing else.
class Analytics {
 public:
  static Analytics& shared();
  void startWithAppKey(const std::string& appKey, const std::string& channelId);
  bool isStarted() const { return started_; }
  const std::string& appKey() const { return appKey_; }
  const std::string& channelId() const { return channelId_; }
  void reset();

 private:
  bool started_ = false;
  std::string appKey_;
  std::string channelId_;
};

}  // namespace platform::device
