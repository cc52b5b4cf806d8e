#include "service/session/request_presenter.h"

#include <mutex>

namespace {

std::mutex gPresenterMutex;

// Made on first use and never destroyed by a static destructor.
std::shared_ptr<RequestPresenter>& presenterSlot() {
  static auto* slot = new std::shared_ptr<RequestPresenter>;
  return *slot;
}

}  // namespace

void installRequestPresenter(std::shared_ptr<RequestPresenter> presenter) {
  std::lock_guard lock(gPresenterMutex);
  presenterSlot() = std::move(presenter);
}

std::shared_ptr<RequestPresenter> requestPresenter() {
  std::lock_guard lock(gPresenterMutex);
  return presenterSlot();
}
