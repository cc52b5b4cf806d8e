// Every view of a download shows the one state of its transfer: the download
// manager a message's attachment link opens, the second manager, and a
// manager built at any moment, while the transfer waits, runs, pauses,
// resumes and ends. The attachment's answer is held at a gate throughout,
// its progress reported by hand, so no step races the network.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "manage/download_table_view_cell.h"
#include "manage/download_view_controller.h"
#include "manage/knowledge_download_view_controller.h"
#include "manage/manage_screens.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/messages_screens.h"
#include "platform/net/answer_gate.h"
#include "platform/net/http_request.h"
#include "platform/net/resume_record.h"
#include "platform/ui/table_view.h"
#include "service/data/resouce.h"
#include "service/download/attachment_files.h"
#include "service/download/download_transfers.h"
#include "support/hostile_files.h"
#include "support/log_sink_guard.h"
#include "support/screen_fixture.h"

namespace {

constexpr const char* kId = "1001";
constexpr const char* kName = "产品说明书.pdf";
// A speed ("12KB/s") as a row shows it, whatever its figure.
constexpr const char* kSpeed = "KB/s";

// What one view shows of the download.
struct Shown {
  std::string list;        // "正在下载", "已下载", or "" when neither lists it
  std::string percentage;  // "" while hidden
  std::string speed;       // the speed, or the stopped text in its place
  float bar = 0;
  std::optional<bool> resumeIcon;  // the second manager's button: selected (resume)
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* os) {
  *os << "{" << shown.list << ", " << shown.percentage << ", " << shown.speed << ", bar "
      << shown.bar << ", icon "
      << (shown.resumeIcon ? (*shown.resumeIcon ? "resume" : "pause") : "none") << "}";
}

// One signed-in session; the manage and message screens registered.
class TransferViews : public screentest::ScreenTest, public testing::WithParamInterface<double> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerManageScreens();
    registerMessagesScreens();
  }

 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    useScreenHeight(GetParam());
  }

  std::vector<nlohmann::json> attachmentCalls() {
    std::vector<nlohmann::json> calls;
    for (const auto& entry : sim().requests())
      if (entry.value("servlet", "") == "getAttachment") calls.push_back(entry);
    return calls;
  }

  static std::shared_ptr<Resouce> stored() {
    for (const auto& r : Resouce::findAllResouce().value_or(Resouce::List()))
      if (r->resouceID == kId) return r;
    return nullptr;
  }

  // The message whose attachment link the agent taps.
  std::shared_ptr<MessAgeDetailViewController> openMessage() {
    auto detail = std::make_shared<MessAgeDetailViewController>();
    detail->setResouceDic(
        {{"content", "晨会资料"},
         {"pushTime", "2026-12-16 08:00"},
         {"attaches", {{{"attachId", kId}, {"attachName", kName}, {"attachType", "01"}}}}});
    stack()->pushViewController(detail, false);
    driver.settle();
    return detail;
  }

  // The row of the download as the manager shows it: the cell on screen
  // when there is one, else the one its list would show now.
  static Shown shownBy(DownloadListsScreen& manager) {
    Shown shown;
    for (const bool downloading : {true, false}) {
      auto& table = downloading ? *manager.leftTableV() : *manager.rightTableV();
      const auto records = downloading ? DownloadListsScreen::downloadingRecords()
                                       : DownloadListsScreen::downloadedRecords();
      EXPECT_EQ(table.numberOfRowsInSection(0), static_cast<int>(records.size()))
          << "the list is not the records'";
      for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->resouceID != kId) continue;
        const platform::ui::IndexPath path{0, static_cast<int>(i)};
        auto cell = table.cellForRowAtIndexPath(path);
        if (!cell) cell = manager.cellForRowAtIndexPath(table, path);
        auto row = std::dynamic_pointer_cast<KnowledgeDownloadTableViewCell>(cell);
        if (!row) return shown;
        shown.list = downloading ? "正在下载" : "已下载";
        if (!downloading) return shown;
        shown.percentage = row->percentageL()->isHidden() ? "" : row->percentageL()->text();
        shown.speed = row->speedL()->text();
        if (shown.speed.ends_with(kSpeed)) shown.speed = kSpeed;
        shown.bar = row->progressV()->progress();
        if (auto withButton = std::dynamic_pointer_cast<DownloadTableViewCell>(row))
          shown.resumeIcon = withButton->button()->isSelected();
      }
    }
    return shown;
  }

  // Every view agrees with what is expected of the download now: the
  // manager the link opened (on screen, at the tab that lists it), the
  // second manager, and a manager built at this moment; and the record.
  void expectEveryViewShows(const Shown& expected, const std::string& status) {
    driver.settle();
    auto first = KnowledgeDownloadViewController::sharedInstance();
    auto second = DownloadViewController::sharedInstance();
    // (The second manager's class: built, it starts nothing.)
    auto fresh = std::make_shared<DownloadViewController>();
    fresh->view();
    driver.settle();
    Shown withoutButton = expected;
    withoutButton.resumeIcon.reset();
    EXPECT_EQ(shownBy(*first), withoutButton) << "the manager the link opened";
    EXPECT_EQ(shownBy(*fresh), expected) << "a manager opened now";
    EXPECT_EQ(shownBy(*second), expected) << "the second manager";
    const bool downloaded = expected.list == "已下载";
    EXPECT_EQ(first->leftTableV()->isHidden(), downloaded) << "not at the tab that lists it";
    EXPECT_EQ(first->rightTableV()->isHidden(), !downloaded) << "not at the tab that lists it";
    EXPECT_TRUE(first->noDataView()->isHidden()) << "the picture of an empty list";
    auto record = stored();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->resouceDown, downloaded ? "1" : "0");
    EXPECT_EQ(record->resouceStatus, status);
  }

  // A tap on the row of the first manager, on screen, downloads the file,
  // shown downloaded in every view after that many attachment calls.
  void tapFirstManagersRowUntilDownloaded(size_t calls) {
    ASSERT_TRUE(driver.tapText(kName)) << "the row of the first manager";
    ASSERT_TRUE(waitFor([&] {
      auto record = stored();
      return record && record->resouceDown == "1";
    }));
    expectEveryViewShows({"已下载", "", "", 0, std::nullopt}, "0");
    EXPECT_EQ(attachmentCalls().size(), calls);
  }

  // The download's record as the attachment link makes it.
  static Resouce linkedRecord() {
    Resouce record;
    record.resouceID = kId;
    record.resouceName = kName;
    record.resouceAgent = Resouce::owner();
    return record;
  }

  // Of the log's lines, those about a refused place (naming its file, a
  // resume, a failure or a refusal) are one: naming the place and why.
  static void expectSaidOnce(const std::vector<std::string>& lines,
                             const std::filesystem::path& place, const char* why) {
    std::string said;
    int told = 0;
    for (const auto& line : lines) {
      if (line.find(place.filename().string()) == std::string::npos &&
          line.find("resume") == std::string::npos && line.find("fail") == std::string::npos &&
          line.find("refuse") == std::string::npos)
        continue;
      said += line + "\n";
      ++told;
      EXPECT_NE(line.find(place.string() + " ("), std::string::npos) << line;
      EXPECT_NE(line.find(why), std::string::npos) << line;
    }
    EXPECT_EQ(told, 1) << said;
  }

  // The download and its files gone again, for the next case.
  void forgetDownload(const std::filesystem::path& finished, const std::filesystem::path& partial) {
    if (auto kept = stored()) Resouce::deleteResouce(*kept);
    std::filesystem::remove(finished);
    std::filesystem::remove(partial);
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }

  // The transfer's report of how far it got, as the network would give it.
  static void reportProgress(float progress) {
    auto transfer = DownloadListsScreen::driverOf(kId);
    ASSERT_TRUE(transfer && transfer->isRunning());
    transfer->setProgress(progress);
  }
};

// Records what a view built while it is told of the last change shows.
struct OpenedWhileTold : TransferObserver {
  void transferChanged(const std::string& id, const TransferState& state) override {
    if (id != kId) return;
    phase = state.phase;
    auto manager = std::make_shared<DownloadViewController>();
    manager->view();
    downloading = manager->leftTableV()->numberOfRowsInSection(0);
    downloaded = manager->rightTableV()->numberOfRowsInSection(0);
  }
  TransferPhase phase = TransferPhase::kNone;
  int downloading = -1;
  int downloaded = -1;
};

TEST_P(TransferViews, EveryViewShowsTheOneStateOfATransferAsItRunsPausesResumesAndEnds) {
  auto gate = platform::AnswerGate::forUrlContaining("getAttachment");
  auto message = openMessage();
  ASSERT_TRUE(driver.tapText(kName));  // the first tap on the link
  driver.settle();
  auto first = KnowledgeDownloadViewController::sharedInstance();
  ASSERT_EQ(topOfStack(), first);
  ASSERT_TRUE(waitFor([&] { return attachmentCalls().size() == 1; }));
  const auto firstTransfer = DownloadListsScreen::driverOf(kId)->downloadRequest();
  ASSERT_TRUE(firstTransfer);

  // Waiting for its answer, then running: nobody calls it stopped.
  auto running = [](const char* percentage, float bar) {
    return Shown{"正在下载", percentage, kSpeed, bar, false};
  };
  expectEveryViewShows(running("0%", 0), "0");
  reportProgress(0.55f);
  expectEveryViewShows(running("55%", 0.55f), "0");
  EXPECT_TRUE(driver.findByText("55%")) << "the row on screen";
  // A tap on a running row lets it go on.
  ASSERT_TRUE(driver.tapText(kName));
  driver.settle();
  EXPECT_EQ(attachmentCalls().size(), 1u) << "a second transfer of one download";

  // Paused in the second manager: its transfer ends, every view says so.
  auto second = DownloadViewController::sharedInstance();
  auto button = std::dynamic_pointer_cast<DownloadTableViewCell>(
                    second->cellForRowAtIndexPath(*second->leftTableV(), {0, 0}))
                    ->button();
  ASSERT_FALSE(button->isSelected()) << "a pause button while it runs";
  second->onButton(*button);
  EXPECT_TRUE(firstTransfer->isCancelled());
  // No size came before the pause: nothing to measure the partial file by.
  expectEveryViewShows({"正在下载", "0%", kSpeed, 0, true}, "1");
  EXPECT_EQ(DownloadTransfers::shared().stateOf(kId).phase, TransferPhase::kPaused);

  // Resumed by a tap on the row of the first manager.
  ASSERT_TRUE(driver.tapText(kName));
  ASSERT_TRUE(waitFor([&] { return attachmentCalls().size() == 2; }));
  expectEveryViewShows(running("0%", 0), "0");
  reportProgress(0.7f);
  expectEveryViewShows(running("70%", 0.7f), "0");

  // The link tapped again pushes the manager, and the download ends while
  // it comes in: it shows the file where it is, as does a view built while
  // the transfer's end is being told.
  auto opened = std::make_shared<OpenedWhileTold>();
  DownloadTransfers::shared().addObserver(opened);
  stack()->popViewControllerAnimated(false);
  driver.settle();
  ASSERT_EQ(topOfStack(), message);
  ASSERT_TRUE(driver.tapText(kName));
  gate.open();
  ASSERT_TRUE(waitFor([&] {
    auto record = stored();
    return record && record->resouceDown == "1";
  }));
  expectEveryViewShows({"已下载", "", "", 0, std::nullopt}, "0");
  EXPECT_EQ(topOfStack(), first);
  EXPECT_TRUE(driver.findByText(kName)) << "the file under 已下载";
  EXPECT_EQ(opened->phase, TransferPhase::kDone);
  EXPECT_EQ(opened->downloading, 0);
  EXPECT_EQ(opened->downloaded, 1);
  EXPECT_EQ(attachmentCalls().size(), 2u);
  EXPECT_FALSE(DownloadListsScreen::driverOf(kId)) << "a finished transfer is let go";
}

// A transfer that ended without the file is stopped in every view, each
// saying so; a tap on its row in either manager starts it again.
TEST_P(TransferViews, AStoppedTransferSaysSoInEveryViewAndEitherManagerStartsItAgain) {
  ASSERT_TRUE(sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "code"}, {"times", 2}}));
  struct ClearFaults {
    ~ClearFaults() { sim().clearFaults(); }
  } clearFaults;
  const Shown stopped{"正在下载", "", DownloadListsScreen::kStoppedText, 0, true};
  auto stoppedAfter = [&](size_t calls) {
    return waitFor(
        [&] { return attachmentCalls().size() == calls && !DownloadListsScreen::isRunning(kId); });
  };
  // A driver left idle for the id by a record gone meanwhile.
  DownloadTransfers::shared().prepare(kId);
  auto message = openMessage();
  ASSERT_TRUE(driver.tapText(kName));
  ASSERT_TRUE(stoppedAfter(1));
  expectEveryViewShows(stopped, "0");

  auto second = DownloadViewController::sharedInstance();
  second->pushOn(*stack());
  driver.settle();
  ASSERT_TRUE(driver.tapText(kName)) << "the row of the second manager";
  ASSERT_TRUE(stoppedAfter(2));
  expectEveryViewShows(stopped, "0");

  second->leaveStack();
  driver.settle();
  ASSERT_EQ(topOfStack(), KnowledgeDownloadViewController::sharedInstance());
  tapFirstManagersRowUntilDownloaded(3);
}

// A file that arrives twice unlike its digest is stopped in every view, with
// nothing of it kept, and the agent is told once, whichever managers are
// open, what its row says too: a tap on it downloads it anew (deleting it
// would only lose the row).
TEST_P(TransferViews, AFileUnlikeItsDigestTwiceIsStoppedInEveryViewAndSaidWrongOnce) {
  ASSERT_TRUE(
      sim().setFault({{"serviceCode", "getAttachment"}, {"fault", "altered"}, {"times", 2}}));
  struct ClearFaults {
    ~ClearFaults() { sim().clearFaults(); }
  } clearFaults;
  DownloadViewController::sharedInstance()->view();  // the second manager is open too
  openMessage();
  ASSERT_TRUE(driver.tapText(kName));
  ASSERT_TRUE(waitFor([&] { return !alertMessages().empty(); }));
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"文件校验出错，请点击该条重新下载"});
  EXPECT_EQ(attachmentCalls().size(), 2u);
  EXPECT_EQ(DownloadTransfers::shared().stateOf(kId).phase, TransferPhase::kStopped);
  dismissAlerts();
  expectEveryViewShows({"正在下载", "", DownloadListsScreen::kStoppedText, 0, true}, "0");

  tapFirstManagersRowUntilDownloaded(3);
  EXPECT_TRUE(alertMessages().empty());
}

// Where the download's partial or finished file goes is refused (a FIFO, a
// link, a folder in its place): the row stays in every view, saying that
// the file could not be saved (the device's cause, not the network's) and
// "点击重试", with no alert that claims more; once the place is sound, a
// tap downloads it. A partial file's place refused costs no request. The
// log says it once, naming the place and why, however many views show the
// row meanwhile.
TEST_P(TransferViews, ARefusedPlaceSaysWhyInEveryViewAndATapThenDownloadsIt) {
  const Resouce record = linkedRecord();
  const auto partial = attachmentPartialFilePath(record);
  const auto finished = attachmentFilePath(record);
  ASSERT_TRUE(partial && finished);
  struct Row {
    const char* name;
    testsupport::HostileFile kind;
    std::filesystem::path place;
    const char* why;  // as the log says it
    size_t requests;  // made of the server
  };
  const Row rows[] = {
      {"FifoForThePartial", testsupport::HostileFile::kFifo, *partial, "(a FIFO)", 0},
      {"LinkForThePartial", testsupport::HostileFile::kLinkOutside, *partial, "(a link)", 0},
      {"FolderForThePartial", testsupport::HostileFile::kFolder, *partial, "(a folder)", 0},
      {"FolderForTheFile", testsupport::HostileFile::kFolder, *finished, "(a folder)", 1},
  };
  const Shown refused{"正在下载", "", DownloadListsScreen::stoppedText("无法保存文件"), 0, true};
  size_t calls = attachmentCalls().size();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::create_directories(row.place.parent_path());
    ASSERT_TRUE(testsupport::plantHostileFile(row.kind, row.place));
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
    openMessage();
    ASSERT_TRUE(driver.tapText(kName));
    ASSERT_TRUE(waitFor([&] {
      return !DownloadListsScreen::isRunning(kId) &&
             DownloadTransfers::shared().stateOf(kId).reason == "无法保存文件";
    }));
    driver.settle();
    EXPECT_TRUE(alertMessages().empty());
    expectEveryViewShows(refused, "0");
    calls += row.requests;
    EXPECT_EQ(attachmentCalls().size(), calls);
    sink.end();
    expectSaidOnce(lines, row.place, row.why);
    // The place made sound again: a tap on the row downloads it.
    std::filesystem::remove_all(row.place);
    tapFirstManagersRowUntilDownloaded(++calls);
    forgetDownload(*finished, *partial);
  }
}

// What stands in the place of the download's resume record is no record
// (a FIFO, a link, a folder, the record's folder a link, or a file past a
// record's size beside a partial file kept): the download still arrives,
// whole, from its beginning, and the log says the refusal once, naming the
// record's place and why, however many steps of the download pass by it.
// What is no file is left as it is.
TEST_P(TransferViews, ARefusedResumeRecordIsLoggedOnceAndTheDownloadStillArrives) {
  const Resouce record = linkedRecord();
  const auto partial = attachmentPartialFilePath(record);
  const auto finished = attachmentFilePath(record);
  ASSERT_TRUE(partial && finished);
  const auto place = platform::resumeRecordPath(*partial);
  struct Row {
    const char* name;
    testsupport::HostileFile kind;
    std::filesystem::path planted;  // where the hostile entry goes
    bool partialKept;               // a partial file lies beside it
    const char* why;                // as the log says it
  };
  const Row rows[] = {
      {"FifoForTheRecord", testsupport::HostileFile::kFifo, place, false, "(a FIFO)"},
      {"FifoBesideAPartial", testsupport::HostileFile::kFifo, place, true, "(a FIFO)"},
      {"LinkForTheRecord", testsupport::HostileFile::kLinkOutside, place, false, "(a link)"},
      {"FolderForTheRecord", testsupport::HostileFile::kFolder, place, true, "(a folder)"},
      {"LinkForTheRecordsFolder", testsupport::HostileFile::kLinkOutside, place.parent_path(),
       false, "(the folder \"resume\" on its way is a link)"},
      {"OversizedBesideAPartial", testsupport::HostileFile::kOversized, place, true,
       "bytes, more than 4096)"},
  };
  size_t calls = attachmentCalls().size();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::create_directories(row.planted.parent_path());
    std::filesystem::remove_all(row.planted);  // the record's folder, left empty before
    ASSERT_TRUE(testsupport::plantHostileFile(row.kind, row.planted));
    if (row.partialKept) std::ofstream(*partial, std::ios::binary) << "the first bytes";
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
    openMessage();
    ASSERT_TRUE(driver.tapText(kName));
    ASSERT_TRUE(waitFor([&] {
      auto stored = TransferViews::stored();
      return stored && stored->resouceDown == "1";
    }));
    driver.settle();
    sink.end();
    EXPECT_TRUE(alertMessages().empty());
    EXPECT_EQ(attachmentCalls().size(), ++calls);
    EXPECT_GT(std::filesystem::file_size(*finished), 15u) << "the whole file from its start";
    EXPECT_FALSE(std::filesystem::exists(*partial));
    if (row.kind != testsupport::HostileFile::kOversized)
      EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(row.planted)))
          << "what is no file was left as it is";
    expectSaidOnce(lines, place, row.why);
    std::filesystem::remove_all(row.planted);
    forgetDownload(*finished, *partial);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, TransferViews, testing::Values(568.0, 480.0),
                         [](const testing::TestParamInfo<double>& info) {
                           return "At" + std::to_string(static_cast<int>(info.param));
                         });

}  // namespace
