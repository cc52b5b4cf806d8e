/*
 * Shows a fixed authorisation text in one label that is sized to its content. The label first gets
 * a provisional frame, then its font, spacing and text, and only then is it measured.
 */
#include "premium/authorization_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"

// The pieces join into one string, so only the written \n breaks a clause; the line ends here do
// not.
const char* const authorizationViewController::kText =
    "1、投保人同意苇澜人寿保险股份有限公司在承保后,授权银行从上述投保人本人名下的账户中,"
    "以转账方式划付与保险公司约定的首期及续期保险费。\n"
    "2、投保人保证账户内有足够支付应缴保费的余额,如因账户余额不足导致转账失败,致使保险合同"
    "不生效或不能持续有效,其后果由投保人承担。(账户余额须始终保持≥10元,以免账户被销户)\n"
    "3、投保人同意保险公司将多收的保险费,以及因延期承保、退保等原因产生的退费,划入上述同一"
    "账户。\n"
    "4、投保人如注销上述账户,须另开新账户并及时通知本公司办理变更。\n"
    "5、因系统原因导致保险费划转不成功,致使保险合同不生效的,本公司不承担责任。";

void authorizationViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  setTitle("转账授权书");
  addAuthorizationContent();
}

// Each call creates and adds a new label, so it is meant to run once per view.
void authorizationViewController::addAuthorizationContent() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double W = screen.width();
  const double H = screen.height();
  // The height is provisional, but the width of W - 20 is final: the text wraps to it when
  // measured.
  textLabel_ = std::make_shared<LineSpacedLabel>(platform::ui::Rect(10, 10, W - 20, H - 64 - 10));
  textLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  textLabel_->setFont(platform::ui::Font::systemFont(15));
  textLabel_->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  // Zero means no limit on the number of lines.
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineSpacing(5);
  textLabel_->setText(kText);
  textLabel_->setOutletName("authorizationText");
  view()->addSubview(textLabel_);
  // Fitted to the text, whatever the screen's width: never cut.
  const auto fitted = textLabel_->textRectForBounds(textLabel_->bounds(), 0);
  // Only the height changes, to the measured one plus 10 to spare.
  textLabel_->setFrame(platform::ui::Rect(10, 10, W - 20, fitted.height() + 10));
}
