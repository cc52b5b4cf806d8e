#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view.h"

// Building blocks of the inquiry screens' interface files, laid out in code.
namespace inquiry {

struct LabelLayout {
  std::string text{};
  int64_t tag = 0;
  std::string identifier{};  // the answer member it shows
  std::string outlet{};
  double fontSize = 14;
  platform::ui::TextAlignment alignment = platform::ui::TextAlignment::Left;
};
std::shared_ptr<platform::ui::Label> addLabel(platform::ui::View& parent,
                                              const platform::ui::Rect& frame, LabelLayout layout);
// An image view with the named picture (stretchable by its caps when given).
std::shared_ptr<platform::ui::ImageView> addImage(platform::ui::View& parent,
                                                  const platform::ui::Rect& frame, int64_t tag,
                                                  const std::string& picture = {}, int leftCap = 0,
                                                  int topCap = 0);
// A thin rule, tagged.
std::shared_ptr<platform::ui::View> addRule(platform::ui::View& parent,
                                            const platform::ui::Rect& frame, int64_t tag);
std::shared_ptr<platform::ui::Button> addButton(platform::ui::View& parent,
                                                const platform::ui::Rect& frame, int64_t tag,
                                                const std::string& title = {},
                                                const std::string& outlet = {});
std::shared_ptr<platform::ui::TextField> addField(platform::ui::View& parent,
                                                  const platform::ui::Rect& frame,
                                                  const std::string& outlet,
                                                  const std::string& placeholder = {});

// The inquiry form's parent: a scroll view over the whole screen holding
// content that high. On a short screen the form's foot lies under the keys
// while the code is typed, and the form scrolls.
platform::ui::ScrollView& addFormScroll(platform::ui::View& screen, double contentHeight);
// Gives every label tagged first..last among root's views the colour.
void tintLabels(platform::ui::View& root, int64_t first, int64_t last, const char* colour);
// Gives every label directly inside container the colour.
void tintDirectLabels(platform::ui::View& container, const char* colour);
// Gives every view tagged first..last among root's views the background.
void paintViews(platform::ui::View& root, int64_t first, int64_t last, const char* colour);
// The orange search button's look: white title, the button pictures.
void styleSearchButton(platform::ui::Button& button);

// The search bar of the two detail screens (50 points high at the top): the
// framed field "searchTF" and the button "searchBtn" titled "查询", in
// "d46d19"; the frame image "客户服务_查询".
struct SearchBar {
  static constexpr double kHeight = 50;
  std::shared_ptr<platform::ui::View> view;
  std::shared_ptr<platform::ui::ImageView> frame;
  std::shared_ptr<platform::ui::TextField> field;
  std::shared_ptr<platform::ui::Button> button;
};
SearchBar addSearchBar(platform::ui::View& parent, const std::string& placeholder);

// The pair of choice buttons tagged 101 (own business) and 102 (associated
// business) of a search screen: exactly one is selected, every tap moves
// the choice, and the ticks show "选中" and "未选中".
class BusinessChoice {
 public:
  // Builds the two buttons with their ticks and captions (labels 11, 12) at
  // x, y in parent; 101 starts selected.
  void build(platform::ui::View& parent, double x, double y);
  void move();
  bool personal() const;
  const std::shared_ptr<platform::ui::Button>& personalButton() const { return personal_; }
  const std::shared_ptr<platform::ui::Button>& associationalButton() const {
    return associational_;
  }
  const std::shared_ptr<platform::ui::ImageView>& personalImageV() const { return personalImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& associationalImageV() const {
    return associationalImageV_;
  }

 private:
  void showTicks();
  std::shared_ptr<platform::ui::Button> personal_, associational_;
  std::shared_ptr<platform::ui::ImageView> personalImageV_, associationalImageV_;
};

}  // namespace inquiry
