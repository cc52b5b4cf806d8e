#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/request_options.h"

namespace platform::ui {
class Responder;
class ViewController;
}  // namespace platform::ui

// The requests of one screen (or one view), on the one road to the agent
// server: the request layer (NetWorkSharedInstance). A screen keeps one as a
// member and sends through it:
//
//   kit::Requests requests_{*this};
//   requests_.send(service::codes::kChangePassword, body, {.overlayText = "修改中,请稍候"},
//                  {.success = [this](const nlohmann::json& answer) { changed(answer); }});
//
// The layer checks that the server is reachable ("无网络信号" otherwise) and
// its other gates; the overlay of overlayText (the session's netTip, over
// the whole window) is shown once while the request is out and hidden once
// at its end; another request ending meanwhile, with or without an overlay,
// leaves it up. The outcome comes on the main thread, and only while the
// owner lives and has not left: the owner is held for the length of each
// callback, so a callback may capture `this`. When a screen is popped,
// dropped from its stack, removed or dismissed, its outstanding requests
// are cancelled and their overlays come down; at the latest the owner's end
// (this object's destruction) cancels them without drawing anything.
//
// Every request belongs to the sign-in it was sent under: a sign-out drops
// that sign-in's requests (their overlays come down and ending runs, as
// after a request the layer dropped) and an answer that comes for one
// afterwards is never handed over, so a screen or view that outlives a
// sign-out never shows the next agent what was asked for the one before.
namespace kit {

class Requests {
 public:
  // The owner is usually the screen (a platform::ui::ViewController) that
  // holds this object; a view may own one too (then only its end cancels).
  explicit Requests(platform::ui::Responder& owner);
  ~Requests();
  Requests(const Requests&) = delete;
  Requests& operator=(const Requests&) = delete;

  // On a refusal (code 201) without callbacks.refusal: an alert with the
  // server's text, or options.fallbackText; after a transport failure or
  // time-out: an alert options.failureText, then callbacks.failure. ending
  // runs once after whichever ending, also when the layer drops the
  // request at one of its gates; never after a cancel.
  void send(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
            RequestCallbacks callbacks);
  void send(const std::string& serviceCode, nlohmann::json body, const RequestOptions& options,
            RequestHandler success, RequestHandler refusal = nullptr);

  // Runs step after the delay, as a callback of these requests: only while
  // the owner lives and has not left (held for the length of the step) and
  // the sign-in it was asked under lasts; leaving and cancelAll drop it. For a request a screen
  // sends later (a pull-to-refresh's pause, a second try).
  void after(double seconds, std::function<void()> step);

  // Drops every outstanding request and delayed step: no callback of theirs
  // runs, their transfers stop and their overlays come down (main thread).
  void cancelAll();
  // Requests sent and not yet ended or cancelled.
  size_t outstanding() const;

  // The requests no screen owns (kit::sendRequest): made on first use,
  // never destroyed.
  static Requests& unowned();

  struct State;

 private:
  Requests();
  std::shared_ptr<State> state_;
};

// The screen goes out of sight without leaving (its tab was left): each
// of its requests that holds an overlay ends as one the layer let go, with
// no alert, then or later, its overlay going at once; a request the screen
// is made of leaves its failure state, which asks again. Its other
// requests (loads without an overlay) go on.
void endWaitsOf(const platform::ui::ViewController& screen);

// The application's end (main thread): every request still out is dropped
// without a word to its owner, nothing more goes out, and the session's
// overlay comes down at once.
void endAllRequests();

}  // namespace kit
