// A registered screen with one fault planted in it gives exactly that one
// finding in the table of every screen: the check reaches the screens as
// the table opens them, and nothing else of the screen hides or adds to it.
// An allowance that matches nothing is reported as met nowhere.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "app/screen_check_allowances.h"
#include "kit/failure_state.h"
#include "kit/net_activity.h"
#include "kit/ui_navigation_extends.h"
#include "platform/render/screen_check.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/view_roles.h"
#include "screen_check_table.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::View;

constexpr const char* kScreen = "ChangePasswordViewControoler";

std::shared_ptr<platform::ui::Label> text(const std::string& words, const Rect& frame,
                                          Color colour = Color::blackColor(), double size = 15) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setText(words);
  label->setTextColor(colour);
  label->setFont(platform::ui::Font::systemFont(size));
  return label;
}

std::shared_ptr<View> plate(const Rect& frame, Color colour) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(colour);
  return view;
}

struct Plant {
  const char* name;
  const char* fault;
  std::function<void(View& root)> plant;
};

class PlantedFaults : public apptest::ScreenCheckTable {
 protected:
  // The screen as the table opens it, with what plant adds to its view.
  std::vector<std::string> findingsWith(const std::function<void(View&)>& plant) {
    freshStack();
    auto screen = openAnswered(kScreen, openerSetupOf(kScreen));
    EXPECT_TRUE(screen);
    if (!screen) return {};
    if (plant) plant(*screen->view());
    driver.settle();
    return checkShown(kScreen, apptest::kFirstAnswer);
  }
  // The same with the screen's view emptied before put adds to it.
  std::vector<std::string> findingsOnEmptied(const std::function<void(View&)>& put) {
    return findingsWith([&](View& root) {
      for (const auto& part : std::vector(root.subviews())) part->removeFromSuperview();
      put(root);
    });
  }
};

TEST_F(PlantedFaults, EachGivesExactlyItsOneFinding) {
  const auto clean = findingsWith({});
  ASSERT_TRUE(clean.empty()) << joined(clean);
  const Color grey = Color::rgb(0x9a, 0x9f, 0x92);
  const std::array<Plant, 18> plants = {{
      {"a palette grey on a ground the design never puts it on", "LowContrast",
       [&](View& root) {
         auto card = plate({10, 300, 300, 40}, Color::rgb(0xe0, 0xd8, 0xc8));
         card->addSubview(text("投保日期", {10, 5, 200, 30}, grey));
         root.addSubview(card);
       }},
      // The floor is 3:1 for every colour but the few kept on purpose: the
      // captions' old grey (2.7:1 on white) was let pass down to 1.8:1.
      {"the captions' old grey on white", "LowContrast",
       [&](View& root) {
         auto card = plate({10, 300, 300, 40}, Color::whiteColor());
         card->addSubview(text("投保日期", {10, 5, 200, 30}, grey));
         root.addSubview(card);
       }},
      {"a number wider than its label", "TextCut",
       [](View& root) {
         root.addSubview(text("8861002026000012345", {10, 300, 60, 24}));
       }},
      {"a bar over the start of a text", "TextCovered",
       [](View& root) {
         root.addSubview(text("历史缴费明细", {20, 300, 200, 24}));
         root.addSubview(plate({20, 298, 8, 28}, Color::rgb(0xf3, 0x7c, 0x12)));
       }},
      {"two texts printed over each other", "TextOverlap",
       [](View& root) {
         root.addSubview(text("保额/份数", {20, 300, 200, 24}));
         root.addSubview(text("总保费 ￥0", {40, 304, 200, 24}));
       }},
      {"a clear view over a button", "ControlHidden",
       [](View& root) {
         auto button = std::make_shared<platform::ui::Button>(Rect{20, 300, 120, 40});
         button->setTitle("全部记录");
         button->setTitleColor(Color::blackColor());
         root.addSubview(button);
         root.addSubview(std::make_shared<View>(Rect{0, 290, 320, 60}));
       }},
      {"the back arrow's picture on orange", "FaintPicture",
       [](View& root) {
         auto strip = plate({0, 300, 320, 44}, Color::rgb(0xf3, 0x7c, 0x12));
         auto button = std::make_shared<platform::ui::Button>(Rect{20, 11, 13, 22});
         button->setBackgroundImage(platform::ui::Image::named("custom_title_back_ios7"));
         strip->addSubview(button);
         root.addSubview(strip);
       }},
      {"a value shrunk to 7 points", "SmallText",
       [](View& root) {
         auto value = text("8861002026000012345", {10, 300, 70, 24});
         value->setAdjustsFontSizeToFitWidth(true);
         root.addSubview(value);
       }},
      {"a divider through a text", "LineThroughText",
       [](View& root) {
         root.addSubview(plate({0, 311, 320, 1}, Color::rgb(0xcc, 0xcc, 0xcc)));
         root.addSubview(text("失败原因:账户余额不足", {20, 300, 280, 24}));
       }},
      {"the no-data picture over a text", "PictureOverText",
       [](View& root) {
         root.addSubview(text("本资料供代理人学习使用，请勿外传。", {10, 330, 300, 24}));
         auto picture =
             std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("newnodata"));
         picture->setFrame({110, 270, 100, 100});
         root.addSubview(picture);
       }},
      {"a white caption on the light bar's grey", "LowContrast",
       [](View& root) {
         auto bar = plate({0, 300, 320, 44}, Color::rgb(0xf8, 0xf8, 0xf8));
         bar->addSubview(text("赠送记录", {20, 10, 200, 24}, Color::whiteColor()));
         root.addSubview(bar);
       }},
      {"a pop-up's dimming left over the window once the pop-up has gone", "EmptyLayer",
       [](View& root) {
         // Laid over the screen and its bar, as the pop-ups lay theirs.
         auto stack = root.superview();
         ASSERT_TRUE(stack);
         stack->addSubview(plate(stack->bounds(), Color::blackColor().withAlpha(0.4)));
       }},
      {"a button under the keyboard while a field is edited", "UnderKeyboard",
       [](View& root) {
         auto button = std::make_shared<platform::ui::Button>(Rect{20, 440, 280, 40});
         button->setTitle("提 交");
         button->setTitleColor(Color::whiteColor());
         button->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
         root.addSubview(button);
         auto field = std::make_shared<platform::ui::TextField>(Rect{20, 200, 280, 30});
         field->setPlaceholder("新密码");
         field->setPlaceholderColor(Color::withWhite(0.3));
         root.addSubview(field);
         field->becomeFirstResponder();
       }},
      {"a button its list cuts off at the keys while the list's last field is edited",
       "UnderKeyboard",
       [](View& root) {
         // The list ends at the keys as the field begins editing; its
         // button lies past the field further than the room left above them.
         auto list = std::make_shared<platform::ui::ScrollView>(Rect{0, 240, 320, 200});
         list->setContentSize({320, 400});
         root.addSubview(list);
         auto field = std::make_shared<platform::ui::TextField>(Rect{20, 10, 280, 30});
         field->setPlaceholder("业务员代码");
         field->setPlaceholderColor(Color::withWhite(0.3));
         list->addSubview(field);
         auto button = std::make_shared<platform::ui::Button>(Rect{20, 100, 280, 40});
         button->setTitle("查 询");
         button->setTitleColor(Color::whiteColor());
         button->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
         list->addSubview(button);
         field->becomeFirstResponder();
       }},
      {"a button its form rose past the top edge of while a field is edited", "UnderKeyboard",
       [](View& root) {
         // The form's content has risen 60 points inside it, which clips
         // it: the button above the field went past its top edge.
         auto form = std::make_shared<View>(Rect{0, 200, 320, 200});
         form->setClipsToBounds(true);
         root.addSubview(form);
         auto button = std::make_shared<platform::ui::Button>(Rect{20, 10, 280, 40});
         button->setTitle("选 择");
         button->setTitleColor(Color::whiteColor());
         button->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
         form->addSubview(button);
         auto field = std::make_shared<platform::ui::TextField>(Rect{20, 100, 280, 30});
         field->setPlaceholder("银行账号");
         field->setPlaceholderColor(Color::withWhite(0.3));
         form->addSubview(field);
         form->setBounds({0, 60, 320, 200});
         field->becomeFirstResponder();
       }},
      {"a screen whose answer failed showing nothing of it", "SilentFailure",
       [](View& root) {
         root.viewControllerPtr()->setFailedAnswer({{"网络异常", kit::kRetryText}});
       }},
      {"a screen left blank by a failure it does not know of", "BlankScreen",
       [](View& root) {
         // What a refused answer once left: every part of the form taken
         // away, nothing said.
         for (const auto& part : std::vector(root.subviews())) part->removeFromSuperview();
       }},
      {"a failure's reason beside a retry word that takes no tap", "SilentFailure",
       [](View& root) {
         root.viewControllerPtr()->setFailedAnswer({{"网络异常", kit::kRetryText}});
         root.addSubview(text("网络异常", {20, 300, 280, 24}));
         root.addSubview(text(kit::kRetryText, {20, 340, 280, 24}));
       }},
  }};
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    const auto findings = findingsWith(p.plant);
    EXPECT_EQ(findings.size(), 1u) << joined(findings);
    if (!findings.empty()) {
      EXPECT_NE(findings[0].find(std::string(": ") + p.fault + " " + kScreen), std::string::npos)
          << findings[0];
    }
  }
}

// A view that draws its own text, as a web page or a chart does.
class DrawnNotice : public View {
 public:
  using View::View;
  void draw(platform::ui::GraphicsContext& context, const Rect&) override {
    platform::ui::TextStyle style;
    style.font = platform::ui::Font::systemFont(15);
    context.drawText("暂无数据", {0, 0, bounds().width(), 20}, style);
  }
};

// A child screen under a strip at the top of the screen's view (as a tab's
// screen lies under its tabs), holding what is given.
void childScreenWith(View& root, const std::shared_ptr<View>& content) {
  auto child = std::make_shared<platform::ui::ViewController>();
  root.viewControllerPtr()->addChildViewController(child);
  const Rect bounds = root.bounds();
  child->view()->setFrame({0, 44, bounds.width(), bounds.height() - 44});
  if (content) child->view()->addSubview(content);
  root.addSubview(child->view());
}

// The screen emptied, then one thing put on it: what can be read, seen or
// used keeps it from being blank, what a person cannot see or use does
// not. A screen that holds others is looked at through them.
TEST_F(PlantedFaults, ABlankScreenIsOneThatShowsNothingToReadSeeOrUse) {
  struct Case {
    const char* name;
    std::function<void(View&)> put;
    const char* blank;  // the class of the screen found blank; null: none
  };
  auto button = [](bool enabled) {
    auto b = std::make_shared<platform::ui::Button>(Rect(20, 100, 80, 44));
    b->setEnabled(enabled);
    return b;
  };
  const std::vector<Case> cases = {
      {"a text",
       [](View& root) {
         root.addSubview(text("暂无数据", {20, 200, 280, 24}));
       },
       nullptr},
      {"a hidden text",
       [](View& root) {
         auto hidden = text("暂无数据", {20, 200, 280, 24});
         hidden->setHidden(true);
         root.addSubview(hidden);
       },
       kScreen},
      {"a text laid out past the screen's foot",
       [](View& root) {
         root.addSubview(text("暂无数据", {20, 2000, 280, 24}));
       },
       kScreen},
      {"a picture",
       [](View& root) {
         root.addSubview(std::make_shared<platform::ui::ImageView>(
             platform::ui::Image::named("newnodata.png")));
       },
       nullptr},
      {"a picture's frame with no picture in it",
       [](View& root) {
         root.addSubview(std::make_shared<platform::ui::ImageView>(Rect(110, 150, 100, 100)));
       },
       kScreen},
      {"a control that takes a tap", [&](View& root) { root.addSubview(button(true)); }, nullptr},
      {"a control that takes none", [&](View& root) { root.addSubview(button(false)); }, kScreen},
      {"a field",
       [](View& root) {
         root.addSubview(std::make_shared<platform::ui::TextField>(Rect(20, 100, 280, 30)));
       },
       nullptr},
      {"a text the view draws itself",
       [](View& root) { root.addSubview(std::make_shared<DrawnNotice>(Rect(20, 200, 280, 24))); },
       nullptr},
      {"a child screen with a text",
       [](View& root) {
         childScreenWith(root, text("暂无数据", {20, 200, 280, 24}));
       },
       nullptr},
      {"an empty child screen", [](View& root) { childScreenWith(root, nullptr); },
       "ViewController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto findings = findingsOnEmptied(c.put);
    if (!c.blank) {
      EXPECT_TRUE(findings.empty()) << joined(findings);
      continue;
    }
    EXPECT_EQ(findings.size(), 1u) << joined(findings);
    if (findings.size() == 1)
      EXPECT_NE(findings[0].find(std::string(": BlankScreen ") + c.blank + " "), std::string::npos)
          << findings[0];
  }
}

// The no-data picture, as the kit shows it for a list an answer left empty.
std::shared_ptr<platform::ui::ImageView> noData() {
  auto picture =
      std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("newnodata.png"));
  picture->setFrame({110, 150, 100, 100});
  picture->setAccessibilityTraits(platform::ui::kAccessibilityTraitEmptyState);
  return picture;
}

// The screen emptied, then a case put on it: what a person sees amiss is
// found, and what a person reads and uses whole is not.
TEST_F(PlantedFaults, WhatAPersonSeesIsWhatIsFound) {
  struct Case {
    const char* name;
    std::function<void(View&)> put;
    const char* fault;  // the fault of every finding; null: none
    size_t count = 1;   // how many
  };
  auto button = [](const Rect& frame, const char* title) {
    auto b = std::make_shared<platform::ui::Button>(frame);
    b->setTitle(title);
    b->setTitleColor(Color::whiteColor());
    b->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
    return b;
  };
  // A customer's panel and, under it, the option bar of their lists.
  auto panelAndOptionBar = [&](View& root) {
    auto panel = plate({0, 0, 320, 80}, Color::whiteColor());
    panel->addSubview(text("张三  13800138000", {20, 28, 280, 24}));
    root.addSubview(panel);
    auto bar = plate({0, 80, 320, 44}, Color::whiteColor());
    bar->addSubview(button({0, 0, 160, 44}, "保单列表"));
    bar->addSubview(button({160, 0, 160, 44}, "客户收藏"));
    kit::keepLiveDuringWait(bar);
    root.addSubview(bar);
  };
  const std::vector<Case> cases = {
      {"a typed name whose last stroke runs under the button beside its field",
       [](View& root) {
         auto name = std::make_shared<platform::ui::TextField>(Rect(20, 100, 220, 30));
         name->setText("欧阳娜娜娜娜娜娜娜娜娜娜娜娜娜");
         name->setTextColor(Color::blackColor());
         name->setFont(platform::ui::Font::systemFont(13));
         root.addSubview(name);
         auto pick = std::make_shared<platform::ui::Button>(Rect(210, 100, 70, 30));
         pick->setTitle("选择客户");
         pick->setTitleColor(Color::rgb(0x5a, 0x2c, 0x06));
         pick->titleLabel()->setFont(platform::ui::Font::systemFont(13));
         pick->setBackgroundColor(Color::whiteColor());
         root.addSubview(pick);
       },
       "TextCovered"},
      {"a form's row scrolled half under the panel fixed at the list's foot",
       [&](View& root) {
         auto form = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, 320, 400));
         form->setContentSize({320, 800});
         for (int i = 0; i < 3; ++i)
           form->addSubview(text("投保人姓名", {20, 250.0 + 40 * i, 200, 24}));
         root.addSubview(form);
         auto panel = plate({0, 340, 320, 60}, Color::whiteColor());
         panel->addSubview(button({10, 8, 140, 44}, "提 交"));
         root.addSubview(panel);
       },
       nullptr},
      {"a drop-list open over the failure state, which shows beside it",
       [&](View& root) {
         root.addSubview(text("保单列表", {20, 200, 280, 24}));
         kit::failureState(*root.viewControllerPtr()).answerFailed("网络异常", [] {});
         auto list = plate({0, 0, 160, 132}, Color::whiteColor());
         list->setAccessibilityViewIsModal(true);
         for (int i = 0; i < 3; ++i)
           list->addSubview(button({0, 44.0 * i, 160, 44}, i == 0 ? "已发放" : "未发放"));
         root.addSubview(list);
       },
       nullptr},
      {"a failure state over the option bar under the customer's panel",
       [&](View& root) {
         panelAndOptionBar(root);
         auto& state = kit::failureState(*root.viewControllerPtr());
         state.setFrame(root.bounds());
         state.answerFailed("网络异常", [] {});
       },
       "FailureOverControl", 2},
      {"the same failure state below the option bar",
       [&](View& root) {
         panelAndOptionBar(root);
         auto& state = kit::failureState(*root.viewControllerPtr());
         const auto bounds = root.bounds();
         state.setFrame({0, 124, bounds.width(), bounds.height() - 124});
         state.answerFailed("网络异常", [] {});
       },
       nullptr},
      {"the no-data picture under the wait for the answer",
       [](View& root) {
         root.addSubview(noData());
         platform::ui::ProgressOverlay::showOn(root.superview(), false)
             ->setLabelText("正在获取,请稍候");
       },
       "FalseEmpty"},
      {"the no-data picture once the answer said there is nothing",
       [](View& root) { root.addSubview(noData()); }, nullptr},
      {"the no-data picture in a list beside the rows an answer brought",
       [](View& root) {
         auto list = std::make_shared<platform::ui::TableView>(Rect(0, 0, 320, 400));
         auto row = std::make_shared<platform::ui::TableViewCell>();
         row->setFrame({0, 0, 320, 44});
         row->addSubview(text("投保人：张三", {20, 10, 280, 24}));
         list->addSubview(row);
         list->addSubview(noData());
         root.addSubview(list);
       },
       "FalseEmpty"},
      {"a drop-list open over a failure that shows nothing",
       [&](View& root) {
         root.addSubview(text("保单列表", {20, 200, 280, 24}));
         root.viewControllerPtr()->setFailedAnswer({{"网络异常", kit::kRetryText}});
         auto list = plate({0, 0, 160, 132}, Color::whiteColor());
         list->setAccessibilityViewIsModal(true);
         list->addSubview(button({0, 0, 160, 44}, "已发放"));
         root.addSubview(list);
       },
       "SilentFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto findings = findingsOnEmptied(c.put);
    if (!c.fault) {
      EXPECT_TRUE(findings.empty()) << joined(findings);
      continue;
    }
    EXPECT_EQ(findings.size(), c.count) << joined(findings);
    for (const auto& finding : findings)
      EXPECT_NE(finding.find(std::string(": ") + c.fault + " " + kScreen), std::string::npos)
          << finding;
  }
}

// An allowance for a finding the screens do not have is one too many.
TEST_F(PlantedFaults, AnAllowanceMetNowhereIsReported) {
  const std::array<platform::render::AllowedFinding, 1> stale = {
      {{kScreen, "\"原密码\"", platform::render::ScreenFault::TextCut, "once cut", "stale"}}};
  allowances = {stale, screenCheckColours()};
  EXPECT_TRUE(findingsWith({}).empty());
  const auto unmet = unmetAllowances("stale");
  ASSERT_EQ(unmet.size(), 1u) << joined(unmet);
  EXPECT_NE(unmet[0].find("met nowhere"), std::string::npos) << unmet[0];
}

// Allowances share their arrays of grounds: one met on white says nothing of
// another named on the same white, which stays stale until a screen meets it.
TEST_F(PlantedFaults, AColourAllowanceIsMetOnlyByItsOwnColour) {
  const std::array<Color, 1> onWhite = {Color::whiteColor()};
  std::vector<platform::render::AllowedColour> colours(screenCheckColours().begin(),
                                                       screenCheckColours().end());
  colours.push_back(
      {Color::rgb(0xa0, 0xa0, 0xa0), onWhite, 1.8, "a grey shown on white", apptest::kFirstAnswer});
  colours.push_back({Color::rgb(0xb8, 0xa0, 0x90), onWhite, 1.8, "a brown no screen shows",
                     apptest::kFirstAnswer});
  // (The screen needs none of the application's allowed findings.)
  allowances = {{}, colours};
  const auto findings = findingsWith([](View& root) {
    auto card = plate({10, 300, 300, 40}, Color::whiteColor());
    card->addSubview(text("投保日期", {10, 5, 200, 30}, Color::rgb(0xa0, 0xa0, 0xa0)));
    root.addSubview(card);
  });
  EXPECT_TRUE(findings.empty()) << joined(findings);
  const auto unmet = unmetAllowances(apptest::kFirstAnswer);
  ASSERT_EQ(unmet.size(), 1u) << joined(unmet);
  EXPECT_NE(unmet[0].find("a brown no screen shows"), std::string::npos) << unmet[0];
}

// A fault under the refusal's alert shows once the alert is dismissed: the
// table looks again then, and finds it there only.
TEST_F(PlantedFaults, AFaultUnderTheRefusalsAlertIsFoundOnceItIsDismissed) {
  constexpr const char* kAsking = "MyConcessionViewController";
  freshStack();
  const auto setup = openerSetupOf(kAsking);
  const auto findings = checkThroughARefusal(kAsking, setup, [](View& root) {
    root.addSubview(text("历史缴费明细", {20, 300, 200, 24}, Color::withWhite(0.97)));
  });
  ASSERT_EQ(findings.size(), 1u) << joined(findings);
  EXPECT_NE(
      findings[0].find(std::string(kAsking) + " (" + apptest::kAfterTheRefusal + "): LowContrast"),
      std::string::npos)
      << findings[0];
}

// The refusal table holds its allowances to the state they name: a finding
// allowed after the refusal's alert is dismissed is met there; allowed under
// the alert, where the faint text is not looked at, it is met nowhere it says.
TEST_F(PlantedFaults, AnAllowanceThroughARefusalIsMetOnlyInTheStateItNames) {
  constexpr const char* kAsking = "MyConcessionViewController";
  struct Case {
    const char* seenIn;
    bool unmet;
  };
  for (const Case& c : {Case{apptest::kAfterTheRefusal, false}, Case{apptest::kRefusal, true}}) {
    SCOPED_TRACE(c.seenIn);
    const std::array<platform::render::AllowedFinding, 1> faint = {
        {{kAsking, "\"历史缴费明细\"", platform::render::ScreenFault::LowContrast, "planted",
          c.seenIn}}};
    allowances = {faint, screenCheckColours()};
    freshStack();
    const auto findings = checkThroughARefusal(kAsking, openerSetupOf(kAsking), [](View& root) {
      root.addSubview(text("历史缴费明细", {20, 300, 200, 24}, Color::withWhite(0.97)));
    });
    EXPECT_TRUE(findings.empty()) << joined(findings);
    const auto unmet = unmetThroughARefusal();
    ASSERT_EQ(unmet.size(), c.unmet ? 1u : 0u) << joined(unmet);
    if (c.unmet) {
      EXPECT_NE(unmet[0].find("met nowhere in the refusal state"), std::string::npos) << unmet[0];
    }
    dismissAlerts();
    settleRequests();
  }
}

// The kit's failure state says why and offers "点击重试": the check lets it
// pass. Switched off, the screen whose answer failed is found; once an
// answer came, nothing is owed.
TEST_F(PlantedFaults, AFailedAnswerIsSaidByTheFailureStateAndFoundWithoutIt) {
  freshStack();
  auto screen =
      std::dynamic_pointer_cast<UINavigationExtends>(openAnswered(kScreen, openerSetupOf(kScreen)));
  ASSERT_TRUE(screen);
  kit::failureState(*screen).answerFailed("服务器返回的数据无法读取", [] {});
  driver.settle();
  const auto said = checkShown(kScreen, "failure state");
  EXPECT_TRUE(said.empty()) << joined(said);
  ASSERT_TRUE(kit::failureState(*screen).view());
  kit::failureState(*screen).view()->setHidden(true);
  driver.settle();
  const auto silent = checkShown(kScreen, "failure state switched off");
  ASSERT_EQ(silent.size(), 1u) << joined(silent);
  EXPECT_NE(silent[0].find(std::string(": SilentFailure ") + kScreen), std::string::npos)
      << silent[0];
  kit::failureState(*screen).failureOver();
  driver.settle();
  const auto over = checkShown(kScreen, "answer came");
  EXPECT_TRUE(over.empty()) << joined(over);
}

// The findings of one fault on the screen shown, described.
std::vector<std::string> findingsOf(platform::render::ScreenFault fault) {
  std::vector<std::string> lines;
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault == fault) lines.push_back(platform::render::describe(finding));
  return lines;
}

// A screen of tabs over a list with a bar of buttons at its foot: the
// failure state lies between them. Laid over the tabs and the bar, or over
// a pop-up, it is found; where the kit puts it, nothing is.
TEST_F(PlantedFaults, AFailureStateOverTabsABarOrAPopUpIsFound) {
  freshStack();
  auto screen = std::make_shared<UINavigationExtends>();
  stack()->pushViewController(screen, false);
  driver.settle();
  const auto bounds = screen->view()->bounds();
  auto strip = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, bounds.width(), 44));
  for (int i = 0; i < 2; ++i) {
    auto tab = std::make_shared<platform::ui::Button>(
        platform::ui::Rect(i * bounds.width() / 2, 0, bounds.width() / 2, 44));
    tab->setTitle(i == 0 ? "已激活" : "未激活");
    tab->setTitleColor(platform::ui::Color::blackColor());
    strip->addSubview(tab);
  }
  screen->view()->addSubview(strip);
  auto list = std::make_shared<platform::ui::ScrollView>(
      platform::ui::Rect(0, 44, bounds.width(), bounds.height() - 88));
  screen->view()->addSubview(list);
  auto bar = std::make_shared<platform::ui::Button>(
      platform::ui::Rect(0, bounds.height() - 44, bounds.width(), 44));
  bar->setTitle("推荐给客户");
  bar->setTitleColor(platform::ui::Color::blackColor());
  screen->view()->addSubview(bar);
  auto& state = kit::failureState(*screen);
  state.answerFailed("网络异常", [] {});
  driver.settle();
  EXPECT_TRUE(findingsOf(platform::render::ScreenFault::FailureOverControl).empty());
  EXPECT_TRUE(driver.isShowingText("已激活"));
  EXPECT_TRUE(driver.isShowingText("推荐给客户"));

  state.setFrame(bounds);  // the whole screen, as before
  state.answerFailed("网络异常", [] {});
  driver.settle();
  EXPECT_EQ(findingsOf(platform::render::ScreenFault::FailureOverControl).size(), 3u)
      << "both tabs and the bar";

  state.setFrame(list->frame());
  state.answerFailed("网络异常", [] {});
  auto popUp = std::make_shared<platform::ui::View>(platform::ui::Rect(20, 60, 120, 120));
  popUp->setBackgroundColor(platform::ui::Color::whiteColor());
  popUp->setAccessibilityViewIsModal(true);
  screen->view()->insertSubviewBelow(popUp, state.view());
  driver.settle();
  const auto hidden = findingsOf(platform::render::ScreenFault::FailureOverControl);
  ASSERT_EQ(hidden.size(), 1u);
  EXPECT_NE(hidden[0].find("pop-up"), std::string::npos) << hidden[0];
  state.failureOver();
}

}  // namespace
