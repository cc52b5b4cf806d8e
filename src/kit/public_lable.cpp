/*
 * Strikes a label's text through with an image line one point high. setFrame() first stretches the
 * line across the whole label; layout and drawing then narrow it to the measured text. The line is
 * made in make(), and a label built by the constructor alone does without it.
 */
#include "kit/public_lable.h"

#include "platform/foundation/log.h"
#include "platform/ui/image.h"
#include "platform/ui/text_layout.h"

using platform::ui::Rect;

std::shared_ptr<PublicLable> PublicLable::make(const Rect& frame) {
  auto label = std::make_shared<PublicLable>(frame);
  platform::log("self", platform::ui::toString(frame));
  label->addline();
  return label;
}

void PublicLable::addline() {
  const Rect f = frame();
  auto picture = platform::ui::Image::named("VerticalLine");
  if (picture) picture = picture->stretchable(1, 1);
  imagelineObj_ =
      std::make_shared<platform::ui::ImageView>(Rect(0, (f.height() - 1) / 2, f.width(), 1));
  imagelineObj_->setImage(picture);
  addSubview(imagelineObj_);
  setClipsToBounds(true);
}

void PublicLable::setFrame(const Rect& frame) {
  Label::setFrame(frame);
  if (imagelineObj_) imagelineObj_->setFrame(Rect(0, (frame.height() - 1) / 2, frame.width(), 1));
}

void PublicLable::placeLineOverText() {
  if (!imagelineObj_) return;
  const Rect f = frame();
  const double W = f.width();
  const double H = f.height();
  const double t = platform::ui::measureText(text(), platform::ui::Font::systemFont(12), W, 0,
                                             platform::ui::LineBreakMode::WordWrap)
                       .width;
  // The text is taken to be centred. With W = 100 and t = 40 the line starts at 31 and is 40 wide;
  // H = 21 puts it at y 10.
  if (t < W)
    imagelineObj_->setFrame(Rect((W - t) / 2 + 1, (H - 1) / 2, t, 1));
  else
    imagelineObj_->setFrame(Rect(0, (H - 1) / 2, W, 1));
}

void PublicLable::layoutSubviews() {
  Label::layoutSubviews();
  placeLineOverText();
}

void PublicLable::draw(platform::ui::GraphicsContext& context, const Rect& rect) {
  Label::draw(context, rect);
  // Measured again here, so that a redraw after a change of text moves the line too.
  placeLineOverText();
}
