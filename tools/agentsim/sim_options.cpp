/*
 * Turns the environment and the command line into SimOptions, and writes the help text.
 * parseOptions starts from defaults, lays the environment over them, then reads the arguments from
 * left to right, so a later source replaces an earlier value while faults add up. The small
 * readers above it return false and set error on bad input, and parseOptions then gives up with no
 * value. The help text is kept by hand except for the fault kinds and service codes, which it asks
 * for when called.
 */
#include "sim_options.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "platform/foundation/settings.h"
#include "services/services.h"

namespace agentsim {

namespace {

// The first variable that is set wins, and for the first two an empty one counts as unset.
// AGENT_DATA_DIR=/tmp/a gives /tmp/a/agentsim, XDG_DATA_HOME=/tmp/x gives
// /tmp/x/agentapp/agentsim. Without HOME the path starts at the working directory.
std::filesystem::path defaultDataDir() {
  if (const char* dir = std::getenv("AGENT_DATA_DIR"); dir && *dir)
    return std::filesystem::path(dir) / "agentsim";
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "agentapp" / "agentsim";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local/share/agentapp/agentsim";
}

// Appends to the list and replaces nothing, so naming the same code twice leaves two entries, in
// the order they were given.
bool addFault(SimOptions& options, const std::string& text, std::string& error) {
  auto fault = faultFromSwitch(text);
  if (!fault) {
    error = "bad fault switch: " + text;
    return false;
  }
  options.faults.push_back(std::move(*fault));
  return true;
}

// A whole number of at least `least`; false with the reason otherwise.
// Open connections at most: each holds a thread and a file descriptor.
constexpr int64_t kMostConnections = 16384;

bool readCount(const std::string& text, int64_t least, int64_t& out, std::string& error,
               int64_t most = INT64_MAX) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would make a
  // good number look bad.
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  // An empty text needs its own test, since strtoll reads it as 0 with nothing left over. *end
  // catches trailing characters, as in "10s", and errno a number too large for the type. out keeps
  // its old value when the text is refused.
  if (text.empty() || *end || errno != 0 || n < least || n > most) {
    error = "bad number: " + text;
    return false;
  }
  out = n;
  return true;
}

// A time as seconds since 1970, or as local "yyyy-MM-ddTHH:mm[:ss]".
bool readClock(const std::string& text, std::optional<double>& out, std::string& error) {
  // Fields that the pattern does not name stay zero, so a time without seconds means second 0. The
  // -1 below lets mktime work out whether summer time holds on that local date.
  std::tm parts{};
  parts.tm_isdst = -1;
  const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M", &parts);
  // The seconds are optional: after "2024-03-10T09:30" end stands at the terminator, after
  // "2024-03-10T09:30:15" it first stands at the colon and this call reads the rest. When that
  // fails, end is null and the text is tried as a number.
  if (end && *end == ':') end = strptime(end, ":%S", &parts);
  if (end && *end == '\0') {
    out = static_cast<double>(std::mktime(&parts));
    return true;
  }
  // A plain number such as 1700000000 comes here because strptime found no dash after the year. A
  // misspelt date comes here too, and is refused because strtod stops at its first dash.
  char* numberEnd = nullptr;
  errno = 0;
  const double seconds = std::strtod(text.c_str(), &numberEnd);
  // The bounds for a number are the starts of 1971 (365 days of 86400 seconds) and of 2200, in
  // UTC. The range is written as a negated "inside" test so that "nan", which strtod accepts, is
  // refused as well: every comparison with it is false.
  if (text.empty() || *numberEnd || errno != 0 || !(seconds >= 31536000 && seconds <= 7258118400)) {
    error = "bad clock: " + text;
    return false;
  }
  out = seconds;
  return true;
}

}  // namespace

// Only puts the path together; the folder need not exist yet.
std::filesystem::path databaseFile(const std::filesystem::path& dataDir) {
  return dataDir / "agentsim.sqlite";
}

// Gives no value at the first bad setting, with the reason in error. A bad environment value stops
// it even when an argument would have replaced that value.
std::optional<SimOptions> parseOptions(int argc, const char* const* argv, std::string& error) {
  SimOptions options;
  options.dataDir = defaultDataDir();
  options.storeVersion = platform::Settings::shared().text(platform::setting::kShortVersion);
  if (const char* env = std::getenv("AGENTSIM_FAULTS"); env && *env) {
    std::stringstream list(env);
    // Empty items are skipped, so doubled or trailing commas do no harm:
    // "5001=stall:5,,5065=code:500," gives two faults. A fault whose own text holds a comma can be
    // given only with --fault, which takes its value whole.
    for (std::string item; std::getline(list, item, ',');) {
      if (!item.empty() && !addFault(options, item, error)) return std::nullopt;
    }
  }
  // Exactly "1" turns the controls on; any other text is ignored without an error. No argument
  // turns them off again.
  if (const char* env = std::getenv("AGENTSIM_CONTROL"); env && std::string(env) == "1")
    options.controls = true;
  if (const char* env = std::getenv("AGENTSIM_CLOCK"); env && *env)
    if (!readClock(env, options.clock, error)) return std::nullopt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes both "--port 80" and "--port=80". The first form moves i on, so the loop does not read
    // the value as an argument of its own, and whatever follows is taken, even if it starts with
    // dashes. A name in last place without a value gives nothing and ends as an unknown argument.
    // "--port=" gives an empty text, which is a value and not a missing one. The "=" in the prefix
    // test keeps a longer name from matching a shorter one.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (arg == name && i + 1 < argc) return std::string(argv[++i]);
      if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
      return std::nullopt;
    };
    // Reading goes on after this, so a bad argument further along still fails the whole parse.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--control") {
      options.controls = true;
    } else if (arg == "--exit-with-parent") {
      options.exitWithParent = true;
    } else if (auto port = value("--port")) {
      char* end = nullptr;
      const long n = std::strtol(port->c_str(), &end, 10);
      // errno is not needed here: strtol returns the nearest limit of long on overflow, and that
      // lies outside 0 to 65535. Port 0 is let through because it asks for a free port.
      if (port->empty() || *end || n < 0 || n > 65535) {
        error = "bad port: " + *port;
        return std::nullopt;
      }
      options.port = static_cast<int>(n);
    } else if (auto dir = value("--data-dir")) {
      // Used as given: unlike AGENT_DATA_DIR, no "agentsim" folder is added below it.
      options.dataDir = *dir;
    } else if (auto version = value("--store-version")) {
      // An empty version is kept, since it has a meaning of its own: the store lookup then reports
      // none.
      options.storeVersion = *version;
    } else if (auto seconds = value("--unused-token-seconds")) {
      // The three token times may be 0, while the request deadline and the number of connections
      // start at 1.
      if (!readCount(*seconds, 0, options.unusedTokenSeconds, error)) return std::nullopt;
    } else if (auto idle = value("--token-idle-seconds")) {
      if (!readCount(*idle, 0, options.tokenIdleSeconds, error)) return std::nullopt;
    } else if (auto lifetime = value("--token-lifetime-seconds")) {
      if (!readCount(*lifetime, 0, options.tokenLifetimeSeconds, error)) return std::nullopt;
    } else if (auto deadline = value("--request-deadline-seconds")) {
      if (!readCount(*deadline, 1, options.requestDeadlineSeconds, error)) return std::nullopt;
    } else if (auto most = value("--max-connections")) {
      // The one count with an upper bound of its own: 16384 is taken, 16385 is refused as a bad
      // number.
      if (!readCount(*most, 1, options.maxConnections, error, kMostConnections))
        return std::nullopt;
    } else if (auto clock = value("--clock")) {
      // Replaces a time from AGENTSIM_CLOCK, and of several --clock arguments the last one counts.
      if (!readClock(*clock, options.clock, error)) return std::nullopt;
    } else if (auto fault = value("--fault")) {
      // Joins the faults from AGENTSIM_FAULTS, which were read earlier and so come first in the
      // list.
      if (!addFault(options, *fault, error)) return std::nullopt;
    } else {
      error = "unknown argument: " + arg;
      return std::nullopt;
    }
  }
  return options;
}

std::string helpText() {
  std::ostringstream out;
  // The neighbouring literals join into one string, so each printed line needs its own \n; a few
  // lines are split over two literals. Defaults and limits such as 18600, 7200 and 16384 are plain
  // text here: whoever changes one in the code has to change it here too.
  out << "agentsim: the local stand-in for the agent server.\n"
         "\n"
         "Usage: agentsim [--port N] [--data-dir DIR] [--store-version V]\n"
         "                [--unused-token-seconds S] [--token-idle-seconds S]\n"
         "                [--token-lifetime-seconds S] [--control]\n"
         "                [--request-deadline-seconds S] [--max-connections N]\n"
         "                [--clock SECONDS|yyyy-MM-ddTHH:mm[:ss]]\n"
         "                [--fault CODE=KIND[:ARG]]... [--exit-with-parent]\n"
         "\n"
         "  --port N          port on 127.0.0.1 (default 18600; 0 picks a free one). The first\n"
         "                    line printed is \"listening on 127.0.0.1:PORT\".\n"
         "  --data-dir DIR    folder of the demo database DIR/agentsim.sqlite, created and seeded\n"
         "                    on first start (default $AGENT_DATA_DIR/agentsim, else\n"
         "                    ~/.local/share/agentapp/agentsim). Issued app tokens and session\n"
         "                    keys are kept there, so they survive a restart.\n"
         "  --store-version V the version the store lookup reports (default: the\n"
         "                    application's own, so no upgrade tip; \"\" reports none).\n"
         "  --unused-token-seconds S  an app token that no request has used is dropped S\n"
         "                    seconds after it was issued (default 3600).\n"
         "  --token-idle-seconds S  an app token unused for S seconds expires, and with it the\n"
         "                    agent's session (default 7200).\n"
         "  --token-lifetime-seconds S  an app token expires S seconds after it was issued,\n"
         "                    however often it is used (default 28800, 8 hours).\n"
         "  --control         the control endpoints under /_sim/ answer (also\n"
         "                    AGENTSIM_CONTROL=1 in the environment); without it every\n"
         "                    /_sim/ address is 404.\n"
         "  --request-deadline-seconds S  a request's head and body must arrive within S\n"
         "                    seconds, or the connection is closed (default 10).\n"
         "  --max-connections N  connections open at once, from any address (default\n"
         "                    1024, at most 16384); when all are, a new one closes the\n"
         "                    slowest connection waiting on its client, the longest idle\n"
         "                    first.\n"
         "  --clock T         the server's clock stands at T (seconds since 1970, or local\n"
         "                    yyyy-MM-ddTHH:mm[:ss]) from the start, and the demo world is\n"
         "                    dated from it; it moves only by /_sim/clock (also\n"
         "                    AGENTSIM_CLOCK=T in the environment).\n"
         "  --fault CODE=KIND switches a fault on from the start (repeatable); also\n"
         "                    AGENTSIM_FAULTS=CODE=KIND,CODE=KIND in the environment.\n"
         "  --exit-with-parent  ends, as on SIGTERM, once its standard input closes: a\n"
         "                    starter that gives it a pipe and keeps the other end to itself\n"
         "                    ends it by ending, even killed.\n"
         "\n"
         "Endpoints: POST /vek/main?digest=HEX (the enciphered envelope),\n"
         "  GET /vek/servlet/getPictureServlet?pictureId=ID (a drawn head portrait for an\n"
         "      ID under 1000, else a drawn scene, 120 pixels square; a head picture\n"
         "      uploaded with \"5024\" as it came); a head picture only with the header\n"
         "      appToken: a token an agent signed in with (else 403),\n"
         "  GET /vek/servlet/getSmspPictureServlet?pictureId=ID&pictureType=big|small (a\n"
         "      drawn scene, 320 or 80 pixels square),\n"
         "  GET /vek/servlet/getAttachment?userId=..&userToken=..&attachmentId=ID&... (Range: "
         "206):\n"
         "      the file DIR/attachments/ID (attachments and problem-case documents alike; the\n"
         "      demo ones are written there on first start: 1001-1003, document 2001), else the\n"
         "      demo table's bytes, else 404 (also when no regular file stands there). A\n"
         "      range starting at or past the end is 416 with \"bytes */SIZE\". A case\n"
         "      document (and document 2001, agent01's) only to its own agent, named by\n"
         "      userId and proven by the password as userToken (else 403); that password,\n"
         "      the commission pages' encryptpwd and every other password checked count\n"
         "      toward the sign-in's bound of wrong tries.\n"
         "  POST /lookup (form \"id\"): the store's version lookup.\n"
         "  POST /_sim/clock {\"advance\": S}: moves the server's clock on by S seconds\n"
         "      (tokens and SMS codes age by it); {\"at\": S} sets it to S seconds since\n"
         "      1970, where it then stands (the demo world keeps the dates it was made with).\n"
         "\n"
         "Faults, per service code (CODE \"*\" for every code):\n"
      << faultKindsHelp(/*attachment=*/false)
      << "  Example: agentsim --port 0 --fault 5001=stall:5 --fault 5065=code:500\n"
         "\n"
         "Faults of the attachment servlet, under the code getAttachment (\"*\" does not reach\n"
         "it):\n"
      << faultKindsHelp(/*attachment=*/true)
      << "  Example: agentsim --fault getAttachment=slow:10\n"
         "The news picture servlet takes stall[:SECONDS] under the code getNewsPictureServlet.\n"
         "The picture servlet (code getPictureServlet) and the commission detail pages (code\n"
         "commissionDetail) take stall[:SECONDS].\n"
         "\n"
         "Control while running (same port; only with --control or AGENTSIM_CONTROL=1):\n"
         "  POST   /_sim/fault     {\"serviceCode\":\"5001\",\"fault\":\"stall\",\"seconds\":5,\n"
         "                         \"message\":\"..\",\"code\":500,\"times\":1}  "
         "(\"fault\":\"none\" clears;\n"
         "                         \"times\": how many answers it spoils, 0 = until cleared)\n"
         "  DELETE /_sim/fault     clears every fault;  GET /_sim/faults lists them\n"
         "  GET    /_sim/requests  the requests received (decoded bodies, secrets masked; servlet\n"
         "                         calls as {\"servlet\",\"query\",\"range\"});\n"
         "  POST   /_sim/store     {\"version\":\"2.0.0\"}: what the store lookup reports\n"
         "                         (\"\" reports no version).\n"
         "  POST   /_sim/list      {\"serviceCode\":\"9001\",\"pageSize\":10,\"totalCount\":23,\n"
         "                         \"listKey\":\"list\",\"rows\":[..]}: the code answers pages of\n"
         "                         that list by \"pageNo\" (rows made up unless given,\n"
         "                         \"rowShape\":\"customer\" makes customers;\n"
         "                         \"list\":\"none\" clears); DELETE /_sim/list clears all;\n"
         "                         GET /_sim/lists tells them.\n"
         "  GET    /_sim/sms       the SMS codes sent "
         "{\"mobile\",\"code\",\"policyId\",\"time\"} (a holder the\n"
         "                         demo data knows gets hers at the mobile on file; the log\n"
         "                         never shows a code). In an hour at most 5 codes never\n"
         "                         typed in go out per application, and per agent for a\n"
         "                         holder and a mobile; 10 to one mobile from agents the\n"
         "                         holder has not confirmed, together; 5 wrong codes lock\n"
         "                         the application until the hour is over;\n"
         "  POST   /_sim/sms       {\"ignore\":true}: \"5085\" answers carry the code instead,\n"
         "                         to an agent the holder has confirmed or for a holder the\n"
         "                         demo data does not know.\n"
         "  POST   /_sim/bank      {\"bankAccount\":\"..\",\"balance\":100}: an account's "
         "balance.\n"
         "  DELETE /_sim/requests  forgets them. Every request is also logged to standard error\n"
         "                         (AGENT_LOG=0 silences it).\n"
         "\n"
         "Limits: a request body of at most 4 MB with its Content-Length, not compressed by\n"
         "  HTTP (411, 413, 415), whose \"param\" inflates to at most 4 MB and nests at most\n"
         "  128 levels (400); at most 4 byte ranges once merged (else 416); 5 s without a\n"
         "  byte read or written closes a connection; the kept requests stay within 16 MB;\n"
         "  connection threads beyond 8 end after 30 s without a connection.\n"
         "\n"
         "Demo agents: agent01 / 123456 (agentId 1024), agent02 / 654321 (agentId 4300000000123),\n"
         "agent03 / 111111 (no module list), agent04 / 222222 (an empty module list).\n"
         "\n"
         "Service codes:\n";
  // The codes come from serviceTable(), so a new entry shows up in the help without an edit here.
  for (const auto& entry : serviceTable()) out << "  " << entry.code << "  " << entry.what << "\n";
  return out.str();
}

}  // namespace agentsim
