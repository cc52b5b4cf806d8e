#include "service/request/main_thread.h"

#include "platform/foundation/run_loop.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

void onMainThread(std::function<void()> fn) {
  auto& loop = platform::RunLoop::main();
  if (loop.isMainThread())
    fn();
  else
    loop.post(std::move(fn));
}

void hideCurrentOverlay() {
  onMainThread([] {
    if (auto tip = SharedInstance::sharedInstance().netTip()) tip->hide(true);
  });
}
