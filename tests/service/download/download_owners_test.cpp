// Download records belong to their agent: the records of an earlier
// version, which name none, go to the agent remembered for automatic
// sign-in, or away with their files; an agent's files lie in his folder.
#include "service/download/download_owners.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/user_defaults.h"
#include "service/data/resouce.h"
#include "service/download/attachment_files.h"
#include "service/session/shared_instance.h"

namespace {

namespace fs = std::filesystem;

// Checks who gets download records that carry no agent, and where an agent's files lie. A helper
// writes an old-style database and two files by hand, a table of cases sets the remembered and the
// signed-in agent, and one call to adoptEarlierDownloads() must then adopt, delete or keep records
// and files together. Session, user defaults and the database file are shared by the whole
// process, so each case sets them up afresh before that call. A last test compares the paths made
// for different agent ids.
Resouce earlier(const std::string& id) {
  Resouce r;
  r.resouceID = id;
  r.resouceName = "case " + id + ".pdf";
  return r;
}

// An ASSERT in a void helper leaves just the helper; the test goes on with the failure recorded.
void put(const std::optional<fs::path>& file, const std::string& bytes) {
  ASSERT_TRUE(file);
  fs::create_directories(file->parent_path());
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // anything looks for them.
  std::ofstream(*file, std::ios::binary) << bytes;
}

// No path at all counts as no file.
bool exists(const std::optional<fs::path>& file) {
  return file && fs::exists(*file);
}

// The store as an earlier version left it: a table without owners, one
// record downloaded and one half-way, their files where it kept them.
void leaveEarlierStore() {
  const auto file = platform::AppPaths::shared().documentsDir() / "resouce.sqlite";
  fs::create_directories(file.parent_path());
  // The previous case left a database here, and "create table" would fail on a table that already
  // exists.
  fs::remove(file);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The values go in by column position. Record 1 has resouceDown '1' and size 10, the length of
  // "whole file"; record 2 has '0' and size 8, of which the 4 bytes of "half" have come.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "create table Resouce (resouceID text, resouceName text, resouceNumber "
                   "text, resouceStatus text, resouceDown text, isFirst text, resouceType "
                   "text);"
                   "insert into Resouce values ('1','case 1.pdf','10.000000','0','1','1','01');"
                   "insert into Resouce values ('2','case 2.pdf','8.000000','0','0','1','01');",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  put(earlierAttachmentFilePath(earlier("1")), "whole file");
  put(earlierAttachmentPartialFilePath(earlier("2")), "half");
}

TEST(DownloadOwners, EarlierRecordsGoToTheRememberedAgentOrAwayWithTheirFiles) {
  struct Case {
    const char* name;
    bool autologin;
    std::string remembered;
    // The name is compared with the remembered one: agent01 against agent02 leaves the records
    // alone even though user 1025 is signed in.
    std::string lastSignedIn;
    std::string signedIn;  // "" for nobody
    enum { kAdopted, kDeleted, kKept } outcome;
  };
  // Without automatic sign-in, or with an empty name, there is nobody to wait for and the records
  // are deleted. With a remembered agent they wait until that agent is the one signed in.
  const Case cases[] = {
      {"the remembered agent signs in", true, "agent01", "agent01", "1024", Case::kAdopted},
      {"another agent signs in", true, "agent01", "agent02", "1025", Case::kKept},
      {"nobody signed in yet", true, "agent01", "agent01", "", Case::kKept},
      {"nobody remembered", false, "agent01", "agent01", "1024", Case::kDeleted},
      {"remembered without a name", true, "", "agent01", "1024", Case::kDeleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SharedInstance::resetForTesting();
    installDownloadOwner();
    leaveEarlierStore();
    auto& session = SharedInstance::sharedInstance();
    session.setAutologin(c.autologin);
    session.setAppUserName(c.remembered);
    // Written straight to the user defaults in place of a real sign-in.
    platform::UserDefaults::standard().setString("lastSignedInUserName", c.lastSignedIn);
    if (!c.signedIn.empty()) {
      session.setUserId(c.signedIn);
      session.setAlreadyLanded(true);
    }
    adoptEarlierDownloads();

    // A lookup that gives no list is counted as an empty one.
    const size_t earlierLeft = Resouce::findEarlierResouce().value_or(Resouce::List()).size();
    const auto his = Resouce::findAllResouce().value_or(Resouce::List());
    const bool filesWhereTheyWere = exists(earlierAttachmentFilePath(earlier("1"))) &&
                                    exists(earlierAttachmentPartialFilePath(earlier("2")));
    switch (c.outcome) {
      case Case::kAdopted: {
        EXPECT_EQ(earlierLeft, 0u);
        // ASSERT, because his[0] and his[1] are read next. They are expected in the order of
        // insertion, record 1 before record 2.
        ASSERT_EQ(his.size(), 2u);
        EXPECT_EQ(his[0]->resouceAgent, "1024");
        EXPECT_EQ(his[0]->resouceDown, "1");
        EXPECT_EQ(his[1]->resouceNumber, "8.000000");
        // The files moved into his folders, none left in the shared one.
        EXPECT_TRUE(exists(attachmentFilePath(*his[0])));
        EXPECT_TRUE(exists(attachmentPartialFilePath(*his[1])));
        EXPECT_NE(attachmentFilePath(*his[0]), earlierAttachmentFilePath(earlier("1")));
        EXPECT_FALSE(exists(earlierAttachmentFilePath(earlier("1"))));
        EXPECT_FALSE(exists(earlierAttachmentPartialFilePath(earlier("2"))));
        break;
      }
      case Case::kDeleted:
        EXPECT_EQ(earlierLeft, 0u);
        EXPECT_TRUE(his.empty());
        EXPECT_FALSE(exists(earlierAttachmentFilePath(earlier("1"))));
        EXPECT_FALSE(exists(earlierAttachmentPartialFilePath(earlier("2"))));
        break;
      case Case::kKept:
        EXPECT_EQ(earlierLeft, 2u);
        // Records still without an owner must not appear in the list of whoever is signed in.
        EXPECT_TRUE(his.empty());
        EXPECT_TRUE(filesWhereTheyWere);
        break;
    }
  }
  SharedInstance::resetForTesting();
}

TEST(DownloadOwners, AnAgentsFilesLieInHisOwnFolder) {
  Resouce his = earlier("7");
  his.resouceAgent = "1024";
  // Copied from the first record, so the agent id is the sole difference between the paths.
  Resouce hers = his;
  hers.resouceAgent = "1025";
  ASSERT_TRUE(attachmentFilePath(his) && attachmentFilePath(hers));
  EXPECT_NE(*attachmentFilePath(his), *attachmentFilePath(hers));
  EXPECT_NE(*attachmentPartialFilePath(his), *attachmentPartialFilePath(hers));
  EXPECT_EQ(attachmentFilePath(his)->parent_path().filename(), "agent-1024");
  // An agent id that would leave the folder makes no path at all.
  for (const char* sly : {"../x", "a/b", ".."}) {
    Resouce odd = his;
    odd.resouceAgent = sly;
    // Either result passes: no path, or one whose folder lies directly in the documents folder.
    // With "a/b" taken over unescaped, the folder above would be "agent-a" and the check would
    // fail.
    const auto file = attachmentFilePath(odd);
    if (file)
      EXPECT_EQ(file->parent_path().parent_path(), platform::AppPaths::shared().documentsDir())
          << sly;
  }
}

}  // namespace
