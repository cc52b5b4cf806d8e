// Quitting while work that cannot stop runs in the background: a PDF page
// of thirty million strokes being drawn (a page of a few kilobytes, its
// strokes drawn through forms nested three deep), which no drawing library
// call can cut short. The built agentapp (in a process of its own, headless,
// against agentsim) is signalled once its log shows the page's drawing has
// begun. The end does not wait for the drawing: the process lets its thread
// go and ends (its log says so, and never that the drawing ended), with
// status 0 and its stores whole. The other work that can stop is counted
// where it runs (page layouts, the customer book's reading, store writes:
// tests/platform and tests/customers).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sign_in_scripts.h"
#include "support/child_process.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"
#include "whole_store.h"

namespace quitbackground {
namespace {

using testsupport::fileText;
using testsupport::waitInRealTime;

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A one-page PDF whose page strokes 30 million lines corner to corner: the
// page calls form 3 thirty times, which calls form 2 a hundred times, which
// calls form 1 a hundred times, which strokes a hundred lines.
void writeStrokesPdf(const std::filesystem::path& file) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  auto stream = [](const std::string& dictionary, const std::string& content) {
    return "<< " + dictionary + " /Length " + std::to_string(content.size()) + " >>\nstream\n" +
           content + "\nendstream";
  };
  const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 595 842]";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object(
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /XObject << /F3 7 0 R >> >> >>");
  object(stream("", "0.2 w\n" + repeated("/F3 Do\n", 30)));
  object(stream(form, repeated("0 0 m 595 842 l S\n595 0 m 0 842 l S\n", 50)));
  object(stream(form + " /Resources << /XObject << /F1 5 0 R >> >>", repeated("/F1 Do\n", 100)));
  object(stream(form + " /Resources << /XObject << /F2 6 0 R >> >>", repeated("/F2 Do\n", 100)));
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

class QuitWithWorkInFlight : public ::testing::Test {
 public:
  static void SetUpTestSuite() { sim_ = testenv::AgentSim::start().release(); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

 protected:
  static inline testenv::AgentSim* sim_ = nullptr;
};

// A page whose drawing has no end is drawn by a program of its own, which
// the end of the application stops at its next check: the application ends
// at once, and the page is never drawn.
TEST_F(QuitWithWorkInFlight, ADrawingWithoutEndStopsWithTheApplication) {
  ASSERT_TRUE(sim_) << "agentsim did not start";
  const auto dir = testenv::freshDir("quit-work-pdf");
  const auto data = dir / "data";
  std::filesystem::create_directories(data);
  writeStrokesPdf(dir / "strokes.pdf");
  std::ofstream(dir / "script.txt")
      << std::string(kSignInAgent01) + "open OnlinePaymentController " +
             nlohmann::json{{"payUrlString", "file://" + (dir / "strokes.pdf").string()}}.dump() +
             "\nwait 600\n";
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
  const bool begun = waitInRealTime(
      [&] { return fileText(output).find("document ===== drawing page 1") != std::string::npos; },
      120);
  if (!begun) kill(app, SIGKILL);
  ASSERT_TRUE(begun) << fileText(output);

  kill(app, SIGTERM);
  int status = 0;
  // A process that waited for the drawing would take minutes.
  const bool ended = waitInRealTime([&] { return waitpid(app, &status, WNOHANG) == app; }, 60);
  if (!ended) {
    kill(app, SIGKILL);
    waitpid(app, &status, 0);
  }
  const std::string log = fileText(output);
  ASSERT_TRUE(ended) << "still running 60 s after the signal\n" << log;
  // The drawing was stopped, not waited for.
  EXPECT_NE(log.find("document ===== the drawing of page 1 was stopped"), std::string::npos) << log;
  EXPECT_EQ(log.find("document ===== drawn"), std::string::npos) << log;
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << log;
  EXPECT_EQ(WEXITSTATUS(status), 0) << log;
  EXPECT_NE(log.find("the application ends"), std::string::npos) << log;
  EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos) << log;
  // Its stores are whole.
  if (const auto cache = data / "Documents" / "mydataBase.sqlite3";
      std::filesystem::exists(cache)) {
    EXPECT_GE(rowsOfWholeStore(cache, "oldCustomersForm"), 0);
  }
  for (const char* file : {"defaults.json", "secure-store.json"}) {
    SCOPED_TRACE(file);
    const auto stored = nlohmann::json::parse(fileText(data / file), nullptr, false);
    EXPECT_TRUE(stored.is_object() && !stored.empty());
  }
}

}  // namespace
}  // namespace quitbackground
