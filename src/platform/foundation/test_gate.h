#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Points in the work of other threads where a test may hold that work, so
// that it can look at or change what the work meets without racing it; the
// one way work lets a test in. The work passes its point by name (each
// names its points in its header), with what it is about to touch where
// that helps (a file's name); nothing waits there, nothing runs and nothing
// is counted unless a test has made a TestGate at that point. Any thread.
void passTestGate(std::string_view point, std::string_view detail = {});

// A gate a test makes at a point, closed while it lives or until open():
// the work that reaches the point waits there. Or, made with an action, a
// gate that acts instead of holding: the work that reaches the point runs
// the action on its own thread, with the point's detail, and goes on (a
// test's way into work on its own thread, where holding would wait for
// ever: a name swapped between a check and an open). One at a time per
// point, made and opened on the main thread.
class TestGate {
 public:
  using Action = std::function<void(std::string_view detail)>;

  explicit TestGate(std::string point);
  TestGate(std::string point, Action action);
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
