/*
 * Hands unhandled touches up the responder chain and keeps the first responder, of which there is
 * one for the whole program. becomeFirstResponder() makes the current holder resign before it
 * takes the shared slot, and resignFirstResponder() empties the slot. A counter, raised and
 * lowered by ForcedResignation objects, tells text inputs whether they may refuse.
 */
#include "platform/ui/responder.h"

#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {
std::weak_ptr<Responder>& firstResponderSlot() {
  // A weak link does not keep the responder alive; once the responder is gone, the slot reads as
  // no first responder.
  static std::weak_ptr<Responder> slot;
  return slot;
}

// A count rather than a flag, so that an inner scope's end does not cancel an outer one.
int forcedResignations = 0;
}  // namespace

Point Touch::locationInView(const View* v) const {
  auto w = window.lock();
  if (!v) return locationInWindow;
  return v->convertPointFrom(locationInWindow, w.get());
}

Point Touch::previousLocationInView(const View* v) const {
  auto w = window.lock();
  if (!v) return previousLocationInWindow;
  return v->convertPointFrom(previousLocationInWindow, w.get());
}

Responder::~Responder() = default;

void Responder::touchesBegan(const TouchList& touches, const Event& event) {
  // The chain ends where nextResponder() is null, and the touch is then dropped.
  if (auto* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchList& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchList& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchList& touches, const Event& event) {
  if (auto* next = nextResponder()) next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Null when no shared pointer owns this object, as during construction; the slot could not refer
  // to it then.
  auto self = weak_from_this().lock();
  if (!self) return false;
  if (auto current = firstResponderSlot().lock()) {
    // A holder that refuses keeps the slot, and this call changes nothing.
    if (!current->resignFirstResponder()) return false;
  }
  firstResponderSlot() = self;
  return true;
}

bool Responder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  firstResponderSlot().reset();
  return true;
}

bool Responder::isFirstResponder() const {
  auto current = firstResponderSlot().lock();
  return current && current.get() == this;
}

std::shared_ptr<Responder> Responder::currentFirstResponder() {
  return firstResponderSlot().lock();
}

bool Responder::isResignationForced() {
  return forcedResignations > 0;
}

Responder::ForcedResignation::ForcedResignation() {
  ++forcedResignations;
}

Responder::ForcedResignation::~ForcedResignation() {
  --forcedResignations;
}

}  // namespace platform::ui
