/*
 * Exercises the attachment records kept in resouce.sqlite under Documents: first use, adding,
 * changing, deleting, selection by completion state, ownership and change notices. Every call
 * works for the agent reported by an owner source, which is installed before the tests run and
 * reads a variable that a test may change midway. A listener sets that variable back before each
 * test. Rows from a table without an agent column stay out of the ordinary reads until they are
 * adopted.
 */
#include "service/data/resouce.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/foundation/app_paths.h"

namespace {

// The agent signed in while a test runs; "" for nobody.
std::string& signedIn() {
  // A function-local static is built on first use, so it is ready for the initialisers below and
  // for any call made through the owner source.
  static std::string agent = "1024";
  return agent;
}

// The lambda reads the variable at each call, so assigning to signedIn() in the middle of a test
// switches the agent at once.
const bool kOwnerInstalled = [] {
  Resouce::setOwnerSource([] { return signedIn(); });
  return true;
}();

// Each test starts with agent 1024 signed in.
class SignedIn : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { signedIn() = "1024"; }
};
// Registered during static initialisation, before any test starts. GoogleTest takes ownership of
// the appended listener and deletes it.
const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SignedIn);
  return true;
}();

// Leaves resouceAgent unset, since the owner comes from the signed-in agent and not from the
// caller. A down value of "0" means unfinished and "1" finished.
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

// A missing list and an empty one both come out empty here, so a test that must tell them apart
// checks the optional itself.
std::vector<std::string> ids(const std::optional<Resouce::List>& list) {
  std::vector<std::string> out;
  if (list)
    for (const auto& r : *list) out.push_back(r->resouceID);
  return out;
}

}  // namespace

TEST(ResouceRecords, FirstUseCopiesTheShippedDatabaseOnce) {
  auto file = platform::AppPaths::shared().documentsDir() / "resouce.sqlite";
  // Needs a Documents folder without the database, otherwise the copying on first use would not be
  // seen.
  ASSERT_FALSE(std::filesystem::exists(file));
  auto none = Resouce::findAllResouce();
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(std::filesystem::exists(file));

  ASSERT_TRUE(Resouce::addResouce(record("A1", "a.pdf")));
  // A second copy would overwrite the file and lose A1.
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

  // The copy keeps its resouceID, by which the update finds the row, so the name itself can
  // change.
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
  // Pasted into a statement, this id would make the condition true for every row and delete both
  // records. Taken as a plain value it matches nothing, and a delete without a match still returns
  // true.
  Resouce sly = record("x' or '1'='1", "sly.pdf");
  EXPECT_TRUE(Resouce::deleteResouce(sly));
  EXPECT_EQ(ids(Resouce::findAllResouce()), (std::vector<std::string>{"1", "2"}));
  // Both rows have "0", so they would be returned if the text were read as a condition.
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

  // Despite its name this removes only the signed-in agent's unfinished rows; d1 and bare are
  // finished and stay.
  ASSERT_TRUE(Resouce::deleteAllResouce());
  auto left = Resouce::findAllResouce();
  EXPECT_EQ(ids(left), (std::vector<std::string>{"d1", "bare"}));
  EXPECT_EQ((*left)[1]->resouceName, "");
  EXPECT_EQ((*left)[1]->resouceType, "");
}

TEST(ResouceRecords, EachAgentReachesOnlyHisOwnRecords) {
  ASSERT_TRUE(Resouce::addResouce(record("7", "his.pdf")));
  signedIn() = "2048";
  EXPECT_TRUE(ids(Resouce::findAllResouce()).empty());
  EXPECT_TRUE(ids(Resouce::findAllResouceByResouceDown("0")).empty());
  // The same attachment asked for by another agent is a record of his own.
  ASSERT_TRUE(Resouce::addResouce(record("7", "hers.pdf")));
  // The same id exists for both agents, so the update and both deletes have to match the agent as
  // well as the id. The checks at the end show that the first agent's row kept its name and its
  // state.
  Resouce theirs = record("7", "changed.pdf", "1");
  ASSERT_TRUE(Resouce::updateResouce(theirs));
  ASSERT_TRUE(Resouce::deleteResouce(theirs));
  ASSERT_TRUE(Resouce::deleteAllResouce());
  EXPECT_TRUE(ids(Resouce::findAllResouce()).empty());

  signedIn() = "";  // nobody: nothing read, nothing written
  EXPECT_TRUE(ids(Resouce::findAllResouce()).empty());
  EXPECT_FALSE(Resouce::addResouce(record("8", "nobody.pdf")));

  signedIn() = "1024";
  const auto his = Resouce::findAllResouce();
  ASSERT_EQ(ids(his), std::vector<std::string>{"7"});
  EXPECT_EQ((*his)[0]->resouceName, "his.pdf");
  EXPECT_EQ((*his)[0]->resouceDown, "0");
  // record() never set this, so the value was filled in from the owner source when the row was
  // added.
  EXPECT_EQ((*his)[0]->resouceAgent, "1024");
}

TEST(ResouceRecords, TheTableOfAnEarlierVersionKeepsEveryRowNamingNoAgent) {
  const auto file = platform::AppPaths::shared().documentsDir() / "resouce.sqlite";
  std::filesystem::create_directories(file.parent_path());
  // The table must be created in a new file, because create table fails when the table already
  // exists.
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Seven columns and no agent: the first read through Resouce has to cope with this layout and
  // keep both rows.
  ASSERT_EQ(sqlite3_exec(db,
                         "create table Resouce (resouceID text, resouceName text, resouceNumber "
                         "text, resouceStatus text, resouceDown text, isFirst text, resouceType "
                         "text);"
                         "insert into Resouce values ('1','a.pdf','10.000000','0','1','1','01');"
                         "insert into Resouce values ('2','b.pdf','','0','0','0','01');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);

  EXPECT_TRUE(ids(Resouce::findAllResouce()).empty());  // nobody's yet
  const auto earlier = Resouce::findEarlierResouce();
  ASSERT_EQ(ids(earlier), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ((*earlier)[0]->resouceNumber, "10.000000");
  EXPECT_EQ((*earlier)[0]->resouceAgent, "");

  // Adopting gives row 1 to agent 1024, so it shows up in his ordinary list, while row 2 is
  // deleted without ever having an owner. Afterwards no earlier rows remain.
  ASSERT_TRUE(Resouce::adoptEarlierResouce(*(*earlier)[0], "1024"));
  ASSERT_TRUE(Resouce::deleteEarlierResouce(*(*earlier)[1]));
  EXPECT_EQ(ids(Resouce::findAllResouce()), std::vector<std::string>{"1"});
  EXPECT_TRUE(ids(Resouce::findEarlierResouce()).empty());
}

TEST(ResouceRecords, ListenersHearEveryChangeAndOnlyChanges) {
  int heard = 0;
  const int key = 0;
  // The address of key identifies the listener, and passing nullptr with the same address removes
  // it. That has to happen before the test ends, because the lambda holds a reference to the local
  // counter.
  Resouce::setChangeListener(&key, [&] { ++heard; });
  ASSERT_TRUE(Resouce::addResouce(record("1", "a.pdf")));
  Resouce done = record("1", "a.pdf", "1");
  ASSERT_TRUE(Resouce::updateResouce(done));
  EXPECT_EQ(heard, 2);
  ASSERT_TRUE(Resouce::deleteResouce(record("none", "x.pdf")));  // no row: no change
  // The only row was marked finished by the update, so nothing is removed and the count stays at
  // 2.
  ASSERT_TRUE(Resouce::deleteAllResouce());                      // nothing unfinished
  EXPECT_EQ(heard, 2);
  ASSERT_TRUE(Resouce::deleteResouce(done));
  EXPECT_EQ(heard, 3);
  Resouce::setChangeListener(&key, nullptr);
  ASSERT_TRUE(Resouce::addResouce(record("2", "b.pdf")));
  EXPECT_EQ(heard, 3);
}
