/*
 * Work handed over on the main thread runs before the call returns, elsewhere later; the overlay's
 * tip and presenter are looked up only when it runs.
 */
#include "service/request/main_thread.h"

#include "platform/foundation/run_loop.h"
#include "service/session/request_presenter.h"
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
    auto tip = SharedInstance::sharedInstance().netTip();
    auto presenter = requestPresenter();
    if (tip && presenter) presenter->hideOverlay(*tip);
  });
}
