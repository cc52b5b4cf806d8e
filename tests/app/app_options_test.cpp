// agentapp's command line and the script language's parsing.
#include "app/app_options.h"

#include <gtest/gtest.h>

#include "app/script_runner.h"

namespace {

// The caller's list leaves out the program name, so it is put in front here as argv[0]; an empty
// list still gives an argc of 1. The vector is taken by value, so the insertion leaves the
// caller's copy alone.
std::optional<AppOptions> parse(std::vector<const char*> args, std::string& error) {
  args.insert(args.begin(), "agentapp");
  return parseAppOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppOptions, ReadsEveryOptionInBothForms) {
  std::string error;
  // --data-dir and --snapshot carry their value after an equals sign, the other values follow as
  // an argument of their own, and --headless takes none.
  auto options =
      parse({"--server", "http://127.0.0.1:9000", "--data-dir=/tmp/d", "--headless", "--script",
             "demo.txt", "--snapshot-dir", "shots", "--quit-after", "2.5", "--snapshot=start.png"},
            error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->server, "http://127.0.0.1:9000");
  EXPECT_EQ(options->dataDir, std::filesystem::path("/tmp/d"));
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->script, std::filesystem::path("demo.txt"));
  EXPECT_EQ(options->snapshotDir, std::filesystem::path("shots"));
  EXPECT_EQ(options->quitAfter, 2.5);
  EXPECT_EQ(options->snapshot, std::filesystem::path("start.png"));
}

TEST(AppOptions, RefusesWhatItDoesNotKnow) {
  // In turn: an unknown name, a value missing at the end, a value that is no number, and a number
  // below zero.
  const std::vector<std::vector<const char*>> bad = {
      {"--frobnicate"}, {"--server"}, {"--quit-after", "soon"}, {"--quit-after", "-1"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parse(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  auto none = parse({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->headless);
  EXPECT_FALSE(none->quitAfter);
}

TEST(ScriptParsing, ReadsVerbsAndArgumentsAndSkipsComments) {
  std::string error;
  auto commands = parseScript(
      "# sign in\n"
      "\n"
      "type usernameObj agent01\n"
      "  tap \"登录\"  \n"
      "wait 1.5\r\n"
      "expect 苇澜人寿\n"
      "return\n"
      "quit\n",
      error);
  ASSERT_TRUE(commands) << error;
  // The text has eight lines; the comment and the blank one yield no command, which leaves six.
  ASSERT_EQ(commands->size(), 6u);
  EXPECT_EQ((*commands)[0].verb, "type");
  EXPECT_EQ((*commands)[0].argument, "usernameObj agent01");
  EXPECT_EQ((*commands)[0].line, 3);
  EXPECT_EQ((*commands)[1].argument, "登录");
  EXPECT_EQ((*commands)[2].argument, "1.5");
  EXPECT_EQ((*commands)[4].verb, "return");
}

TEST(ScriptParsing, NamesTheLineOfAMistake) {
  std::string error;
  // One bad line fails the whole parse, even though "wait 1" before it is good.
  EXPECT_FALSE(parseScript("wait 1\njump 3\n", error));
  EXPECT_NE(error.find("line 2"), std::string::npos);
  EXPECT_NE(error.find("jump"), std::string::npos);
  EXPECT_FALSE(parseScript("tap\n", error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
}

}  // namespace
