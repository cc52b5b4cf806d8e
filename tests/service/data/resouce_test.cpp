#include "service/data/resouce.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/app_paths.h"

namespace {

Resouce record(std::string id, std::string name, std::string down = "0") {
  Resouce r;
  r.resouceID = std::move(id);
  r.resouceName = std::move(name);
  r.resouceStatus = "0";
  r.resouceDown = std::move(down);
  r.isFirst = "0";
  r.resouceType = "01";
  return r;
}

std::vector<std::string> ids(const std::optional<Resouce::List>& list) {
  std::vector<std::string> out;
  if (list)
    for (const auto& r : *list) out.push_back(r->resouceID);
  return out;
}

}  // namespace

TEST(ResouceRecords, FirstUseCopiesTheShippedDatabaseOnce) {
  auto file = platform::AppPaths::shared().documentsDir() / "resouce.sqlite";
  ASSERT_FALSE(std::filesystem::exists(file));
  auto none = Resouce::findAllResouce();
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(std::filesystem::exists(file));

  ASSERT_TRUE(Resouce::addResouce(record("A1", "a.pdf")));
  EXPECT_EQ(ids(Resouce::findAllResouce()), std::vector<std::string>{"A1"});  // not copied again
}

TEST(ResouceRecords, NameWithQuoteAndAmpersandIsRecordedUpdatedAndDeleted) {
  const std::string id = "7'1&2";
  const std::string name = "O'Brien & Sons' 手册.pdf";
  ASSERT_TRUE(Resouce::addResouce(record(id, name)));
  ASSERT_TRUE(Resouce::addResouce(record("other", "other.pdf")));

  auto stored = Resouce::findAllResouce();
  ASSERT_TRUE(stored && stored->size() == 2u);
  EXPECT_EQ((*stored)[0]->resouceID, id);
  EXPECT_EQ((*stored)[0]->resouceName, name);

  Resouce changed = *(*stored)[0];
  changed.resouceName = name + " (2)";
  changed.resouceNumber = "1048576.000000";
  changed.isFirst = "1";
  changed.resouceDown = "1";
  ASSERT_TRUE(Resouce::updateResouce(changed));
  auto updated = Resouce::findAllResouceByResouceDown("1");
  ASSERT_TRUE(updated && updated->size() == 1u);
  EXPECT_EQ((*updated)[0]->resouceName, name + " (2)");
  EXPECT_EQ((*updated)[0]->resouceNumber, "1048576.000000");
  EXPECT_EQ((*updated)[0]->isFirst, "1");
  EXPECT_EQ((*updated)[0]->resouceType, "01");

  ASSERT_TRUE(Resouce::deleteResouce(changed));
  EXPECT_EQ(ids(Resouce::findAllResouce()), std::vector<std::string>{"other"});
}

TEST(ResouceRecords, ValuesCannotWidenAStatement) {
  ASSERT_TRUE(Resouce::addResouce(record("1", "one.pdf")));
  ASSERT_TRUE(Resouce::addResouce(record("2", "two.pdf")));
  Resouce sly = record("x' or '1'='1", "sly.pdf");
  EXPECT_TRUE(Resouce::deleteResouce(sly));
  EXPECT_EQ(ids(Resouce::findAllResouce()), (std::vector<std::string>{"1", "2"}));
  EXPECT_TRUE(Resouce::findAllResouceByResouceDown("0 or 1=1") &&
              Resouce::findAllResouceByResouceDown("0 or 1=1")->empty());
}

TEST(ResouceRecords, CompletionStateSelectsAndUnfinishedOnesAreDropped) {
  ASSERT_TRUE(Resouce::addResouce(record("d1", "done.pdf", "1")));
  ASSERT_TRUE(Resouce::addResouce(record("r1", "running.pdf", "0")));
  ASSERT_TRUE(Resouce::addResouce(record("r2", "paused.pdf", "0")));
  Resouce bare;  // fields never set are stored as the empty text
  bare.resouceID = "bare";
  bare.resouceDown = "1";
  ASSERT_TRUE(Resouce::addResouce(bare));

  EXPECT_EQ(ids(Resouce::findAllResouceByResouceDown("0")), (std::vector<std::string>{"r1", "r2"}));
  EXPECT_EQ(ids(Resouce::findAllResouceByResouceDown("1")),
            (std::vector<std::string>{"d1", "bare"}));

  ASSERT_TRUE(Resouce::deleteAllResouce());
  auto left = Resouce::findAllResouce();
  EXPECT_EQ(ids(left), (std::vector<std::string>{"d1", "bare"}));
  EXPECT_EQ((*left)[1]->resouceName, "");
  EXPECT_EQ((*left)[1]->resouceType, "");
}
