#pragma once

#include <memory>
#include <string>

class NetActivity;
class SignInHost;

// What the request layer has shown for it: the layer itself draws nothing.
// The kit installs the one presenter at start-up (kit::installRequestPresenter);
// until then, and after the application's end, nothing is shown.
class RequestPresenter {
 public:
  virtual ~RequestPresenter() = default;
  // The layer's own alert (an empty title, the message, "确定"): at most one
  // of them on screen at a time.
  virtual void showLayerAlert(const std::string& message) = 0;
  // Any other alert the layer reports with (an empty title, "确定").
  virtual void showAlert(const std::string& message) = 0;
  // The session's loading overlay (netTip) shown or taken down.
  virtual void showOverlay(NetActivity& overlay) = 0;
  virtual void hideOverlay(NetActivity& overlay) = 0;
  // The application's side of the automatic sign-in, when there is one.
  virtual std::shared_ptr<SignInHost> signInHost() = 0;
};

void installRequestPresenter(std::shared_ptr<RequestPresenter> presenter);
// The installed presenter; null before start-up.
std::shared_ptr<RequestPresenter> requestPresenter();
