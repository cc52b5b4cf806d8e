#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"

// A one-line label whose text is made of runs, each in its own colour and
// font (the label's where a run names none): the screens' attributed texts,
// such as an amount in red between grey words. text() is the whole text; the
// runs are drawn side by side, aligned as the label is.
class RunsLabel : public platform::ui::Label {
 public:
  struct Run {
    std::string text;
    std::optional<platform::ui::Color> color = std::nullopt;
    std::optional<platform::ui::Font> font = std::nullopt;
  };

  using Label::Label;
  void setRuns(std::vector<Run> runs);
  const std::vector<Run>& runs() const { return runs_; }
  // The run holding the byte offset of text() (none past the end).
  const Run* runAt(size_t offset) const;
  // The colour the character at the byte offset is drawn in.
  platform::ui::Color colorAt(size_t offset) const;
  // The width of the runs laid side by side.
  double runsWidth() const;

  void drawTextInRect(platform::ui::GraphicsContext& context,
                      const platform::ui::Rect& rect) override;

 private:
  std::vector<Run> runs_;
};
