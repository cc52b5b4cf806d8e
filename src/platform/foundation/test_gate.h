#pragma once

#include <string>
#include <string_view>

namespace platform {

// Points in the work of other threads where a test may hold that work, so
// that it can look at or change what the work meets without racing it. The
// work passes its point by name (each names its points in its header);
// nothing waits there, and nothing is counted, unless a test has made a
// TestGate at that point. Any thread.
void passTestGate(std::string_view point);

// A gate a test makes at a point, closed while it lives or until open():
// the work that reaches the point waits there. One at a time per point,
// made and opened on the main thread.
class TestGate {
 public:
  explicit TestGate(std::string point);
  ~TestGate();
  TestGate(const TestGate&) = delete;
  TestGate& operator=(const TestGate&) = delete;

  void open();
  // Lets the work waiting now go on, and holds what reaches the point next.
  void passWaiting();
  // Lets the work that reaches the point from now on pass; what waits now
  // waits on until open().
  void holdNoMore();
  // How much work waits at the gate; how often the point was reached since
  // the gate was made.
  int waiting() const;
  int reached() const;

 private:
  std::string point_;
};

}  // namespace platform
