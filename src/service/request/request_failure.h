#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

// How a request ended without an answer to hand over: the request layer
// says it by kind, and its words for each kind are chosen in one place
// (layerWords). What a screen tells a person is chosen by the kit.
enum class RequestFailure {
  kDropped,     // the connection failed or dropped before an answer came
  kTimedOut,    // nothing moved for longer than the time-out
  kUnreadable,  // an answer came and cannot be read (not JSON, not deciphered, cut short)
  kTooLarge,    // an answer larger than the device takes
  kRefused,     // the server refused (code 201) with its reason
  kOtherCode,   // an answer read with a code other than 200 and 201
  kCancelled,   // let go without an answer: a gate, a sign-out, the application's end
};

// The request layer's words for a failure of this kind (the texts of
// net_work_shared_instance.h).
const char* layerWords(RequestFailure kind);

// What the layer reports of a failed request: its kind and its words.
struct LayerFailure {
  RequestFailure kind = RequestFailure::kDropped;
  std::string text;
};

// The failure callback of the request layer: a callable taking (what
// happened, false), the layer's words and always false, or one taking the
// LayerFailure, which gets the kind beside the words.
class FailBlock {
 public:
  FailBlock() = default;
  FailBlock(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  template <class F>
  requires std::invocable<F&, const std::string&, bool> FailBlock(
      F f)  // NOLINT(google-explicit-constructor)
      : run_([f = std::move(f)](const LayerFailure& failure) mutable { f(failure.text, false); }) {}
  template <class F>
  requires(std::invocable<F&, const LayerFailure&> && !std::invocable<F&, const std::string&, bool>)
      FailBlock(F f)  // NOLINT
      : run_(std::move(f)) {}

  explicit operator bool() const { return static_cast<bool>(run_); }
  // Reports a failure of this kind, in the layer's words.
  void operator()(RequestFailure kind) const { run_(LayerFailure{kind, layerWords(kind)}); }

 private:
  std::function<void(const LayerFailure&)> run_;
};
