/*
 * Lets a test put a scripted list in place of a service's answer and pages through it. The control
 * endpoints turn a JSON request into a ScriptedList, which PagedLists keeps under its service
 * code; find hands it out, and writeListAnswer writes the page asked for. Rows come from the
 * script or are generated from their number, so a long list needs no storage. The lists are shared
 * and const: scripting a code again replaces the pointer and leaves a list already handed out
 * unchanged.
 */
#include "paged_lists.h"

#include <httplib.h>

#include <algorithm>

#include "demo_world.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

// Digits of n, made up but always the same for the same n.
std::string madeUpDigits(uint64_t n, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // A linear congruential step modulo 2^64, where the unsigned wraparound is wanted. The digit
    // is taken from the upper bits, because the low bits of such a sequence repeat after short
    // periods.
    n = n * 6364136223846793005ULL + 1442695040888963407ULL;
    out += static_cast<char>('0' + (n >> 33) % 10);
  }
  return out;
}

// Works out the fields from the row number alone, apart from the age, which also depends on
// today's date. A row therefore stays the same customer whichever page size or request reaches it.
nlohmann::json generatedCustomer(int64_t rowNo) {
  static const char* surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周",
                                   "徐", "孙", "马", "朱", "胡", "郭", "何", "高", "单", "曾"};
  static const char* given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军"};
  const auto n = static_cast<uint64_t>(rowNo);
  const uint64_t mix = n * 2654435761ULL;
  // Years run from 1950 to 1999, months from 01 to 09 and days from 10 to 27, so each part has a
  // fixed width, the date exists in every month and the identity number has 18 characters. Row 1
  // has the mix 2654435761, which gives 1961-08-13.
  const std::string year = "19" + std::to_string(50 + mix % 50);
  const std::string month = "0" + std::to_string(1 + (mix >> 8) % 9);
  const std::string day = std::to_string(10 + (mix >> 16) % 18);
  // The added 7 and 13 start the mobile and telephone digits from other seeds than the last four
  // of the identity number.
  return {{"customerId", 1000000 + rowNo},
          {"realName", std::string(surnames[mix % std::size(surnames)]) +
                           given[(mix >> 5) % std::size(given)] +
                           given[(mix >> 11) % std::size(given)]},
          {"gender", mix % 2 ? "M" : "F"},
          {"certiType", "1"},
          {"certiCode", "110105" + year + month + day + madeUpDigits(n, 4)},
          {"birthday", year + "-" + month + "-" + day},
          {"age", std::to_string(ageToday(year + "-" + month + "-" + day))},
          {"userName", "13" + madeUpDigits(n + 7, 9)},
          {"contectTel", "010-" + madeUpDigits(n + 13, 8)},
          {"email", "c" + std::to_string(rowNo) + "@mail.example.com"},
          {"address", "北京市朝阳区建国路" + std::to_string(1 + mix % 300) + "号"},
          {"job", "职员"},
          {"companyName", "某某有限公司"},
          {"dividendFee", std::to_string(mix % 1000) + ".00"},
          {"survivalFee", "0.00"},
          {"transSurvFee", "0.00"},
          {"classify", "A"}};
}

nlohmann::json generatedRow(const ScriptedList& list, int64_t rowNo) {
  // Any other shape, an empty one included, gets the plain numbered row.
  if (list.rowShape == "customer") return generatedCustomer(rowNo);
  return {{"rowNo", rowNo}, {"title", "第" + std::to_string(rowNo) + "条"}};
}

}  // namespace

std::optional<ScriptedList> scriptedListFromJson(const nlohmann::json& request) {
  if (!request.is_object()) return std::nullopt;
  ScriptedList list;
  if (request.contains("pageSize")) list.pageSize = service::integerValue(request["pageSize"]);
  if (request.contains("rows")) {
    if (!request["rows"].is_array()) return std::nullopt;
    list.rows = request["rows"];
    list.totalCount = static_cast<int64_t>(request["rows"].size());
  }
  // Read after the rows so that a given total wins over their number: 3 rows with a totalCount of
  // 50 report 50.
  if (request.contains("totalCount"))
    list.totalCount = service::integerValue(request["totalCount"]);
  if (request.contains("listKey")) list.listKey = service::textValue(request["listKey"]);
  if (request.contains("rowShape")) list.rowShape = service::textValue(request["rowShape"]);
  // writeListAnswer divides by the page size and relies on this check to keep it from being zero.
  if (list.pageSize < 1 || list.totalCount < 0 || list.listKey.empty()) return std::nullopt;
  return list;
}

void PagedLists::set(const std::string& serviceCode, ScriptedList list) {
  // The list is moved into its shared pointer before the lock is taken, which keeps the allocation
  // out of the locked part.
  auto shared = std::make_shared<const ScriptedList>(std::move(list));
  std::lock_guard lock(mutex_);
  lists_[serviceCode] = std::move(shared);
}

void PagedLists::clear(const std::string& serviceCode) {
  std::lock_guard lock(mutex_);
  lists_.erase(serviceCode);
}

void PagedLists::clearAll() {
  std::lock_guard lock(mutex_);
  lists_.clear();
}

std::shared_ptr<const ScriptedList> PagedLists::find(const std::string& serviceCode) const {
  std::lock_guard lock(mutex_);
  auto it = lists_.find(serviceCode);
  // The pointer is copied while the lock is held, so the caller's share keeps the list alive even
  // if it is cleared right afterwards.
  return it == lists_.end() ? nullptr : it->second;
}

void writeListAnswer(const ScriptedList& list, const nlohmann::json& body,
                     const std::function<void(std::string_view)>& write) {
  // Some lists spell the member "pageNO".
  const auto& asked = body.is_object() && !body.contains("pageNo")
                          ? service::member(body, "pageNO")
                          : service::member(body, "pageNo");
  const int64_t pageNo = std::max<int64_t>(1, service::integerValue(asked));
  // Given rows set the limit here, not the reported total: with 3 rows and a total of 50, page 2
  // of size 10 is empty.
  const int64_t available = list.rows ? static_cast<int64_t>(list.rows->size()) : list.totalCount;
  int64_t first = 0, end = 0;
  // Pages far beyond the end are empty (and never overflow).
  if (pageNo <= available / list.pageSize + 1) {
    // With 23 rows in pages of 10, page 3 runs from 20 to 23 and page 4 fails the test above. With
    // 20 rows page 3 passes it, but first and end are both 20, so it is empty too.
    first = (pageNo - 1) * list.pageSize;
    end = std::min(available, first + list.pageSize);
  }
  // The members in the order of their names, as the JSON text of the
  // whole object has them, the rows written in their place.
  const nlohmann::json head = accepted({{"pageNo", pageNo},
                                        {"pageSize", list.pageSize},
                                        {"totalCount", list.totalCount},
                                        {list.listKey, nullptr}});
  write("{");
  bool firstMember = true;
  for (const auto& [name, value] : head.items()) {
    if (!firstMember) write(",");
    firstMember = false;
    write(service::compactJson(name));
    write(":");
    // The list key stands in head with null only to hold its place among the sorted names; its
    // rows are written below instead.
    if (name != list.listKey) {
      write(service::compactJson(value));
      continue;
    }
    write("[");
    // The index counts from 0, but generated rows are numbered from 1, hence the i + 1.
    for (int64_t i = first; i < end; ++i) {
      if (i > first) write(",");
      write(service::compactJson(list.rows ? (*list.rows)[static_cast<size_t>(i)]
                                           : generatedRow(list, i + 1)));
    }
    write("]");
  }
  write("}");
}

nlohmann::json PagedLists::describe() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [code, list] : lists_)
    out[code] = {{"pageSize", list->pageSize},
                 {"totalCount", list->totalCount},
                 {"listKey", list->listKey},
                 {"scriptedRows", list->rows.has_value()}};
  return out;
}

void addListControl(httplib::Server& server, PagedLists& lists) {
  // The handlers keep a reference to lists, so it must outlive the server.
  server.Post("/_sim/list", [&lists](const httplib::Request& req, httplib::Response& res) {
    auto request = service::parseJson(req.body).value_or(nlohmann::json());
    const std::string code = service::textValue(service::member(request, "serviceCode"));
    if (code.empty()) {
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"serviceCode missing\"}", kJson);
      return;
    }
    // This must be tested before the request is read as a list: with the defaults for size, total
    // and key, {"serviceCode": "9001", "list": "none"} would pass as a valid empty list and be
    // scripted instead of cleared.
    if (service::textValue(service::member(request, "list")) == "none") {
      lists.clear(code);
    } else if (auto list = scriptedListFromJson(request)) {
      lists.set(code, std::move(*list));
    } else {
      // A refused list leaves whatever was scripted for the code before in place.
      res.status = 400;
      res.set_content("{\"ok\":false,\"error\":\"bad list\"}", kJson);
      return;
    }
    res.set_content("{\"ok\":true}", kJson);
  });
  server.Delete("/_sim/list", [&lists](const httplib::Request&, httplib::Response& res) {
    lists.clearAll();
    res.set_content("{\"ok\":true}", kJson);
  });
  server.Get("/_sim/lists", [&lists](const httplib::Request&, httplib::Response& res) {
    res.set_content(service::compactJson(lists.describe()), kJson);
  });
}

}  // namespace agentsim
