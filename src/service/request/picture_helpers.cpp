// The picture helpers of the request layer: images of the agent server's
// picture servlets, shown in an image view after a placeholder.
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/net/http_request.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"

namespace {

// The image loader: the placeholder at once, the picture when it has arrived
// and been decoded off the main thread (an answer that is no picture leaves
// the placeholder).
void loadImage(const std::shared_ptr<platform::ui::ImageView>& view,
               const std::shared_ptr<platform::ui::Image>& placeholder, const std::string& url) {
  view->setImage(placeholder);
  auto request = platform::HttpRequest::get(url);
  std::weak_ptr<platform::ui::ImageView> target = view;
  request->onFinished = [target](platform::HttpRequest& r) {
    if (target.expired()) return;
    using Picture = std::shared_ptr<platform::ui::Image>;
    platform::runInBackground<Picture>(
        [bytes = r.response().body] { return platform::ui::Image::fromPngData(bytes); },
        [target](Picture image) {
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

void NetWorkSharedInstance::fetchPictureImageView(
    const std::shared_ptr<platform::ui::ImageView>& view,
    const std::shared_ptr<platform::ui::Image>& placeholder,
    const std::optional<std::string>& pictureId, int pictureType) {
  if (!checkArguments(view, pictureId)) return;
  loadImage(view, placeholder,
            agentServerUrl("vek/servlet/getSmspPictureServlet?pictureId=") + *pictureId +
                "&pictureType=" + (pictureType != 0 ? "big" : "small"));
}

void NetWorkSharedInstance::fetchPictureForView(
    const std::shared_ptr<platform::ui::ImageView>& view,
    const std::shared_ptr<platform::ui::Image>& placeholder,
    const std::optional<std::string>& pictureId) {
  if (!checkArguments(view, pictureId)) return;
  loadImage(view, placeholder,
            agentServerUrl("vek/servlet/getPictureServlet?pictureId=") + *pictureId);
}
