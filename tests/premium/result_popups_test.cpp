// The two result pop-ups over every mix of a single premium, a total of 0
// and no sum insured: no blank line, no text over another, the note and the
// buy button whole inside the shortened pop-up.
#include <gtest/gtest.h>

#include <algorithm>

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
    EXPECT_EQ(screentest::cutTexts(*popup), std::vector<std::string>{});
    EXPECT_EQ(screentest::overlappingTexts(*popup), std::vector<std::string>{});
    expectNoBlankLine(*popup);
    const auto buy = popup->buyBtn()->frame();
    EXPECT_LE(buy.maxY(), popup->bounds().height()) << "立即购买 lies inside the pop-up";
    EXPECT_GT(buy.y(), popup->supplementL()->frame().maxY());
  }
}

}  // namespace
