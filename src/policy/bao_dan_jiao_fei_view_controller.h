#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "policy/inquiry_support.h"

// The payment detail of one policy ("保单缴费明细"): the "5064" answer in a
// panel, the bank account masked, and the payment history in a small table.
// Opened by a quick search it shows a search bar with the searched number;
// its own searches redraw what it shows but keep the answer and body it was
// opened with.
class BaoDanJiaoFeiViewController : public UINavigationExtends,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextFieldDelegate {
 public:
  void viewDidLoad() override;

  void setResouceDic(nlohmann::json answer) { resouceDic_ = std::move(answer); }
  const nlohmann::json& resouceDic() const { return resouceDic_; }
  void setParameterDic(inquiry::SharedJson body) { parameterDic_ = std::move(body); }
  void setParameterDic(nlohmann::json body) { parameterDic_ = inquiry::share(std::move(body)); }
  const inquiry::SharedJson& parameterDic() const { return parameterDic_; }
  void setIsSingle(bool single) { isSingle_ = single; }
  bool isSingle() const { return isSingle_; }

  void onSearchBtn(platform::ui::Control& sender);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  // "******" and the last four characters of an account number (the whole
  // of a shorter one).
  static std::string maskedAccount(const std::string& account);

  const nlohmann::json& resouceArr() const { return resouceArr_; }
  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const std::shared_ptr<platform::ui::View>& searchV() const { return searchV_; }
  const std::shared_ptr<platform::ui::TextField>& searchTF() const { return searchTF_; }
  const std::shared_ptr<platform::ui::View>& resouceV() const { return resouceV_; }
  const std::shared_ptr<platform::ui::Label>& numberL() const { return numberL_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomImageV() const { return bottomImageV_; }
  const std::shared_ptr<platform::ui::ImageView>& reminderImageV() const { return reminderImageV_; }

 private:
  void buildInterface();
  void onResouce();
  // Fills the panel, the account and the history from an answer.
  // A search's answer replaces the account too: one without an account
  // clears it, where the first fill leaves the label as it was laid out.
  void show(const nlohmann::json& answer, bool search);
  void netWork();

  nlohmann::json resouceDic_ = nlohmann::json::object();
  inquiry::SharedJson parameterDic_ = inquiry::share(nlohmann::json::object());
  bool isSingle_ = false;
  nlohmann::json resouceArr_ = nlohmann::json::array();
  std::shared_ptr<platform::ui::TableView> tableV_;
  std::shared_ptr<platform::ui::View> searchV_;
  std::shared_ptr<platform::ui::TextField> searchTF_;
  std::shared_ptr<platform::ui::ImageView> searchImageV_;
  std::shared_ptr<platform::ui::Button> searchBtn_;
  std::shared_ptr<platform::ui::ImageView> lineImageV_;
  std::shared_ptr<platform::ui::View> resouceV_;
  std::shared_ptr<platform::ui::Label> numberL_;
  std::weak_ptr<platform::ui::View> topV_;
  std::shared_ptr<platform::ui::ImageView> topImageV_;
  std::weak_ptr<platform::ui::Label> reminderL_;
  std::shared_ptr<platform::ui::ImageView> reminderImageV_;
  std::shared_ptr<platform::ui::ImageView> bottomImageV_;
  kit::Requests requests_{*this};  // last: it goes first
};
