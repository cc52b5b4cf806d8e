/*
 * Builds the inquiry screens' controls in code. The add functions create a view, set it up, attach
 * it to the parent given and hand it back, so the order of calls decides what lies on top. Tags
 * link building and styling: the tint and paint functions find views later by the tags given here.
 * BusinessChoice keeps its state in the selected flags of its two buttons, and the ticks are
 * redrawn from those flags after each change.
 */
#include "policy/inquiry_views.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "policy/inquiry_support.h"

using platform::ui::Rect;

namespace inquiry {

std::shared_ptr<platform::ui::Label> addLabel(platform::ui::View& parent, const Rect& frame,
                                              LabelLayout layout) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  // layout is taken by value, so its strings can be moved out here; the plain values read further
  // down are not affected by that.
  label->setText(std::move(layout.text));
  label->setTag(layout.tag);
  label->setRestorationIdentifier(std::move(layout.identifier));
  label->setOutletName(std::move(layout.outlet));
  label->setFont(platform::ui::Font::systemFont(layout.fontSize));
  label->setTextAlignment(layout.alignment);
  label->setBackgroundColor(platform::ui::Color::clearColor());
  parent.addSubview(label);
  return label;
}

std::shared_ptr<platform::ui::ImageView> addImage(platform::ui::View& parent, const Rect& frame,
                                                  int64_t tag, const std::string& picture,
                                                  int leftCap, int topCap) {
  auto image = std::make_shared<platform::ui::ImageView>(frame);
  image->setTag(tag);
  // Without a name the view gets no image here, which suits callers that set one later, as
  // BusinessChoice does for its ticks. One non-zero cap is enough to choose the stretchable form.
  if (!picture.empty())
    image->setImage(leftCap || topCap ? stretchable(picture, leftCap, topCap)
                                      : platform::ui::Image::named(picture));
  parent.addSubview(image);
  return image;
}

std::shared_ptr<platform::ui::View> addRule(platform::ui::View& parent, const Rect& frame,
                                            int64_t tag) {
  auto rule = std::make_shared<platform::ui::View>(frame);
  rule->setTag(tag);
  rule->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  parent.addSubview(rule);
  return rule;
}

std::shared_ptr<platform::ui::Button> addButton(platform::ui::View& parent, const Rect& frame,
                                                int64_t tag, const std::string& title,
                                                const std::string& outlet) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setTag(tag);
  if (!title.empty()) button->setTitle(title);
  button->setOutletName(outlet);
  parent.addSubview(button);
  return button;
}

std::shared_ptr<platform::ui::TextField> addField(platform::ui::View& parent, const Rect& frame,
                                                  const std::string& outlet,
                                                  const std::string& placeholder) {
  auto field = std::make_shared<platform::ui::TextField>(frame);
  field->setOutletName(outlet);
  field->setPlaceholder(placeholder);
  field->setFont(platform::ui::Font::systemFont(14));
  parent.addSubview(field);
  return field;
}

platform::ui::ScrollView& addFormScroll(platform::ui::View& screen, double contentHeight) {
  auto form = std::make_shared<platform::ui::ScrollView>(screen.bounds());
  // The frame is taken from the screen's bounds at this moment; the flexible width and height let
  // the form follow when the screen is resized. The content size set below stays as computed.
  form->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                            platform::ui::kAutoresizingFlexibleHeight);
  form->setContentSize({screen.bounds().width(), contentHeight});
  form->setOutletName("formScroll");
  screen.addSubview(form);
  // The local pointer ends here, so the reference relies on the parent keeping the form: don't use
  // it once the form has been removed.
  return *form;
}

// Looks up one tag at a time, both ends included: 11 to 12 makes two lookups. A tag with no view,
// or with a view that is not a label, gives a null cast and is skipped.
void tintLabels(platform::ui::View& root, int64_t first, int64_t last, const char* colour) {
  for (int64_t tag = first; tag <= last; ++tag)
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(root.viewWithTag(tag)))
      label->setTextColor(Color_Process::colorWithHexString(colour));
}

void tintDirectLabels(platform::ui::View& container, const char* colour) {
  // Converted once, as the colour is the same for the whole loop; subviews of other types fail the
  // cast and keep their look.
  const auto color = Color_Process::colorWithHexString(colour);
  for (const auto& view : container.subviews())
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(view))
      label->setTextColor(color);
}

// Unlike tintLabels this makes no cast, so a tagged view of whatever type gets the background;
// tags without a view are skipped.
void paintViews(platform::ui::View& root, int64_t first, int64_t last, const char* colour) {
  for (int64_t tag = first; tag <= last; ++tag)
    if (auto view = root.viewWithTag(tag))
      view->setBackgroundColor(Color_Process::colorWithHexString(colour));
}

void styleSearchButton(platform::ui::Button& button) {
  button.setTitleColor(Color_Process::colorWithHexString("ffffff"));
  button.setBackgroundImage(stretchable("客户服务_按钮", 21, 23));
  button.setBackgroundImage(stretchable("客户服务_按钮press", 21, 23),
                            platform::ui::kControlStateHighlighted);
}

SearchBar addSearchBar(platform::ui::View& parent, const std::string& placeholder) {
  const double w = parent.bounds().width();
  SearchBar bar;
  bar.view = std::make_shared<platform::ui::View>(Rect(0, 0, w, SearchBar::kHeight));
  bar.view->setOutletName("searchV");
  parent.addSubview(bar.view);
  // The widths follow from w. With w = 320 the frame image runs from 10 to 240, the field from 36
  // to 230 inside it, and the button from 245 to 310, leaving 10 at the right edge.
  bar.frame = addImage(*bar.view, Rect(10, 8, w - 90, 34), 0, "客户服务_查询", 22, 15);
  bar.frame->setOutletName("searchImageV");
  bar.field = addField(*bar.view, Rect(36, 8, w - 126, 34), "searchTF", placeholder);
  bar.button = addButton(*bar.view, Rect(w - 75, 8, 65, 34), 0, "查询", "searchBtn");
  bar.field->setSearchButton(bar.button);  // Return searches as "查询" does
  bar.button->setTitleColor(Color_Process::colorWithHexString("d46d19"));
  return bar;
}

// Each choice is 100 wide. With x = 20 the buttons start at 20 and 120, their ticks at 24 and 124,
// and their captions at 50 and 150. The other methods, except personal(), use these views
// unchecked, so build comes first.
void BusinessChoice::build(platform::ui::View& parent, double x, double y) {
  personal_ = addButton(parent, Rect(x, y, 100, 40), 101, {}, "personalBtn");
  associational_ = addButton(parent, Rect(x + 100, y, 100, 40), 102, {}, "associationalBtn");
  personalImageV_ = addImage(parent, Rect(x + 4, y + 9, 22, 22), 0);
  personalImageV_->setOutletName("personalImageV");
  associationalImageV_ = addImage(parent, Rect(x + 104, y + 9, 22, 22), 0);
  associationalImageV_->setOutletName("associationalImageV");
  addLabel(parent, Rect(x + 30, y, 70, 40), {.text = "本人业务", .tag = 11});
  addLabel(parent, Rect(x + 130, y, 70, 40), {.text = "关联业务", .tag = 12});
  // The captions do not take the buttons' touches.
  parent.bringSubviewToFront(personal_);
  parent.bringSubviewToFront(associational_);
  // Selection has to be set before showTicks, which reads it from the buttons.
  personal_->setSelected(true);
  showTicks();
}

// Flips the choice without asking which button was tapped, so a tap on the selected one switches
// too. The second flag is set as the opposite of the first, which keeps exactly one selected.
void BusinessChoice::move() {
  const bool personal = !personal_->isSelected();
  personal_->setSelected(personal);
  associational_->setSelected(!personal);
  showTicks();
}

// Before build there is no button, and the answer is false.
bool BusinessChoice::personal() const {
  return personal_ && personal_->isSelected();
}

// Takes both pictures from the buttons' flags rather than from a stored choice, so call it after
// every change of selection.
void BusinessChoice::showTicks() {
  auto tick = [](bool chosen) { return platform::ui::Image::named(chosen ? "选中" : "未选中"); };
  personalImageV_->setImage(tick(personal_->isSelected()));
  associationalImageV_->setImage(tick(associational_->isSelected()));
}

}  // namespace inquiry
