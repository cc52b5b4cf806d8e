#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace agentsim {

// A list that a test scripts for a service code: the answers page through
// it by the request body's "pageNo" ("pageNO" when the body has no "pageNo";
// 1 when missing or below 1).
struct ScriptedList {
  int64_t pageSize = 10;
  // The total the answers report; without explicit rows also how many rows
  // there are.
  int64_t totalCount = 0;
  // The answer member that carries the page's rows.
  std::string listKey = "list";
  // The rows; when not given, row n (from 1) is {"rowNo": n, "title": "第n条"},
  // or with rowShape "customer" a customer of the book's lists as the
  // server writes them (about 370 bytes of text: name, identity number,
  // mobile, address ...; the same customer for the same n).
  std::optional<nlohmann::json> rows;
  std::string rowShape;
};

// {"pageSize": 10, "totalCount": 23, "listKey": "list", "rows": [...],
// "rowShape": "customer"}; no
// value for a page size below 1, a negative total or rows that are not an
// array. With rows and no total, the total is their number.
std::optional<ScriptedList> scriptedListFromJson(const nlohmann::json& request);

// The answer to a request of a scripted list: code 200 with "pageNo",
// "pageSize", "totalCount" and the page's rows under the list key (an empty
// array beyond the end), as its compact JSON text (service::compactJson)
// written in pieces of whole UTF-8, a row at a time: a page of any length
// is never whole in memory.
void writeListAnswer(const ScriptedList& list, const nlohmann::json& body,
                     const std::function<void(std::string_view)>& write);

// The scripted lists by service code. A scripted code answers before the
// service table does, so a test can also stand in for a code the table
// has. Thread-safe.
class PagedLists {
 public:
  void set(const std::string& serviceCode, ScriptedList list);
  void clear(const std::string& serviceCode);
  void clearAll();
  // The list scripted for the code, if any: it stays whole while held,
  // whatever is scripted meanwhile.
  std::shared_ptr<const ScriptedList> find(const std::string& serviceCode) const;
  nlohmann::json describe() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const ScriptedList>> lists_;
};

// POST /_sim/list {"serviceCode": "9001", "pageSize": 10, "totalCount": 23,
// ...} scripts a list ("list": "none" clears that code's); DELETE /_sim/list
// clears them all; GET /_sim/lists tells what is scripted.
void addListControl(httplib::Server& server, PagedLists& lists);

}  // namespace agentsim
