#include "customers/customer_book_list.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "customers/sort_group.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/session/shared_instance.h"

namespace {

std::atomic<uint64_t> gBuiltOnMainThread{0};
std::atomic<uint64_t> gGroupedOnMainThread{0};

void countOnMainThread(std::atomic<uint64_t>& count, size_t records) {
  if (platform::RunLoop::main().isMainThread()) count += records;
}

std::optional<std::string> customerText(const nlohmann::json& customer, const char* key) {
  const auto& value = service::member(customer, key);
  if (value.is_null()) return std::nullopt;
  return service::textValue(value);
}

}  // namespace

std::vector<std::string> customerBookLetters() {
  std::vector<std::string> letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters.emplace_back(1, c);
  return letters;
}

CustomerRecords customerRecordsOf(const nlohmann::json& customers) {
  CustomerRecords records;
  if (!customers.is_array()) return records;
  records.reserve(customers.size());
  countOnMainThread(gBuiltOnMainThread, customers.size());
  for (const auto& c : customers) {
    auto record = Old_Prospective_CuModel::model();
    record->age = customerText(c, "age");
    record->birthday = customerText(c, "birthday");
    record->certiCode = customerText(c, "certiCode");
    record->certiType = customerText(c, "certiType");
    record->customerId = service::integerValue(service::member(c, "customerId"));
    record->gender = customerText(c, "gender");
    record->name = customerText(c, "realName");
    record->contectTel = customerText(c, "contectTel");
    record->email = customerText(c, "email");
    record->address = customerText(c, "address");
    record->job = customerText(c, "job");
    record->company = customerText(c, "companyName");
    record->dividendFee = customerText(c, "dividendFee");
    record->survivalFee = customerText(c, "survivalFee");
    record->transSurvFee = customerText(c, "transSurvFee");
    record->phone = customerText(c, "userName");
    record->classify = customerText(c, "classify");
    records.push_back(std::move(record));
  }
  return records;
}

CustomerBookWork customerBookWorkOnMainThread() {
  return {gBuiltOnMainThread.load(), gGroupedOnMainThread.load()};
}

GroupedCustomers groupCustomers(CustomerRecords records) {
  countOnMainThread(gGroupedOnMainThread, records.size());
  auto letters = customerBookLetters();
  letters.emplace_back("#");
  Sort_Group<Old_Prospective_CuModel> group;
  group.setIndexesArr(letters);
  group.setOriginalArr(std::move(records));
  GroupedCustomers out;
  out.sections = group.takeGroupMembers();
  out.list = group.takeOriginalArr();
  // Records without a name or a pinyin are in no section: they close "#".
  for (const auto& record : group.unplacedArr()) out.sections["#"].push_back(record);
  for (const auto& letter : letters)
    if (out.sections.count(letter)) out.letters.push_back(letter);
  return out;
}

std::function<std::any(nlohmann::json&)> customerListShape(int64_t code, uint64_t signIn,
                                                           uint64_t clearings) {
  return [code, signIn, clearings](nlohmann::json& answer) -> std::any {
    auto grouped = std::make_shared<GroupedCustomers>();
    nlohmann::json customers;
    if (answer.is_object() && answer.contains("customerList")) {
      customers = std::move(answer["customerList"]);
      answer.erase("customerList");
    }
    *grouped = groupCustomers(customerRecordsOf(customers));
    customers = nullptr;  // the text of the list goes here, not on the main thread
    const int flag = code == 5074   ? DataBaseSharedInstance::kOldCustomers
                     : code == 5075 ? DataBaseSharedInstance::kProspectiveCustomers
                                    : 0;
    if (flag && !grouped->list.empty()) {
      if (SharedInstance::sharedInstance().signInHasEnded(signIn))
        platform::log("customer list " + std::to_string(code), "not cached: its sign-in ended");
      else
        DataBaseSharedInstance::sharedInstance().replaceContent(grouped->list, flag, clearings);
    }
    return grouped;
  };
}
