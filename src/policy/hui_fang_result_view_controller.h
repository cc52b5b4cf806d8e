/*
 * Declares a search screen whose table is drawn from one JSON array, resouceArr_. onSearchBtn
 * checks the text and calls netWork; the reply ends in answered or showNothing, which replace the
 * array and reload the table together. The row methods and the link's tap then read the array by
 * row index.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

// The return-visit result search ("回访结果查询"): a policy number or a
// holder's name sends "5060"; one row per result, and a failed visit's row
// carries the link that opens the appointment pop-up for its policy.
class HuiFangResultViewController : public UINavigationExtends,
                                    public platform::ui::TextFieldDelegate,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
 public:
  // Compared for equality with the row's "state" text; under any other state the link stays
  // hidden.
  static constexpr const char* kFailedState = "回访不成功";

  void viewDidLoad() override;

  void onSearchBtn(platform::ui::Control& sender);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  // The link's tag is its row plus one, so row 3 carries 4. An unset tag of 0 turns into a huge
  // index and fails the bounds check.
  void onTapGR(platform::ui::GestureRecognizer& recognizer);

  const std::shared_ptr<platform::ui::TextField>& searchTF() const { return searchTF_; }
  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const nlohmann::json& resouceArr() const { return resouceArr_; }

 private:
  // The screen height less 168: on a 480-point screen the list is 312 high, room for three
  // 100-point rows, and ends at 352, with the notes from 353.
  static double listHeight();
  void buildInterface();
  void netWork();
  // A "resultList" that is missing or no array counts as no results.
  void answered(const nlohmann::json& result);
  void showNothing();

  std::shared_ptr<platform::ui::ImageView> searchImageV_;
  std::shared_ptr<platform::ui::Button> searchBtn_;
  std::shared_ptr<platform::ui::View> lineImageV_;
  std::shared_ptr<platform::ui::TextField> searchTF_;
  std::shared_ptr<platform::ui::TableView> tableV_;
  // Replaced whole by each outcome and kept an array, so its size is the row count.
  nlohmann::json resouceArr_ = nlohmann::json::array();
  kit::Requests requests_{*this};  // last: it goes first
};
