#pragma once

#include <string>
#include <vector>

#include "platform/ui/label.h"

// A label of any number of lines with extra room between them: each
// paragraph is broken at characters to the label's width, and the lines
// are drawn lineSpacing points apart, from the top.
class LineSpacedLabel : public platform::ui::Label {
 public:
  using Label::Label;

  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing);
  // The lines the text breaks into within width.
  std::vector<std::string> linesFor(double width) const;

  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds, int lines) const override;
  void drawTextInRect(platform::ui::GraphicsContext& context,
                      const platform::ui::Rect& rect) override;

 private:
  double lineHeight() const;

  double lineSpacing_ = 0;
};
