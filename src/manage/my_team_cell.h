#pragma once

#include <memory>
#include <string>

#include "manage/team_model.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// A row of the team list, with its labels found by tag: 0 the caption
// ("名称:" for a team, "姓名:" for a member), 1 the name, 2 the month's
// standard premium; a grey rule along the bottom from x 20.
class MyTeamCell : public platform::ui::TableViewCell {
 public:
  static inline const std::string kReuseIdentifier = "teamCellId";
  static constexpr double kHeight = 75;

  static std::shared_ptr<MyTeamCell> loadSelfFromNib();
  MyTeamCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}

  void initlizeControlsWithContent(const TeamModel& model);
  // The content view's label of that tag, if any.
  std::shared_ptr<platform::ui::Label> labelTagged(int64_t tag) const;
  // A long name stops short of the disclosure arrow, its end cut with an
  // ellipsis.
  void layoutSubviews() override;
};
