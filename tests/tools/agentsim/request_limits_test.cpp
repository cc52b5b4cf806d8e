// What one request may ask of the server before its body is read: the ranges
// of a Range header merged and bounded, and the bodies refused by their
// headers (too large, compressed, of unknown length), each with its status.
#include "request_limits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace agentsim {
// Named, not anonymous: a unity batch compiles this file with its neighbours.
namespace request_limits_test {

// Merged as the library serves them: sorted, overlapping and adjacent parts
// joined, an open end covering the rest, the longest suffix kept apart; more
// than four parts left is no answer.
TEST(RequestLimits, RangesAreMergedAndBounded) {
  struct Case {
    const char* name;
    httplib::Ranges asked;
    std::optional<httplib::Ranges> merged;
  };
  const Case cases[] = {
      {"one part", {{0, 9}}, httplib::Ranges{{0, 9}}},
      {"a part from byte 0 is no suffix", {{0, 0}}, httplib::Ranges{{0, 0}}},
      {"out of order, adjacent", {{10, 19}, {0, 9}}, httplib::Ranges{{0, 19}}},
      {"a byte apart", {{0, 9}, {11, 19}}, httplib::Ranges{{0, 9}, {11, 19}}},
      {"overlapping, the longer end kept", {{0, 20}, {5, 9}}, httplib::Ranges{{0, 20}}},
      {"a one-byte part joined by the next", {{0, 0}, {1, 5}}, httplib::Ranges{{0, 5}}},
      {"the same byte twice", {{0, 0}, {0, 0}}, httplib::Ranges{{0, 0}}},
      {"an open end covers the rest", {{0, -1}, {5, 9}}, httplib::Ranges{{0, -1}}},
      {"a part joined by an open end", {{0, 9}, {5, -1}}, httplib::Ranges{{0, -1}}},
      {"the longest suffix", {{-1, 5}, {-1, 10}, {0, 3}}, httplib::Ranges{{0, 3}, {-1, 10}}},
      {"a suffix of no bytes stays for the library", {{-1, 0}}, httplib::Ranges{{-1, 0}}},
      {"four parts",
       {{0, 1}, {3, 4}, {6, 7}, {9, 10}},
       httplib::Ranges{{0, 1}, {3, 4}, {6, 7}, {9, 10}}},
      {"five parts", {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {12, 13}}, std::nullopt},
      {"four parts and a suffix", {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {-1, 5}}, std::nullopt},
      {"five parts merged into one",
       {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}},
       httplib::Ranges{{0, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mergedRanges(c.asked), c.merged);
  }
}

// A request's headers decide before its body is read: a refusal has its
// status and reason and closes the connection; what is let through is left
// to the handlers, its ranges merged.
TEST(RequestLimits, BodiesAreRefusedByTheirHeaders) {
  struct Case {
    const char* name;
    const char* method;
    httplib::Headers headers;
    httplib::Ranges ranges;
    int status;  // 0: let through
    const char* reason;
  };
  const std::string most = std::to_string(kMaxBodyBytes);
  const std::string over = std::to_string(kMaxBodyBytes + 1);
  const Case cases[] = {
      {"a GET", "GET", {}, {}, 0, ""},
      {"a POST with its length", "POST", {{"Content-Length", "10"}}, {}, 0, ""},
      {"the largest body", "POST", {{"Content-Length", most}}, {}, 0, ""},
      {"a body too large", "POST", {{"Content-Length", over}}, {}, 413, "body too large"},
      {"a PUT too large", "PUT", {{"Content-Length", over}}, {}, 413, "body too large"},
      {"a POST without a length", "POST", {}, {}, 411, "a body needs its Content-Length"},
      {"a PUT without a length", "PUT", {}, {}, 411, "a body needs its Content-Length"},
      {"a chunked POST",
       "POST",
       {{"Content-Length", "10"}, {"Transfer-Encoding", "chunked"}},
       {},
       411,
       "a body needs its Content-Length"},
      {"a compressed body",
       "POST",
       {{"Content-Length", "10"}, {"Content-Encoding", "gzip"}},
       {},
       415,
       "compressed bodies refused"},
      {"a Range of four parts", "GET", {}, {{0, 1}, {3, 4}, {6, 7}, {9, 10}}, 0, ""},
      {"a Range of five parts",
       "GET",
       {},
       {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {12, 13}},
       416,
       "too many ranges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Request req;
    req.method = c.method;
    req.headers = c.headers;
    req.ranges = c.ranges;
    httplib::Response res;
    const auto handled = screenRequest(req, res);
    if (c.status == 0) {
      EXPECT_EQ(handled, httplib::Server::HandlerResponse::Unhandled);
      continue;
    }
    EXPECT_EQ(handled, httplib::Server::HandlerResponse::Handled);
    EXPECT_EQ(res.status, c.status);
    EXPECT_EQ(res.body, c.reason);
    EXPECT_EQ(res.get_header_value("Connection"), "close");
  }
  // The parts served are the merged ones.
  httplib::Request req;
  req.method = "GET";
  req.ranges = {{10, 19}, {0, 9}};
  httplib::Response res;
  screenRequest(req, res);
  EXPECT_EQ(req.ranges, (httplib::Ranges{{0, 19}}));
}

}  // namespace request_limits_test
}  // namespace agentsim
