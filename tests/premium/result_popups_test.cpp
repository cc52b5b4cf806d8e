// The two result pop-ups over every mix of a single premium, a total of 0
// and no sum insured: no blank line, no text over another, the note and the
// buy button whole inside the shortened pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"
#include "premium/deposit_premiun_result_view.h"
#include "premium/kx_build_result_view.h"
#include "support/text_geometry.h"

namespace {

struct Answer {
  int64_t premiumYear;
  double totalPerm;
  double amount;
};
const Answer kAnswers[] = {
    {20, 6000, 100000}, {0, 300, 100000}, {0, 300, 0}, {20, 6000, 0},
    {20, 0, 100000},    {0, 0, 100000},   {20, 0, 0},
};

CbsPremResponseVO answerOf(const Answer& a) {
  CbsPremResponseVO r;
  r.premium = 300;
  r.premiumYear = a.premiumYear;
  r.totalPerm = a.totalPerm;
  r.amount = a.amount;
  return r;
}

std::string traceOf(const Answer& a) {
  return "years " + std::to_string(a.premiumYear) + " total " + std::to_string(a.totalPerm) +
         " amount " + std::to_string(a.amount);
}

// The shown rows of text lie one under the other with no row's height left
// blank between two of them.
void expectNoBlankLine(platform::ui::View& root) {
  std::vector<platform::ui::Rect> rows;
  for (const auto& t : screentest::drawnTexts(root))
    if (t.label->frame().x() == 15 && t.label->frame().y() > 45)
      rows.push_back(screentest::frameIn(*t.label, root));
  std::sort(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.y() < b.y(); });
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_LT(rows[i].y() - rows[i - 1].maxY(), rows[i - 1].height()) << i;
}

class ResultPopups : public platform::ui::UiTest {};

TEST_F(ResultPopups, TheTrialResultKeepsItsNoteWholeAndNoLineBlank) {
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(traceOf(a));
    auto popup = KXBuildResultView::make({10, 100, 300, 243});
    popup->setTitlename("安康终身重大疾病保险");
    popup->updateCbsPremResponseVO(answerOf(a));
    popup->layoutIfNeeded();
    EXPECT_EQ(popup->resultObj()->contextObj()->text().starts_with("每期"), a.premiumYear > 0)
        << popup->resultObj()->contextObj()->text();
    EXPECT_EQ(screentest::cutTexts(*popup), std::vector<std::string>{});
    EXPECT_EQ(screentest::overlappingTexts(*popup), std::vector<std::string>{});
    expectNoBlankLine(*popup);
  }
}

TEST_F(ResultPopups, ThePreCollectionResultKeepsItsBuyButtonInside) {
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(traceOf(a));
    auto popup = DepositPremiunResultView::loadViewFormNib("DepositPremiunResultView");
    ASSERT_TRUE(popup);
    popup->setTitlename("鑫享年金保险(分红型)");
    popup->defalutInit(std::make_shared<CbsPremResponseVO>(answerOf(a)));
    popup->layoutIfNeeded();
    EXPECT_EQ(popup->contextObj()->text().starts_with("每期"), a.premiumYear > 0)
        << popup->contextObj()->text();
    EXPECT_EQ(screentest::cutTexts(*popup), std::vector<std::string>{});
    EXPECT_EQ(screentest::overlappingTexts(*popup), std::vector<std::string>{});
    expectNoBlankLine(*popup);
    const auto buy = popup->buyBtn()->frame();
    EXPECT_LE(buy.maxY(), popup->bounds().height()) << "立即购买 lies inside the pop-up";
    EXPECT_GT(buy.y(), popup->supplementL()->frame().maxY());
  }
}

// The grey over the screen comes and goes with the card: half-way through
// either fade it is half there, and once the card has gone no grey is left
// (it stayed whole for the card's 0.35 s and then snapped away).
TEST_F(ResultPopups, TheDimmingFadesWithTheCard) {
  auto screen = std::make_shared<platform::ui::ViewController>();
  showWindow(screen);
  screen->view()->setBackgroundColor(platform::ui::Color::whiteColor());
  // How dark the screen is drawn at its top-left corner, clear of the card.
  auto grey = [&] {
    driver.wait(0);
    auto shot = platform::render::snapshotScreen(1);
    const auto p = shot->pixelAt(2, 2);
    return 1 - (p.red + p.green + p.blue) / 3;
  };
  const double fade = KXBuildResultView::kFadeDuration;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<platform::ui::View>()> show;
    std::function<void(platform::ui::View&)> dismiss;
  };
  const Case cases[] = {
      {"测算结果",
       [] {
         auto popup = KXBuildResultView::make({10, 100, 300, 243});
         popup->updateCbsPremResponseVO(answerOf(kAnswers[0]));
         popup->show();
         return popup;
       },
       [](platform::ui::View& v) { dynamic_cast<KXBuildResultView&>(v).dismiss(); }},
      {"预收测算结果",
       [] {
         auto popup = DepositPremiunResultView::loadViewFormNib("DepositPremiunResultView");
         popup->defalutInit(std::make_shared<CbsPremResponseVO>(answerOf(kAnswers[0])));
         popup->show();
         return std::static_pointer_cast<platform::ui::View>(popup);
       },
       [](platform::ui::View& v) { dynamic_cast<DepositPremiunResultView&>(v).dismiss(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double bare = grey();
    auto popup = c.show();
    const double arriving = grey();
    driver.wait(fade / 2);
    const double halfIn = grey();
    driver.wait(fade);
    const double full = grey();
    EXPECT_GT(full, bare + 0.2) << "the screen is dimmed under the card";
    EXPECT_LT(arriving, full - 0.1) << "the dimming snaps in before the card";
    EXPECT_GT(halfIn, bare + 0.05);
    EXPECT_LT(halfIn, full - 0.05) << "half-way in, the dimming is half there";
    c.dismiss(*popup);
    driver.wait(fade / 2);
    const double halfOut = grey();
    EXPECT_LT(halfOut, full - 0.05) << "half-way out, the dimming is half gone";
    EXPECT_GT(popup->layer().presentationOpacity(), 0.05) << "the card is still fading";
    driver.wait(fade);
    EXPECT_NEAR(grey(), bare, 0.01) << "no grey left once the card has gone";
    EXPECT_EQ(popup->superview(), nullptr);
  }
}

}  // namespace
