#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

// A one-line label whose text is made of runs, each in its own colour and
// font (the label's own where a run names none): the screens' attributed
// texts, such as a count in orange inside grey words. text() is the whole.
class ColouredRunsLabel : public platform::ui::Label {
 public:
  struct Run {
    std::string text;
    std::optional<platform::ui::Color> color;
    std::optional<platform::ui::Font> font;
  };

  using Label::Label;
  void setRuns(std::vector<Run> runs);
  const std::vector<Run>& runs() const { return runs_; }

  void drawTextInRect(platform::ui::GraphicsContext& context,
                      const platform::ui::Rect& rect) override;

 private:
  std::vector<Run> runs_;
};
