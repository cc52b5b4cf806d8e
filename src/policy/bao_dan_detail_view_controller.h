#pragma once

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "policy/inquiry_support.h"

// One application form ("投保单详情"): the "5059" answer in a panel, the
// flags for own and assigned business, and the problem link that opens the
// problem items when there are any. Opened by a quick search it shows a
// search bar with the searched number and can search another one.
class BaoDanDetailViewController : public UINavigationExtends,
                                   public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kHasProblems = "有   >>";

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

  // The answer shown; the problem screens opened from here share it.
  void setResouceDic(inquiry::SharedJson answer) { resouceDic_ = std::move(answer); }
  void setResouceDic(nlohmann::json answer) { resouceDic_ = inquiry::share(std::move(answer)); }
  const inquiry::SharedJson& resouceDic() const { return resouceDic_; }
  // The body the first answer was asked with (its "sendCode" is read).
  void setParameterDic(inquiry::SharedJson body) { parameterDic_ = std::move(body); }
  void setParameterDic(nlohmann::json body) { parameterDic_ = inquiry::share(std::move(body)); }
  const inquiry::SharedJson& parameterDic() const { return parameterDic_; }
  void setIsSingle(bool single) { isSingle_ = single; }
  bool isSingle() const { return isSingle_; }

  void onSearchBtn(platform::ui::Control& sender);
  void onTapGR(platform::ui::GestureRecognizer& tap);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  // Fills the panel from the answer.
  void onResouce();

  const std::shared_ptr<platform::ui::View>& searchV() const { return searchV_; }
  const std::shared_ptr<platform::ui::TextField>& searchTF() const { return searchTF_; }
  const std::shared_ptr<platform::ui::View>& resouceV() const { return resouceV_; }
  const std::shared_ptr<platform::ui::Label>& selfpolL() const { return selfpolL_; }
  const std::shared_ptr<platform::ui::Label>& assignL() const { return assignL_; }
  const std::shared_ptr<platform::ui::Label>& problemL() const { return problemL_; }

 private:
  void buildInterface();
  void layPanel();

  inquiry::SharedJson resouceDic_ = inquiry::share(nlohmann::json::object());
  inquiry::SharedJson parameterDic_ = inquiry::share(nlohmann::json::object());
  bool isSingle_ = false;
  std::shared_ptr<platform::ui::View> searchV_;
  std::shared_ptr<platform::ui::TextField> searchTF_;
  std::shared_ptr<platform::ui::ImageView> searchImageV_;
  std::shared_ptr<platform::ui::Button> searchBtn_;
  std::shared_ptr<platform::ui::View> resouceV_;
  std::shared_ptr<platform::ui::Label> selfpolL_;
  std::shared_ptr<platform::ui::Label> assignL_;
  std::shared_ptr<platform::ui::Label> problemL_;
  // The panel's rows (caption and value) and rules, laid to fit its height.
  std::vector<std::array<std::shared_ptr<platform::ui::Label>, 2>> panelRows_;
  std::vector<std::shared_ptr<platform::ui::View>> panelRules_;
  double laidHeight_ = -1;
  kit::Requests requests_{*this};  // last: it goes first
};
