#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// A problem case as a white rounded card: the holder's name and the state at
// the top right, the notice code (or, for a failed transfer, the amount)
// under the top caption, then one label and value per detail row of the
// case from y 141 and, for cases that can be acted on, a row of buttons
// under a divider. Folded, only the first detail row shows.
//
// The static part comes in two looks: the transfer look (failed transfers of
// status "已发放") and the other look. The three layout operations build the
// generated part anew each time (the previous one is removed first), so a
// reused cell shows only the record it was last given.
class QuestionTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kTransferIdentifier = "TransferCell";
  static constexpr const char* kIdentifier = "Cell";
  static constexpr double kRowsTop = 141;
  static constexpr double kFoldedHeight = 165;
  static constexpr int64_t kNameTagBase = 11;
  static constexpr int64_t kValueTagBase = 101;

  explicit QuestionTableViewCell(bool transferLook);

  // The plain layout (no buttons), the download layout ("下载") and the
  // transfer layout ("继续转账", "终止转账", "下载"); open false folds the card.
  void creatBottomWithDic(const nlohmann::json& record, bool open);
  void creatBottomButtonWithDic(const nlohmann::json& record, bool open);
  void creatBottomButtonsWithDic(const nlohmann::json& record, bool open);

  // A view made a card: white, light grey border of 1, corner radius 5.
  static void getCornerRadiusView(platform::ui::View& view);
  // Where the detail rows of a case end, below y 141: each value measured
  // in 14 points within W - 184 (at most 100 high) adds 9 and its height
  // (whole points), an empty one 24.
  static double detailRowsOffset(const nlohmann::json& record);
  // The height of a value text in the card's rows (0 for none).
  static double valueHeight(const std::string& text);

  bool transferLook() const { return transferLook_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageV() const {
    return backgroundImageV_;
  }
  const std::shared_ptr<platform::ui::ImageView>& bgImageV() const { return bgImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& topImageV() const { return topImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomImageV() const { return bottomImageV_; }
  const std::shared_ptr<platform::ui::Label>& topTitleL() const { return topTitleL_; }
  const std::shared_ptr<platform::ui::View>& bottomV() const { return bottomV_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomVLineImageV() const {
    return bottomVLineImageV_;
  }
  const std::shared_ptr<platform::ui::Button>& selectBtn() const { return selectBtn_; }
  const std::shared_ptr<platform::ui::Button>& selectButton() const { return selectButton_; }
  const std::shared_ptr<platform::ui::Button>& continueBtn() const { return continueBtn_; }
  const std::shared_ptr<platform::ui::Button>& stopBtn() const { return stopBtn_; }
  const std::shared_ptr<platform::ui::Button>& downBtn() const { return downBtn_; }
  const std::shared_ptr<platform::ui::Label>& feeAmountL() const { return feeAmountL_; }
  const std::shared_ptr<platform::ui::ImageView>& moneyImageV() const { return moneyImageV_; }
  const std::shared_ptr<platform::ui::Label>& moneyL() const { return moneyL_; }
  const std::shared_ptr<platform::ui::Label>& dateL() const { return dateL_; }
  // The views the last layout made (top lines, rows, divider, buttons).
  const std::vector<platform::ui::ViewPtr>& generatedViews() const { return generated_; }
  // The labels of the content view that show a case value by key.
  std::vector<std::shared_ptr<platform::ui::Label>> keyedLabels() const;

 private:
  enum class Layout { Plain, Download, Transfer };
  void layout(const nlohmann::json& record, bool open, Layout kind);
  void topLines(const nlohmann::json& record);
  // The detail rows; the final offset.
  double detailRows(const nlohmann::json& record, double nameWidth);
  platform::ui::ViewPtr divider(const platform::ui::Rect& frame);
  std::shared_ptr<platform::ui::Button> bottomButton(const platform::ui::Rect& frame,
                                                     const char* title, unsigned rgb,
                                                     const char* identifier);
  template <class V>
  std::shared_ptr<V> add(std::shared_ptr<V> view);

  bool transferLook_;
  std::vector<platform::ui::ViewPtr> generated_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageV_, bgImageV_, topImageV_, bottomImageV_;
  std::shared_ptr<platform::ui::Label> topTitleL_;
  std::shared_ptr<platform::ui::View> bottomV_;
  std::shared_ptr<platform::ui::ImageView> bottomVLineImageV_;
  std::shared_ptr<platform::ui::Button> selectBtn_, selectButton_;
  std::shared_ptr<platform::ui::Button> continueBtn_, stopBtn_, downBtn_;
  std::shared_ptr<platform::ui::Label> feeAmountL_;
  std::shared_ptr<platform::ui::ImageView> moneyImageV_;
  std::shared_ptr<platform::ui::Label> moneyL_, dateL_;
};
