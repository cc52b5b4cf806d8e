#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "manage/team_model.h"
#include "manage/trend_chart.h"
#include "manage/trend_instructions_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// One team member's performance: name and agent code, this month's premium
// and FYC by channel, the head picture and the monthly commission of both
// channels and in total, three lines on one chart.
class TeamPerformanceController : public UINavigationExtends, public TrendInstructionViewDelegate {
 public:
  static constexpr double kHeaderTop = 88;
  static constexpr double kHeaderHeight = 130;
  static constexpr double kStripTop = 198;
  static constexpr double kStripHeight = 60;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The member, as the team list holds it; set by the opener before the push.
  void setMemberInfo(TeamModel member) { memberInfo_ = std::move(member); }
  const TeamModel& memberInfo() const { return memberInfo_; }
  // Asks for the member's figures as soon as the view has loaded.
  void setAskOnLoad(bool ask) { askOnLoad_ = ask; }

  void drawFace();
  void getTeamMemberSalesmanAchievement(const std::string& memberId);
  void drawSubviewsWithInformation(const nlohmann::json& answer);
  void fetchHeaderImage(const std::string& address);
  // The header's ground: "#f2f2f2" with a grey line across at lineY.
  static platform::ui::ImagePtr customerLandScapeAndVerticalLineBgSize(platform::ui::Size size,
                                                                       double lineY);

  void directionButtonPressed(platform::ui::Control&, int) override {}

  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }
  const std::shared_ptr<platform::ui::Label>& memberIdL() const { return memberIdL_; }
  const std::shared_ptr<platform::ui::Label>& traditonL() const { return traditonL_; }
  const std::shared_ptr<platform::ui::Label>& interConnectedL() const { return interConnectedL_; }
  const std::shared_ptr<platform::ui::Label>& traditon_MonthPremL() const {
    return traditon_MonthPremL_;
  }
  const std::shared_ptr<platform::ui::Label>& traditon_FYCL() const { return traditon_FYCL_; }
  const std::shared_ptr<platform::ui::Label>& interConnected_MonthPremL() const {
    return interConnected_MonthPremL_;
  }
  const std::shared_ptr<platform::ui::Label>& interConnected_FYCL() const {
    return interConnected_FYCL_;
  }
  const std::shared_ptr<platform::ui::ImageView>& header() const { return header_; }
  const std::shared_ptr<platform::ui::ImageView>& topImgView() const { return topImgView_; }
  const std::shared_ptr<platform::ui::View>& topView() const { return topView_; }
  const std::shared_ptr<TrendInstructionsView>& instructionView() const { return instructionView_; }
  const std::shared_ptr<platform::ui::ImageView>& trendCharView() const { return trendCharView_; }
  // The chart of the last answer (none before it).
  const std::shared_ptr<TrendChart>& trendChart() const { return trendChart_; }
  // The picture address of the last answer.
  const std::string& headerAddress() const { return headerAddress_; }

 private:
  void placeChart();

  TeamModel memberInfo_;
  bool askOnLoad_ = false;
  std::string headerAddress_;
  std::shared_ptr<platform::ui::Label> nameL_;
  std::shared_ptr<platform::ui::Label> memberIdL_;
  std::shared_ptr<platform::ui::Label> traditonL_;
  std::shared_ptr<platform::ui::Label> interConnectedL_;
  std::shared_ptr<platform::ui::Label> traditon_MonthPremL_;
  std::shared_ptr<platform::ui::Label> traditon_FYCL_;
  std::shared_ptr<platform::ui::Label> interConnected_MonthPremL_;
  std::shared_ptr<platform::ui::Label> interConnected_FYCL_;
  std::shared_ptr<platform::ui::ImageView> header_;
  std::shared_ptr<platform::ui::ImageView> topImgView_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<TrendInstructionsView> instructionView_;
  std::shared_ptr<platform::ui::ImageView> trendCharView_;
  std::shared_ptr<TrendChart> trendChart_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
