// Quitting while work that cannot stop runs in the background: a page whose
// layout takes minutes, a PDF page of two million strokes, a customer book
// of 100,000 names being read. The built agentapp (in a process of its own,
// headless, against agentsim) is signalled once its log shows the work has
// begun; the work is still running when the process ends (its log never
// says it ended), and the process ends, with status 0 and its stores whole,
// within a second of the signal.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "sign_in_scripts.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"
#include "whole_store.h"

namespace quitbackground {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::fileText;
using testsupport::waitInRealTime;

// The rule: a quit ends the process within this, whatever runs.
constexpr double kQuitSeconds = 1.0;

// Nine thousand floated, positioned boxes of percent widths: with no bound
// on its layout (the settings below), minutes of work.
std::string floatsPage() {
  std::string page = "<html><body>";
  for (int i = 0; i < 9000; ++i)
    page += "<div style=\"float:left;position:relative;width:" + std::to_string(10 + i % 23) +
            "%;left:" + std::to_string(i % 7) + "px\">b" + std::to_string(i) + "</div>\n";
  return page + "</body></html>";
}

// A one-page PDF whose page strokes two million lines corner to corner,
// one stroke each (a content stream of 36 MB that deflates to kilobytes).
void writeStrokesPdf(const std::filesystem::path& file) {
  std::string content = "0.2 w\n";
  for (int i = 0; i < 2'000'000; ++i)
    content += (i % 2) ? "0 0 m 595 842 l S\n" : "595 0 m 0 842 l S\n";
  uLongf packedSize = compressBound(content.size());
  std::string packed(packedSize, '\0');
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(content.data()), content.size(), 9),
            Z_OK);
  packed.resize(packedSize);
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>");
  object("<< /Length " + std::to_string(packed.size()) + " /Filter /FlateDecode >>\nstream\n" +
         packed + "\nendstream");
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary) << pdf;
}

using apptest::rowsOfWholeStore;

struct Case {
  const char* name;
  // Makes what the run needs in `dir`; the script's lines after the sign-in.
  std::function<std::string(const std::filesystem::path& dir, testenv::AgentSim& sim)> prepare;
  nlohmann::json settings;
  const char* begun;  // the log's line when the work has begun
  const char* ended;  // ... and when it has ended
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class QuitWithWorkInFlight : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() { sim_ = testenv::AgentSim::start().release(); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

 protected:
  static inline testenv::AgentSim* sim_ = nullptr;
};

TEST_P(QuitWithWorkInFlight, EndsWithinASecondOfTheSignal) {
  ASSERT_TRUE(sim_) << "agentsim did not start";
  const Case& c = GetParam();
  const auto dir = testenv::freshDir(std::string("quit-work-") + c.name);
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  if (!c.settings.is_null()) std::ofstream(data / "settings.json") << c.settings.dump();
  const std::string rest = c.prepare(dir, *sim_);
  ASSERT_FALSE(HasFatalFailure());
  std::ofstream(dir / "script.txt") << std::string(kSignInAgent01) + rest + "wait 600\n";
  const std::string server = sim_->baseUrl();
  auto env = testsupport::environmentWithout({"AGENT_LOG"});
  env.push_back("AGENT_STORE_LOOKUP_URL=" + server + "/lookup");
  env.push_back("AGENT_SECURE_STORE=file");
  const auto output = dir / "output.txt";
  const pid_t app = testsupport::spawnWithOutput(
      {AGENTAPP_EXECUTABLE, "--headless", "--server", server, "--data-dir", data.string(),
       "--script", (dir / "script.txt").string(), "--quit-after", "600"},
      env, output);
  ASSERT_GT(app, 0);
  const bool begun =
      waitInRealTime([&] { return fileText(output).find(c.begun) != std::string::npos; }, 300);
  if (!begun) kill(app, SIGKILL);
  ASSERT_TRUE(begun) << fileText(output);

  const auto signalled = Clock::now();
  kill(app, SIGTERM);
  int status = 0;
  const bool ended = waitInRealTime([&] { return waitpid(app, &status, WNOHANG) == app; }, 30);
  const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
  if (!ended) {
    kill(app, SIGKILL);
    waitpid(app, &status, 0);
  }
  const std::string log = fileText(output);
  ASSERT_TRUE(ended) << "still running 30 s after the signal\n" << log;
  // The work was still at it when the process ended.
  EXPECT_EQ(log.find(c.ended), std::string::npos) << log;
  EXPECT_LT(seconds, kQuitSeconds) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("the application ends"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  // Its stores are whole.
  if (const auto cache = data / "Documents" / "mydataBase.sqlite3"; std::filesystem::exists(cache))
    EXPECT_GE(rowsOfWholeStore(cache, "oldCustomersForm"), 0);
  for (const char* file : {"defaults.json", "secure-store.json"}) {
    SCOPED_TRACE(file);
    const auto stored = nlohmann::json::parse(fileText(data / file), nullptr, false);
    EXPECT_TRUE(stored.is_object() && !stored.empty());
  }
}

std::string openPage(const std::filesystem::path& file) {
  return "open OnlinePaymentController " +
         nlohmann::json{{"payUrlString", "file://" + file.string()}}.dump() + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Work, QuitWithWorkInFlight,
    ::testing::Values(Case{"PageLayout",
                           [](const std::filesystem::path& dir, testenv::AgentSim&) {
                             std::ofstream(dir / "floats.html") << floatsPage();
                             return openPage(dir / "floats.html");
                           },
                           {{"maxPageLayoutSteps", 1e12}},
                           "web page ===== laying out",
                           "web page ===== laid out"},
                      Case{"PdfStrokes",
                           [](const std::filesystem::path& dir, testenv::AgentSim&) {
                             writeStrokesPdf(dir / "strokes.pdf");
                             return openPage(dir / "strokes.pdf");
                           },
                           nullptr, "document ===== drawing page 1", "document ===== drawn"},
                      Case{"CustomerBook",
                           [](const std::filesystem::path&, testenv::AgentSim& sim) {
                             EXPECT_TRUE(sim.setList({{"serviceCode", "5074"},
                                                      {"listKey", "customerList"},
                                                      {"pageSize", 100000},
                                                      {"totalCount", 100000},
                                                      {"rowShape", "customer"}}));
                             return std::string("open Revision_MyCustomerController\n");
                           },
                           // agentsim, under the sanitizers, takes its time to write them.
                           {{"requestTimeout", 600}, {"requestDeadline", 600}},
                           "answer 5074 ===== reading",
                           "answer 5074 ===== {"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quitbackground
