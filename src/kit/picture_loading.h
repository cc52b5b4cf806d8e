#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class Image;
class ImageView;
class ViewController;
}  // namespace platform::ui

// Pictures of the agent server shown in an image view: the placeholder at
// once, the server's picture when it has arrived. A view shows only the
// picture of its latest load.
namespace kit {

// The picture servlet of short messages, "big" (pictureType != 0) or "small".
void fetchPictureImageView(const std::shared_ptr<platform::ui::ImageView>& view,
                           const std::shared_ptr<platform::ui::Image>& placeholder,
                           const std::optional<std::string>& pictureId, int pictureType);
// The general picture servlet.
void fetchPictureForView(const std::shared_ptr<platform::ui::ImageView>& view,
                         const std::shared_ptr<platform::ui::Image>& placeholder,
                         const std::optional<std::string>& pictureId);
// Any picture address (the news pictures).
void fetchPictureAtUrl(const std::shared_ptr<platform::ui::ImageView>& view,
                       const std::shared_ptr<platform::ui::Image>& placeholder,
                       const std::string& url);

// A picture a screen needs to know about (the news page's share thumbnail):
// done(decoded) tells, on the main thread, whether the picture arrived and
// is one. The fetch belongs to the screen: when the screen leaves (popped,
// dismissed, removed) the transfer stops and done never runs; done may
// capture the screen's `this`.
void fetchPictureFor(platform::ui::ViewController& screen, const std::string& url, double timeout,
                     std::function<void(bool decoded)> done);

}  // namespace kit
