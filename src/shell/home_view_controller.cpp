/*
 * Shows the home tab: a grid of module tiles below a top panel. viewDidLoad() lays the panel,
 * starts the version check and observes "Login_Success"; the grid itself is drawn by drawFace()
 * when that notification arrives. As the silent sign-in on becoming active posts it too, the grid
 * is rebuilt whole each time, not only after a sign-in by hand. Drawing and tapping share the
 * homeModules() table, and a tapped tile is matched to its screen by its title.
 */
#include "shell/home_view_controller.h"

#include <cmath>

#include "account/more_view_controller.h"
#include "account/my_tool_view_controller.h"
#include "customers/revision_my_customer_controller.h"
#include "kit/bar_button_item_create.h"
#include "kit/no_modules_note.h"
#include "kit/weak_action.h"
#include "messages/my_information_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "policy/insurance_management_view_controller.h"
#include "premium/deposit_premium_list_view_controller.h"
#include "premium/kx_insurance_view_controller.h"

namespace {

constexpr int kBarButtonType = 3;
constexpr int kColumns = 3;
// The tab bar and the navigation bar (with the status bar) take 108 points.
constexpr double kBarsHeight = 108;

}  // namespace

// Built once, on first use, and constant afterwards, so the entries that drawFace() reaches
// through its visible list stay in place. The titles are also keys in ShowModule's table:
// canShow() refuses a title it has no code for as soon as the agent has a list.
const std::vector<ModuleTile>& HomeViewController::homeModules() {
  static const std::vector<ModuleTile> table = {
      {"我的客户", "homePage_3.png", newScreen<Revision_MyCustomerController>},
      {"我的资讯", "homePage_4pas.png", newScreen<MyInformationViewController>},
      {"我的工具", "homePage_5.png", newScreen<MyToolViewController>},
      {"闪购", "homePage_6.png", newScreen<DepositPremiumListViewController>},
      {"投保管理", "homePage_7pass.png", newScreen<InsuranceManagementViewController>},
      {"保费测算", "homePage_8.png", newScreen<KXInsuranceViewController>},
  };
  return table;
}

HomeViewController::~HomeViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void HomeViewController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  // A build for another environment than production would add its name.
  setTitle(kTitle);

  const auto screen = platform::ui::Screen::main().bounds();
  topPanel_ = std::make_shared<platform::ui::View>(
      platform::ui::Rect(0, 0, screen.width(), kTopPanelHeight));
  view()->addSubview(topPanel_);

  auto self = sharedAs<HomeViewController>();
  platform::NotificationCenter::defaultCenter().addObserver(self, "Login_Success",
                                                            &HomeViewController::loginSuccess);

  veresionObj_ = std::make_shared<VersionUpdateClass>();
  // Set before checkVersion(), so that the result has a receiver however soon it comes.
  veresionObj_->setDelegate(self);
  veresionObj_->checkVersion();

  auto more = platform::ui::Image::named("rightMore.png");
  // The button takes half the picture's size: a picture of 60 by 40 gives 30 by 20. Without the
  // picture the size is left at its default.
  const platform::ui::Size size =
      more ? platform::ui::Size{more->size().width / 2, more->size().height / 2}
           : platform::ui::Size{};
  auto moreItem = UIBarButtonItemCreate::BarButtonItemWithImage(
      more, nullptr, size, kBarButtonType, weakAction(self, &HomeViewController::onMoreBtn));
  // A picture-only button: scripts reach it by this name.
  if (moreItem->customView()) moreItem->customView()->setOutletName("moreButton");
  navigationItem()->setRightBarButtonItem(moreItem);
}

void HomeViewController::loginSuccess() {
  drawFace();
}

void HomeViewController::drawFace() {
  // Each sign-in draws anew, so the previous grid goes first; otherwise the grids would pile up.
  // Despite the names, scroObj_ is the scroll view and scrollview_ the plain view inside it that
  // holds the tiles.
  if (scroObj_) scroObj_->removeFromSuperview();
  if (scrollview_) scrollview_->removeFromSuperview();
  const auto screen = platform::ui::Screen::main().bounds();
  const double width = screen.width();
  const double height = screen.height();
  const double top = topPanel_ ? topPanel_->frame().height() : 0;
  scroObj_ = std::make_shared<platform::ui::ScrollView>(
      platform::ui::Rect(0, top, width, height - kBarsHeight - top));
  scroObj_->setScrollEnabled(true);

  const auto visible = visibleModules(homeModules());
  const auto metrics = ModuleGridMetrics::forWidth(width);
  const float gap = metrics.gap(width, kColumns);
  // Rounds up to whole rows: 6 tiles give (6 + 2) / 3 = 2 rows, 4 tiles also give 2, and none
  // gives 0, in which case only the note is shown.
  const int rows = static_cast<int>((visible.size() + kColumns - 1) / kColumns);
  platform::log("width::" + std::to_string(width) + "----heigh::" + std::to_string(height - 64));
  scrollview_ =
      std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, width, rows * kRowHeight));
  scroObj_->addSubview(scrollview_);
  scroObj_->setContentSize({width, rows * kRowHeight + 10});
  if (visible.empty()) kit::addNoModulesNote(*scroObj_, 0);
  view()->addSubview(scroObj_);
  platform::log("row=====" + std::to_string(rows));

  // The tiles belong to views this controller holds, so an action holding the controller strongly
  // would keep both alive for good.
  auto action = weakAction(sharedAs<HomeViewController>(), &HomeViewController::onclick);
  for (size_t k = 0; k < visible.size(); ++k) {
    // Tiles fill row by row from the left: k = 4 falls in row 1, column 1, one tile and one gap to
    // the right of the margin.
    const int row = static_cast<int>(k) / kColumns;
    const int column = static_cast<int>(k) % kColumns;
    const platform::ui::Rect frame(metrics.margin + column * (metrics.side + gap),
                                   row * (metrics.side + 30), metrics.side, metrics.side);
    addModuleTile(*scrollview_, frame, *visible[k], action);
  }
}

void HomeViewController::onclick(platform::ui::Control& tile) {
  // The title is looked up in the full table, not the visible part, so the match does not depend
  // on a tile's position in the grid.
  pushModuleScreen(homeModules(), tileTitle(tile), navigationController());
}

void HomeViewController::onMoreBtn(platform::ui::Control&) {
  if (auto nav = navigationController()) nav->pushViewController(MoreViewController::make(), true);
}
