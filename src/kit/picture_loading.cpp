#include "kit/picture_loading.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/net/http_request.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"
#include "service/request/server_address.h"
#include "service/session/shared_instance.h"

namespace {

// The latest load of each image view (main thread): a view reused for
// another picture (a table cell's) takes only the picture it was asked for
// last, whichever answer comes first.
std::unordered_map<const platform::ui::ImageView*, uint64_t>& latestLoads() {
  static std::unordered_map<const platform::ui::ImageView*, uint64_t> loads;
  return loads;
}

// True when the load is the view's latest; the view's entry goes with it.
bool endLoad(const platform::ui::ImageView* view, uint64_t load) {
  auto& loads = latestLoads();
  auto at = loads.find(view);
  if (at == loads.end() || at->second != load) return false;
  loads.erase(at);
  return true;
}

// The image loader: the placeholder at once, the picture when it has arrived
// and been decoded off the main thread (an answer that is no picture leaves
// the placeholder).
void loadImage(const std::shared_ptr<platform::ui::ImageView>& view,
               const std::shared_ptr<platform::ui::Image>& placeholder, const std::string& url) {
  static uint64_t loads = 0;
  const uint64_t load = ++loads;
  latestLoads()[view.get()] = load;
  view->setImage(placeholder);
  auto request = platform::HttpRequest::getPicture(url);
  // The agent server's pictures go with the app token (head pictures are
  // shown only to a signed-in agent); no other address is given it.
  for (auto& header : agentServerHeaders(url)) request->headers.push_back(std::move(header));
  std::weak_ptr<platform::ui::ImageView> target = view;
  const platform::ui::ImageView* key = view.get();
  // A picture asked for under a sign-in (an agent's portrait) is not shown
  // once that agent has signed out.
  const uint64_t signIn = SharedInstance::sharedInstance().currentSignIn();
  auto ended = [signIn] { return SharedInstance::sharedInstance().signInHasEnded(signIn); };
  request->onFailed = [key, load](platform::HttpRequest&) { endLoad(key, load); };
  request->onFinished = [target, key, load, ended](platform::HttpRequest& r) {
    if (target.expired() || ended()) {
      endLoad(key, load);
      return;
    }
    using Picture = std::shared_ptr<platform::ui::Image>;
    platform::runInBackground<Picture>(
        [bytes = r.response().body] { return platform::ui::Image::fromPngData(bytes); },
        [target, key, load, ended](Picture image) {
          if (!endLoad(key, load) || ended()) return;  // a later load or agent owns the view
          auto view = target.lock();
          if (view && image) view->setImage(image);
        });
  };
  request->startAsynchronous();
}

bool checkArguments(const std::shared_ptr<platform::ui::ImageView>& view,
                    const std::optional<std::string>& pictureId) {
  if (!view) {
    platform::log("error::targetImgView is nil....");
    return false;
  }
  if (!pictureId || pictureId->empty()) {
    platform::log("error::picId is nil.....");
    return false;
  }
  return true;
}

}  // namespace

namespace kit {

void fetchPictureImageView(const std::shared_ptr<platform::ui::ImageView>& view,
                           const std::shared_ptr<platform::ui::Image>& placeholder,
                           const std::optional<std::string>& pictureId, int pictureType) {
  if (!checkArguments(view, pictureId)) return;
  loadImage(view, placeholder,
            agentServerUrl("vek/servlet/getSmspPictureServlet?pictureId=") + *pictureId +
                "&pictureType=" + (pictureType != 0 ? "big" : "small"));
}

void fetchPictureForView(const std::shared_ptr<platform::ui::ImageView>& view,
                         const std::shared_ptr<platform::ui::Image>& placeholder,
                         const std::optional<std::string>& pictureId) {
  if (!checkArguments(view, pictureId)) return;
  loadImage(view, placeholder,
            agentServerUrl("vek/servlet/getPictureServlet?pictureId=") + *pictureId);
}

void fetchPictureAtUrl(const std::shared_ptr<platform::ui::ImageView>& view,
                       const std::shared_ptr<platform::ui::Image>& placeholder,
                       const std::string& url) {
  if (!view || url.empty()) {
    platform::log("error::picture view or address missing");
    return;
  }
  loadImage(view, placeholder, url);
}

void fetchPictureFor(platform::ui::ViewController& screen, const std::string& url, double timeout,
                     std::function<void(bool decoded)> done) {
  struct Fetch {
    std::weak_ptr<platform::ui::Responder> owner;
    std::function<void(bool)> done;
    uint64_t departure = 0;
  };
  auto fetch = std::make_shared<Fetch>(Fetch{screen.weak_from_this(), std::move(done)});
  auto request = platform::HttpRequest::getPicture(url);
  request->timeout = timeout;
  fetch->departure = screen.addDepartureObserver(
      [fetch, weakRequest = std::weak_ptr<platform::HttpRequest>(request)] {
        fetch->done = nullptr;
        if (auto running = weakRequest.lock()) running->clearCallbacksAndCancel();
      });
  auto finish = [fetch](bool decoded) {
    auto owner = fetch->owner.lock();  // held for the length of the call
    auto done = std::exchange(fetch->done, nullptr);
    // The fetch is over: the screen no longer watches for it.
    if (auto screen = std::dynamic_pointer_cast<platform::ui::ViewController>(owner))
      screen->removeDepartureObserver(std::exchange(fetch->departure, 0));
    if (owner && done) done(decoded);
  };
  request->onFailed = [finish](platform::HttpRequest&) { finish(false); };
  request->onFinished = [finish](platform::HttpRequest& answer) {
    platform::runInBackground<bool>(
        [bytes = answer.response().body] {
          return platform::ui::Image::fromPngData(bytes) != nullptr;
        },
        finish);
  };
  request->startAsynchronous();
}

}  // namespace kit
