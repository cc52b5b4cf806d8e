// Attachment downloads through the shared queue against a local server:
// address, files, size record, progress texts, resume, failures, concurrency.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_request.h"
#include "platform/net/local_server.h"
#include "platform/net/repr_digest.h"
#include "platform/net/resume_record.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_view.h"
#include "service/download/attachment_files.h"
#include "service/download/download_owners.h"
#include "service/download/net_work_queue.h"
#include "service/session/shared_instance.h"
#include "support/log_sink_guard.h"
#include "support/sha256.h"
#include "support/wait_for.h"

namespace {

namespace fs = std::filesystem;

// Gives the same bytes for the same size and seed, so a test can build a file's content and
// compare the download with it later. The seed steps through unsigned 32-bit arithmetic, which
// wraps by definition rather than overflowing.
std::string bytesOf(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& c : bytes) {
    seed = seed * 1103515245 + 12345;
    // Bits 16 to 23 of the state are taken because the lowest bits of such a generator repeat
    // after a few steps.
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// A file that is missing or cannot be opened reads as an empty string, so a comparison with
// non-empty content fails instead of throwing.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The parent folders come first because an ofstream does not create them. The temporary stream is
// closed at the end of its statement, so the bytes are written out before a test goes on.
void writeAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The version the server names every file by.
constexpr const char* kFileTag = "\"v1\"";

// A partial file as a transfer broken off leaves it: its bytes and the
// whole, the version and the digest (if any) the first answer gave.
void keepPartial(const fs::path& path, const std::string& bytes, size_t total,
                 std::string digest = {}) {
  writeAll(path, bytes);
  // The tag is the one serve() sends as ETag, and total is the size of the whole file, not of the
  // part held: 102400 bytes kept of a 307200 byte file are recorded with 307200.
  platform::ResumeRecord{static_cast<int64_t>(total), kFileTag, std::move(digest)}.write(
      platform::resumeRecordPath(path));
}

// The download manager's side: the delegate and the observer of the queue.
struct Manager : AttachmentDownloadViewDelegate, AttachmentDownloadObserver {
  // The reports keep the shared pointers themselves, so a test can check that the very record it
  // started came back and not an equal copy.
  void downloadDoneByResouce(const std::shared_ptr<Resouce>& r) override { done.push_back(r); }
  void downloadFailedByResouce(const std::shared_ptr<Resouce>& r) override { failed.push_back(r); }
  void downloadCorruptByResouce(const std::shared_ptr<Resouce>& r) override {
    corrupt.push_back(r);
  }
  void attachmentDownloadSizeKnown(AttachmentDownloadView&, AttachmentRow row,
                                   const std::string& text) override {
    // Only the row number is kept; start() gives section 0 to every view it makes.
    sizes.emplace_back(row.row, text);
  }
  void attachmentDownloadProgress(AttachmentDownloadView&,
                                  const AttachmentProgressTexts& texts) override {
    progress.push_back(texts);
  }
  std::vector<std::shared_ptr<Resouce>> done, failed, corrupt;
  std::vector<std::pair<int, std::string>> sizes;
  std::vector<AttachmentProgressTexts> progress;
};

// Runs real downloads against a local HTTP server whose behaviour for each attachment id is chosen
// through the maps and sets below. A test fills these, stores a record, starts a view on it and
// waits, then compares three sides: what serve() noted of the requests, what Manager was told, and
// what lies on disk and in the database. Fill the maps for an id before starting its download,
// since the request may arrive at once.
class AttachmentDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get(
        "/vek/servlet/getAttachment",
        [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    // The route is registered before the server starts, and the base address is read from the
    // server only once it runs.
    server_.start();
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, server_.url(""));
    // The shared instance outlives a test, so it is reset before this test's user is set; the
    // query check expects userId 1001.
    SharedInstance::resetForTesting();
    SharedInstance::sharedInstance().setUserId("1001");
    SharedInstance::sharedInstance().setAlreadyLanded(true);
    installDownloadOwner();
    // The same manager is also set as the delegate of each view in start().
    NetWorkQueue::sharedInstance().addObserver(manager_);
  }

  // The transfers are cancelled while the server still runs. The 100 tickets then let go the
  // handlers still waiting at the gate, which would otherwise sit out their ten seconds while the
  // server stops.
  void TearDown() override {
    NetWorkQueue::sharedInstance().cancelAllRequests();
    NetWorkQueue::sharedInstance().removeObserver(manager_.get());
    release(100);
    server_.stop();
    SharedInstance::resetForTesting();
  }

  // Runs on the server's threads and holds mutex_ to its end, except while a request waits at the
  // gate. The special answers are tried in a fixed order: spoilt bytes, another part, error page,
  // no length, and last the plain file. An id listed for several of them gets the first that
  // applies.
  void serve(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("attachmentId");
    std::unique_lock lock(mutex_);
    queries_.push_back(req.params);
    // A request without a Range header is noted as an empty string, which the tests read as a
    // fetch from the beginning.
    ranges_.push_back(req.get_header_value("Range"));
    if (gated_.count(id)) {
      // arrived_ only grows, while active_ falls again when a request leaves the gate; maxActive_
      // keeps the highest number held there at once.
      ++arrived_;
      ++active_;
      maxActive_ = std::max(maxActive_, active_);
      // The wait gives up mutex_, so further requests can arrive and be counted meanwhile.
      // ranges_.back() may then belong to a later request, which is why no gated id is also put in
      // spoilt_ or otherPart_.
      gate_.wait_for(lock, std::chrono::seconds(10), [this] { return tickets_ > 0; });
      // After a timeout the request goes on without a ticket, so the count must not drop below
      // zero.
      if (tickets_ > 0) --tickets_;
      --active_;
    }
    res.set_header("ETag", kFileTag);
    // The digest is that of the true content even when the body below is spoilt, so the two
    // disagree.
    if (digested_.count(id))
      res.set_header("Repr-Digest", platform::reprDigestValue(testsupport::sha256(files_[id])));
    // An id not listed gets a count of 0 here and is answered normally. The count falls with each
    // spoilt answer, so with 1 the first fetch is bad and the second good.
    if (spoilt_[id] > 0) {
      // Every header right, the bytes not: a whole file with a byte
      // changed, or a part that starts at byte 0 instead of where asked.
      --spoilt_[id];
      std::string content = files_[id];
      // httplib cuts a body to the ranges it parsed from the request. With the list emptied it
      // sends the body set here as it stands.
      const_cast<httplib::Request&>(req).ranges.clear();
      if (ranges_.back().empty()) {
        // Flipping one bit in the middle leaves the length right, so only the digest can show the
        // change.
        content[content.size() / 2] ^= 1;
      } else {
        // Skips the six characters of "bytes="; stoul then stops at the dash, so "bytes=102400-"
        // gives 102400.
        const size_t first = std::stoul(ranges_.back().substr(6));
        res.status = 206;
        // For 102400 asked of 307200 bytes this reads "bytes 102400-307199/307200", just what an
        // honest answer would say.
        res.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                            std::to_string(content.size() - 1) + "/" +
                                            std::to_string(content.size()));
        // Keeps the first 204800 bytes: as many as the header announces, but from the start of the
        // file.
        content.resize(content.size() - first);
      }
      res.set_content(content, "application/octet-stream");
      return;
    }
    // Only a request with a range is answered this way, so a fetch from the beginning gets the
    // whole file and the download can still succeed.
    if (!ranges_.back().empty() && otherPart_.count(id)) {
      // The rest asked for, answered with another part of the file.
      const std::string& content = files_[id];
      const_cast<httplib::Request&>(req).ranges.clear();
      res.status = 206;
      // This header tells the truth about the body: it starts at byte 1, not at the byte asked
      // for, so the mismatch can be seen without a digest.
      res.set_header("Content-Range", "bytes 1-" + std::to_string(content.size() - 1) + "/" +
                                          std::to_string(content.size()));
      res.set_content(content.substr(1), "application/octet-stream");
      return;
    }
    if (auto status = errors_.find(id); status != errors_.end()) {
      res.status = status->second;
      res.set_content("<html><body>Not here</body></html>", "text/html; charset=utf-8");
      return;
    }
    // A copy, because the provider below is called after this function has returned and released
    // the lock.
    const std::string content = files_[id];
    if (unsized_.count(id)) {
      // A chunked answer carries no Content-Length, so the client cannot know the whole. Each call
      // sends up to 8192 bytes from offset: 65536 bytes take eight calls, and a ninth ends the
      // body.
      res.set_chunked_content_provider(
          "application/octet-stream", [content](size_t offset, httplib::DataSink& sink) {
            if (offset < content.size())
              sink.write(content.data() + offset, std::min<size_t>(8192, content.size() - offset));
            else
              sink.done();
            return true;
          });
      return;
    }
    // httplib answers a Range request on such content by itself, with status 206 and the rest of
    // the file; the plain resume tests rely on this.
    res.set_content(content, "application/octet-stream");
  }

  // Each ticket lets one request through the gate. Everyone is woken, but the count is checked and
  // lowered under the lock, so the others go back to waiting. Tickets given before a request
  // arrives are kept for it.
  void release(int tickets) {
    {
      std::lock_guard lock(mutex_);
      tickets_ += tickets;
    }
    gate_.notify_all();
  }

  int arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }

  // Stores a record not yet downloaded and returns the object that was stored. resouceNumber stays
  // empty and isFirst is "0" until a first answer gives the size.
  std::shared_ptr<Resouce> stored(const std::string& id, const std::string& name) {
    auto r = std::make_shared<Resouce>();
    r->resouceID = id;
    r->resouceName = name;
    r->resouceType = "01";
    r->resouceStatus = r->resouceDown = r->isFirst = "0";
    EXPECT_TRUE(Resouce::addResouce(*r));
    return r;
  }

  // Expects the start to be accepted; a test of a refused start has to call startDownloadResouce
  // itself.
  std::shared_ptr<AttachmentDownloadView> start(const std::shared_ptr<Resouce>& r, int row) {
    auto view = AttachmentDownloadView::create();
    view->setDelegate(manager_);
    EXPECT_TRUE(view->startDownloadResouce(r, {0, row}));
    return view;
  }

  // Waits for the view's request to end, well or badly. Where a second fetch may follow, wait for
  // the manager's report or for isRunning() to turn false instead.
  bool runUntilEnded(const std::shared_ptr<AttachmentDownloadView>& view) {
    return testsupport::waitFor([&] { return view->downloadRequest()->hasEnded(); });
  }

  // Reads the record back from the database, to tell what was stored from what only changed in
  // memory. Gives null when no record has the id.
  std::shared_ptr<Resouce> reread(const std::string& id) {
    auto all = Resouce::findAllResouce();
    if (all)
      for (auto& r : *all)
        if (r->resouceID == id) return r;
    return nullptr;
  }

  nettest::LocalServer server_;
  std::shared_ptr<Manager> manager_ = std::make_shared<Manager>();
  // Guards what the server's threads share with the test; release() and arrived() take it too.
  std::mutex mutex_;
  std::condition_variable gate_;
  std::map<std::string, std::string> files_;
  // Ids held at the gate, answered without a length, answered with another part, and given a
  // digest.
  std::set<std::string> gated_, unsized_, otherPart_, digested_;
  std::map<std::string, int> spoilt_;  // answers whose bytes are not the file's
  std::map<std::string, int> errors_;
  // One entry for each request in order of arrival, as in ranges_.
  std::vector<httplib::Params> queries_;
  std::vector<std::string> ranges_;
  int tickets_ = 0, arrived_ = 0, active_ = 0, maxActive_ = 0;
};

// The quote would end an SQL text and the ampersand a query value if either were pasted in
// unescaped, so one record goes through storing, request, file name, update and deletion.
TEST_F(AttachmentDownloadTest, NameWithQuoteAndAmpersandRecordedDownloadedAndDeleted) {
  const std::string id = "A'7&";
  const std::string name = "plan 'a' & b.pdf";
  files_[id] = bytesOf(200 * 1024, 7);
  auto record = stored(id, name);
  auto view = start(record, 3);
  ASSERT_TRUE(runUntilEnded(view));

  // The server got the values as they are.
  ASSERT_EQ(queries_.size(), 1u);
  const auto& q = queries_[0];
  auto value = [&](const char* key) { return q.find(key)->second; };
  EXPECT_EQ(value("attachmentId"), id);
  EXPECT_EQ(value("attachmentName"), name);
  EXPECT_EQ(value("attachmentType"), "01");
  EXPECT_EQ(value("userId"), "1001");
  EXPECT_EQ(value("userToken"), "XVQ");

  // The finished file under the shared name mapping; no partial file left.
  const auto file = attachmentFilePath(*record);
  ASSERT_TRUE(file);
  EXPECT_EQ(readAll(*file), files_[id]);
  EXPECT_FALSE(fs::exists(*attachmentPartialFilePath(*record)));
  EXPECT_FALSE(fs::exists(*attachmentArrivalFilePath(*record)));

  // Size recorded from the first answer, reported to the row and stored.
  EXPECT_EQ(record->resouceNumber, "204800.000000");
  EXPECT_EQ(record->isFirst, "1");
  auto row = reread(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->resouceNumber, "204800.000000");
  EXPECT_EQ(row->isFirst, "1");
  ASSERT_EQ(manager_->sizes.size(), 1u);
  EXPECT_EQ(manager_->sizes[0], std::make_pair(3, std::string("0.20M")));

  // Progress reached the row, ending at 100%; the done report names the record.
  ASSERT_FALSE(manager_->progress.empty());
  EXPECT_EQ(manager_->progress.back().row, (AttachmentRow{0, 3}));
  EXPECT_EQ(manager_->progress.back().progress, 1.0f);
  EXPECT_EQ(manager_->progress.back().percentage, "100%");
  EXPECT_TRUE(manager_->progress.back().speed.ends_with("KB/s"));
  EXPECT_FLOAT_EQ(view->progressValue(), 1.0f);
  ASSERT_EQ(manager_->done.size(), 1u);
  EXPECT_EQ(manager_->done[0], record);

  // What the manager does next: mark it downloaded, later delete it.
  record->resouceDown = "1";
  ASSERT_TRUE(Resouce::updateResouce(*record));
  ASSERT_TRUE(Resouce::findAllResouceByResouceDown("1"));
  EXPECT_EQ(Resouce::findAllResouceByResouceDown("1")->size(), 1u);
  fs::remove(*file);
  ASSERT_TRUE(Resouce::deleteResouce(*record));
  EXPECT_FALSE(reread(id));
}

TEST_F(AttachmentDownloadTest, InterruptedDownloadIsResumedWithARange) {
  files_["9"] = bytesOf(300 * 1024, 9);
  auto record = stored("9", "lesson.mp3");
  // An earlier run got a third of the file and its size.
  keepPartial(*attachmentPartialFilePath(*record), files_["9"].substr(0, 100 * 1024),
              files_["9"].size());
  // With isFirst at "1" the size counts as known already. The next test leaves it at "0" and
  // expects the size to be recorded.
  record->resouceNumber = "307200.000000";
  record->isFirst = "1";
  auto view = start(record, 0);
  ASSERT_TRUE(runUntilEnded(view));

  ASSERT_EQ(ranges_.size(), 1u);
  EXPECT_EQ(ranges_[0], "bytes=102400-");
  EXPECT_EQ(readAll(*attachmentFilePath(*record)), files_["9"]);
  EXPECT_TRUE(manager_->sizes.empty());  // the size is taken from the first answer only
  EXPECT_EQ(record->resouceNumber, "307200.000000");
  EXPECT_EQ(manager_->done.size(), 1u);
}

// The answer carries only the 204800 bytes still wanting, so the recorded size must add the 102400
// already held to reach 307200.
TEST_F(AttachmentDownloadTest, SizeFromAResumedFirstAnswerCountsThePartHeld) {
  files_["9"] = bytesOf(300 * 1024, 9);
  auto record = stored("9", "lesson.mp3");
  keepPartial(*attachmentPartialFilePath(*record), files_["9"].substr(0, 100 * 1024),
              files_["9"].size());
  auto view = start(record, 0);
  ASSERT_TRUE(runUntilEnded(view));
  EXPECT_EQ(ranges_[0], "bytes=102400-");
  EXPECT_EQ(record->resouceNumber, "307200.000000");
  EXPECT_EQ(readAll(*attachmentFilePath(*record)), files_["9"]);
}

TEST_F(AttachmentDownloadTest, AResumeAnsweredWithAnotherPartStartsOverAndEndsWhole) {
  files_["9"] = bytesOf(300 * 1024, 9);
  otherPart_.insert("9");
  auto record = stored("9", "lesson.pdf");
  record->resouceNumber = "307200.000000";
  record->isFirst = "1";
  keepPartial(*attachmentPartialFilePath(*record), files_["9"].substr(0, 100 * 1024),
              files_["9"].size());
  auto view = start(record, 0);
  // Two requests are made here, so the end of the first would be too early to look.
  ASSERT_TRUE(testsupport::waitFor([&] { return !manager_->done.empty(); }));
  // The lying answer was dropped and the file fetched from its beginning.
  EXPECT_EQ(ranges_, (std::vector<std::string>{"bytes=102400-", ""}));
  // Compared inside EXPECT_TRUE so that a failure does not print 300 KB of binary data.
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == files_["9"]);
  EXPECT_TRUE(manager_->failed.empty());
}

// A file whose bytes are not those of the digest the server gives is not
// kept: it is fetched once more from its beginning, and when that too is
// unlike the digest the manager is told it is corrupt. A resume whose every
// header is right but whose body starts at byte 0 is caught by the digest
// the first answer gave, kept with the partial file.
TEST_F(AttachmentDownloadTest, AFileUnlikeItsDigestIsFetchedOnceMoreFromItsBeginning) {
  struct Case {
    const char* name;
    bool resumed;  // a third of the file kept from an earlier run
    int spoilt;    // answers whose bytes are not the file's
  };
  const Case cases[] = {
      {"whole file spoilt once", false, 1},
      {"resume from byte 0 once", true, 1},
      {"whole file spoilt twice", false, 2},
      {"resume from byte 0, then a spoilt whole", true, 2},
  };
  // Gives each case its own id and content, so that files and records of one case cannot serve the
  // next.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "D" + std::to_string(++n);
    files_[id] = bytesOf(300 * 1024, n);
    digested_.insert(id);
    spoilt_[id] = c.spoilt;
    // The fixture lives through all cases, so what the last one noted is cleared first.
    ranges_.clear();
    manager_->done.clear();
    manager_->corrupt.clear();
    auto record = stored(id, "lesson.pdf");
    const auto partial = *attachmentPartialFilePath(*record);
    if (c.resumed)
      keepPartial(partial, files_[id].substr(0, 100 * 1024), files_[id].size(),
                  testsupport::sha256(files_[id]));
    auto view = start(record, 0);
    // The view keeps running across both fetches, whereas a single request ends after the first.
    ASSERT_TRUE(testsupport::waitFor([&] { return !view->isRunning(); }));
    // Exactly one more fetch, from the beginning.
    EXPECT_EQ(ranges_, (std::vector<std::string>{c.resumed ? "bytes=102400-" : "", ""}));
    EXPECT_TRUE(manager_->failed.empty());
    if (c.spoilt == 1) {
      EXPECT_EQ(manager_->done.size(), 1u);
      EXPECT_TRUE(manager_->corrupt.empty());
      EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == files_[id]);
    } else {
      EXPECT_TRUE(manager_->done.empty());
      ASSERT_EQ(manager_->corrupt.size(), 1u);
      EXPECT_EQ(manager_->corrupt[0], record);
      // After a corrupt end neither the file nor anything to resume from remains, so a later
      // attempt would begin at byte 0.
      EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
      EXPECT_FALSE(fs::exists(*attachmentArrivalFilePath(*record)));
      EXPECT_FALSE(fs::exists(partial));
      EXPECT_FALSE(fs::exists(platform::resumeRecordPath(partial)));
      EXPECT_EQ(reread(id)->resouceDown, "0");  // still to be downloaded
    }
  }
}

TEST_F(AttachmentDownloadTest, APartialFileOfAnEarlierRunWithoutItsWholeStartsOver) {
  files_["9"] = bytesOf(300 * 1024, 9);
  auto record = stored("9", "lesson.pdf");
  // Written without a resume record, so nothing says which file or version these bytes belong to.
  // Resuming after them would put foreign bytes at the head of the file.
  writeAll(*attachmentPartialFilePath(*record), "bytes of some other file");
  auto view = start(record, 0);
  ASSERT_TRUE(runUntilEnded(view));
  EXPECT_EQ(ranges_, (std::vector<std::string>{""}));
  EXPECT_TRUE(readAll(*attachmentFilePath(*record)) == files_["9"]);
}

TEST_F(AttachmentDownloadTest, ErrorPageIsAFailureAndNotSaved) {
  std::vector<std::string> logged;
  // Collects the log lines of all three statuses; the check at the end needs one that begins with
  // "failed:".
  testsupport::LogSinkGuard logSink([&](const std::string& line) { logged.push_back(line); });
  for (int status : {404, 500, 302}) {
    SCOPED_TRACE(status);
    const std::string id = "E" + std::to_string(status);
    errors_[id] = status;
    auto record = stored(id, "gone.pdf");
    auto view = start(record, 0);
    ASSERT_TRUE(runUntilEnded(view));
    EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
    EXPECT_FALSE(fs::exists(*attachmentArrivalFilePath(*record)));
    EXPECT_EQ(record->isFirst, "0");  // an error page's length is not the file's size
    EXPECT_EQ(reread(id)->resouceNumber, "");
  }
  EXPECT_TRUE(manager_->done.empty());
  EXPECT_TRUE(manager_->sizes.empty());
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& l) { return l.find("failed:") == 0; }));
}

TEST_F(AttachmentDownloadTest, AFailedTransferKeepsItsPartialFileAndReportsNothing) {
  auto record = stored("5", "a.pdf");
  writeAll(*attachmentPartialFilePath(*record), "first part");
  // TearDown stops the server again, so stop() has to bear a second call.
  server_.stop();  // nobody answers
  auto view = start(record, 0);
  ASSERT_TRUE(runUntilEnded(view));
  // Ended and finished differ: a request that got no answer has ended without being finished.
  EXPECT_FALSE(view->downloadRequest()->isFinished());
  EXPECT_EQ(readAll(*attachmentPartialFilePath(*record)), "first part");
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  EXPECT_TRUE(manager_->done.empty());
  EXPECT_TRUE(manager_->failed.empty()) << "a later attempt may still complete it";
  EXPECT_EQ(reread("5")->resouceDown, "0");
}

TEST_F(AttachmentDownloadTest, WithoutContentLengthTheRowShowsZeroPercentAndSize) {
  files_["N"] = bytesOf(64 * 1024, 3);
  unsized_.insert("N");
  auto record = stored("N", "notes.doc");
  auto view = start(record, 1);
  ASSERT_TRUE(runUntilEnded(view));
  EXPECT_EQ(record->resouceNumber, "0.000000");
  ASSERT_EQ(manager_->sizes.size(), 1u);
  EXPECT_EQ(manager_->sizes[0].second, "0.00M");
  for (const auto& texts : manager_->progress) {
    // The bar gets no value at all, not 0, since a share of an unknown whole is no number.
    EXPECT_FALSE(texts.progress);
    EXPECT_EQ(texts.percentage, "0%");
  }
  EXPECT_EQ(readAll(*attachmentFilePath(*record)), files_["N"]);
  EXPECT_EQ(manager_->done.size(), 1u);
}

TEST_F(AttachmentDownloadTest, SixDownloadsWithAtMostFiveRunning) {
  auto& queue = NetWorkQueue::sharedInstance();
  std::vector<std::shared_ptr<AttachmentDownloadView>> views;
  for (int i = 0; i < 6; ++i) {
    const std::string id = "G" + std::to_string(i);
    files_[id] = bytesOf(16 * 1024, i);
    gated_.insert(id);
    views.push_back(start(stored(id, "f" + std::to_string(i) + ".pdf"), i));
  }
  EXPECT_EQ(queue.requests().size(), 6u);
  auto& loop = platform::RunLoop::main();
  // All five are held at the gate, so the counts below cannot change while they are checked.
  ASSERT_TRUE(testsupport::waitFor([&] { return arrived() == 5; }));
  // The sixth waits in the queue until a running one ends.
  EXPECT_EQ(queue.runningCount(), 5);
  EXPECT_EQ(queue.waitingCount(), 1);

  release(1);  // one ends, the sixth starts
  // arrived() counts every request so far, so 6 means the waiting one reached the server after a
  // place became free.
  ASSERT_TRUE(testsupport::waitFor([&] { return arrived() == 6; }));
  release(5);
  ASSERT_TRUE(testsupport::waitFor([&] { return manager_->done.size() == 6; }));
  // The highest number held at the gate at one time, over the whole run.
  EXPECT_EQ(maxActive_, 5);
  for (auto& view : views)
    EXPECT_EQ(readAll(*attachmentFilePath(*view->ressouces())),
              files_[view->ressouces()->resouceID]);

  // The manager takes finished downloads out of the list.
  for (auto& view : views) queue.removeRequest(view->downloadRequest());
  EXPECT_TRUE(queue.requests().empty());
}

TEST_F(AttachmentDownloadTest, ReturnToTheForegroundCancelsEverythingSilently) {
  auto& queue = NetWorkQueue::sharedInstance();
  std::vector<std::shared_ptr<AttachmentDownloadView>> views;
  for (int i = 0; i < 2; ++i) {
    const std::string id = "C" + std::to_string(i);
    files_[id] = "data";
    gated_.insert(id);
    views.push_back(start(stored(id, "c.pdf"), i));
  }
  auto& loop = platform::RunLoop::main();
  // Both requests must have reached the server, so that running transfers are cancelled and not
  // merely waiting ones.
  ASSERT_TRUE(testsupport::waitFor([&] { return arrived() == 2; }));
  // A weak pointer does not keep the view alive, so it expires once views is cleared, unless
  // something else still holds the view.
  std::weak_ptr<AttachmentDownloadView> first = views[0];
  queue.cancelAllRequests();
  EXPECT_TRUE(queue.requests().empty());
  views.clear();
  EXPECT_TRUE(first.expired());  // the cancelled transfer let go of its driver
  release(2);
  // The list is empty at once, but the running count may reach zero only later.
  EXPECT_TRUE(testsupport::waitFor([&] { return queue.runningCount() == 0; }));
  // Runs what is still queued on the loop, so a late done report would show in the check below.
  loop.runPending();
  EXPECT_TRUE(manager_->done.empty());
}

// A name no file can take (a NUL byte, more bytes than a file name may
// have) is never asked for: the download is reported as failed for good.
TEST_F(AttachmentDownloadTest, NamesThatCannotBeSavedEndAsFailed) {
  // The length 10 is given because the text would otherwise end at the NUL. The other name has 304
  // bytes, above the usual limit of 255.
  const std::string names[] = {std::string("plan\0b.pdf", 10), std::string(300, 'x') + ".pdf"};
  for (const auto& name : names) {
    SCOPED_TRACE(name.size());
    manager_->failed.clear();
    auto record = stored("F" + std::to_string(name.size()), name);
    auto view = AttachmentDownloadView::create();
    view->setDelegate(manager_);
    EXPECT_FALSE(view->startDownloadResouce(record, {0, 0}));
    // The failure report may come after the refused call has returned, so it is waited for.
    ASSERT_TRUE(testsupport::waitFor([&] { return !manager_->failed.empty(); }));
    EXPECT_EQ(manager_->failed, std::vector<std::shared_ptr<Resouce>>{record});
  }
  EXPECT_TRUE(queries_.empty());
  EXPECT_TRUE(NetWorkQueue::sharedInstance().requests().empty());
}

// A file larger than a download may be is cut off at the cap, leaves no
// file behind and ends as failed.
TEST_F(AttachmentDownloadTest, AFileLargerThanTheCapEndsAsFailed) {
  // The cap lies below the 204800 bytes of the file, so the transfer crosses it partway.
  platform::Settings::shared().set(platform::setting::kMaxDownloadBytes, "100000");
  files_["L"] = bytesOf(200 * 1024, 5);
  auto record = stored("L", "long.mp4");
  auto view = start(record, 0);
  ASSERT_TRUE(testsupport::waitFor([&] { return !manager_->failed.empty(); }));
  EXPECT_TRUE(view->downloadRequest()->isTooLarge());
  EXPECT_FALSE(fs::exists(*attachmentPartialFilePath(*record)));
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  EXPECT_TRUE(manager_->done.empty());
  // The settings are shared by the whole process, so the cap is raised again for the tests that
  // follow.
  platform::Settings::shared().set(platform::setting::kMaxDownloadBytes, "536870912");
}

TEST_F(AttachmentDownloadTest, NoFileNameNoDownload) {
  auto view = AttachmentDownloadView::create();
  auto record = std::make_shared<Resouce>();
  // The length 3 keeps the NUL inside the id, and such an id gives no file path. Neither this
  // record nor a null one may create a request.
  record->resouceID = std::string("a\0b", 3);
  EXPECT_FALSE(view->startDownloadResouce(record, {}));
  EXPECT_FALSE(view->startDownloadResouce(nullptr, {}));
  EXPECT_FALSE(view->downloadRequest());
  EXPECT_TRUE(NetWorkQueue::sharedInstance().requests().empty());
}

}  // namespace
