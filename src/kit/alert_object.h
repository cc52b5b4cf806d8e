#pragma once

#include <cstdint>
#include <memory>
#include <string>

// The description of a list's empty state, from which a paged list
// container builds its empty-state view.
class AlertObject {
 public:
  static constexpr int64_t kPictureLook = 1;  // picture, title and text
  static constexpr int64_t kTextLook = 2;     // text only

  // The picture look with both texts.
  static std::shared_ptr<AlertObject> showImagetitle(std::string title, std::string context);
  // The text look.
  static std::shared_ptr<AlertObject> showlabelContext(std::string context);
  // An empty description (it builds no empty-state view).
  static std::shared_ptr<AlertObject> defaultObj();

  std::string title;    // the title line of the picture look
  std::string context;  // the explanatory line (both looks)
  // The look: kPictureLook, kTextLook; any other value builds no view.
  int64_t tagCount = 0;
  int64_t Type = 0;  // carried along, read by nobody
};
