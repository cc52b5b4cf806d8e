#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/label.h"

// A one-line label whose text is made of runs, each in its own colour and
// font (a label's font and colour where a run gives none). text() is the
// whole text; the runs are drawn one after the other, aligned as the label
// is.
class RunLabel : public platform::ui::Label {
 public:
  struct Run {
    std::string text;
    std::optional<platform::ui::Color> color = std::nullopt;
    std::optional<platform::ui::Font> font = std::nullopt;
  };

  using Label::Label;

  void setRuns(std::vector<Run> runs);
  const std::vector<Run>& runs() const { return runs_; }
  // The colour the run holding the byte offset is drawn in.
  platform::ui::Color colorAt(size_t offset) const;
  // The width of the runs laid side by side.
  double runsWidth() const;

  void drawTextInRect(platform::ui::GraphicsContext& context,
                      const platform::ui::Rect& rect) override;

 private:
  std::vector<Run> runs_;
};
