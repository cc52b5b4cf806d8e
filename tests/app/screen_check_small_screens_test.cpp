// Screens laid out to show whole, at 568 and 480 points: a short answer, a
// detail panel. Looked at by the screen check, and each shows every part of
// what it was laid out to hold while it rests, without a drag: nothing cut
// by its list's or panel's edge, nothing under the notes below it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/web/web_view.h"
#include "screen_check_table.h"
#include "whole_in_sight.h"

namespace {

class SmallScreens : public apptest::ScreenCheckTable {};

struct WholeRow {
  const char* state;
  const char* className;
  const char* container;  // the outlet of the list or panel that shows whole
  std::function<void(nlohmann::json& setup)> before = {};
  std::function<void()> then = {};
  int rows = 0;  // for a list: the rows it shows, every one whole
};

TEST_F(SmallScreens, ShowWholeWhatTheyAreLaidOutToHold) {
  const std::vector<WholeRow> table = {
      {"a holder's three return-visit results",
       "HuiFangResultViewController",
       "tableV",
       {},
       [this] {
         ASSERT_TRUE(driver.typeInto(driver.find<platform::ui::TextField>(), "王芳"));
         tapAndSettle("查询");
       },
       3},
      {"the quick search's application detail", "BaoDanDetailViewController", "resouceV"},
      {"the progress list's application detail", "BaoDanDetailViewController", "resouceV",
       [](nlohmann::json& setup) { setup["isSingle"] = false; }},
  };
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    for (const WholeRow& row : table) {
      const std::string state = freshStackAt(height, row.state);
      SCOPED_TRACE(state);
      nlohmann::json setup = openerSetupOf(row.className);
      if (row.before) row.before(setup);
      ASSERT_TRUE(openAnswered(row.className, setup)) << row.className;
      if (row.then) row.then();
      for (auto& line : checkShown(row.className, state)) findings.push_back(std::move(line));
      auto container = driver.findByOutlet(row.container);
      ASSERT_TRUE(container) << row.container;
      for (auto& line : apptest::notWholeInSight(*container))
        findings.push_back(std::string(row.className) + " (" + state + "): " + line);
      if (row.rows > 0) {
        auto list = std::dynamic_pointer_cast<platform::ui::TableView>(container);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->numberOfRowsInSection(0), row.rows);
        EXPECT_EQ(list->visibleCells().size(), static_cast<size_t>(row.rows))
            << "a row lies out of sight";
      }
      dismissAlerts();
      settleRequests();
    }
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

// Screens whose first answer shows a picture or a tinted panel under text
// at 568 and 480 points: every text reads against what is really drawn
// under it, and no text lies over a picture.
TEST_F(SmallScreens, ReadOverWhatIsDrawnUnderThem) {
  struct Row {
    const char* state;
    const char* className;
    std::function<void()> then = {};
  };
  const std::vector<Row> table = {
      {"a document with its attachment links", "KnowledgeDetailViewController",
       [this] {
         // Its body is read off the main loop; the links follow it.
         EXPECT_TRUE(waitFor([&] {
           auto page = driver.find<platform::ui::WebView>();
           return page && page->document() && !page->isLoading();
         }));
         driver.settle();
         EXPECT_TRUE(driver.findByText("产品讲解录音 tone.wav")) << "no attachment link";
       }},
      {"the customer book with its letter index", "Revision_MyCustomerController"},
  };
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    for (const Row& row : table) {
      const std::string state = freshStackAt(height, row.state);
      SCOPED_TRACE(state);
      ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className))) << row.className;
      if (row.then) row.then();
      for (auto& line : checkShown(row.className, state)) findings.push_back(std::move(line));
      dismissAlerts();
      settleRequests();
    }
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

// The pre-collection form at rest, at 568 and 480 points: its list ends
// where a row ends, so that no row's text lies cut through above 保费测算;
// the form's fields and its end show whole or not at all.
TEST_F(SmallScreens, ThePreCollectionFormCutsNoRowThroughItsText) {
  const char* kForm = "DepositPremiumDetailViewController";
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    const std::string state = freshStackAt(height, "at rest");
    SCOPED_TRACE(state);
    ASSERT_TRUE(openAnswered(kForm, openerSetupOf(kForm)));
    for (auto& line : checkShown(kForm, state)) findings.push_back(std::move(line));
    for (const char* outlet : {"touBaoNameTF", "touBaoMobileTF", "relationsBtn", "beiBaoNameTF",
                               "beiBaoCertiCodeTF", "buyBtn"}) {
      auto view = driver.findByOutlet(outlet);
      ASSERT_TRUE(view) << outlet;
      const auto at = platform::render::onScreen(*view, view->bounds());
      const double shown = platform::render::check::visiblePart(*view).height();
      // (The insured section begins on the holder's last line.)
      EXPECT_TRUE(shown < 1.5 || shown > at.height() - 0.5)
          << outlet << " shows " << shown << " of its " << at.height() << " points";
    }
    dismissAlerts();
    settleRequests();
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

}  // namespace
