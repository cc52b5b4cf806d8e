#include "customers/customer_book_list.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

#include "customers/pinyin_converter.h"
#include "customers/sort_group.h"
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/session/shared_instance.h"

namespace {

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

namespace {

std::atomic<uint64_t> gRead{0};

// A customer's record.
std::shared_ptr<Old_Prospective_CuModel> recordOf(const nlohmann::json& c) {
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
  return record;
}

// Whether a record names anyone: an id, a name, an ID number or a number to
// call. An object that holds none of them (`{}`) is no customer's record.
bool namesSomeone(const Old_Prospective_CuModel& record) {
  auto given = [](const std::optional<std::string>& text) { return text && !text->empty(); };
  return record.customerId != 0 || given(record.name) || given(record.certiCode) ||
         given(record.phone) || given(record.contectTel);
}

// An answer's "customerList" read as the answer is parsed: each customer
// becomes a record as soon as its values are parsed, and they go; the rest
// of the answer never holds the list. The records are grouped and cached
// once the answer is whole.
class CustomerListReader : public AnswerListReader {
 public:
  CustomerListReader(int64_t code, uint64_t signIn, uint64_t clearings)
      : code_(code), signIn_(signIn), clearings_(clearings) {}

  std::string key() const override { return "customerList"; }

  bool element(nlohmann::json& customer) override {
    // Read for nobody once the application ends: the reading stops.
    if (platform::processEnding()) {
      if (!stopped_)
        platform::log("customer list " + std::to_string(code_),
                      "not read on: the application ends");
      stopped_ = true;
      return false;
    }
    // A number, a text, an array (a list nested too deep among them), an
    // object that names no one is no customer's record: it is left out,
    // never a blank row.
    auto record = customer.is_object() ? recordOf(customer) : nullptr;
    if (!record || !namesSomeone(*record)) {
      ++leftOut_;
      return true;
    }
    records_.push_back(std::move(record));
    ++gRead;
    return true;
  }

  std::any finish(nlohmann::json&) override {
    if (leftOut_ > 0)
      platform::log("customer list " + std::to_string(code_),
                    std::to_string(leftOut_) + " elements that are no customer record left out");
    auto grouped = std::make_shared<GroupedCustomers>();
    *grouped = groupCustomers(std::move(records_));
    const int flag = code_ == 5074   ? DataBaseSharedInstance::kOldCustomers
                     : code_ == 5075 ? DataBaseSharedInstance::kProspectiveCustomers
                                     : 0;
    if (flag && !grouped->list.empty()) {
      if (SharedInstance::sharedInstance().signInHasEnded(signIn_))
        platform::log("customer list " + std::to_string(code_), "not cached: its sign-in ended");
      else
        DataBaseSharedInstance::sharedInstance().replaceContent(shownOrder(*grouped), flag,
                                                                clearings_);
    }
    return grouped;
  }

 private:
  int64_t code_;
  uint64_t signIn_;
  uint64_t clearings_;
  CustomerRecords records_;
  size_t leftOut_ = 0;
  bool stopped_ = false;
};

}  // namespace

CustomerRecords customerRecordsOf(const nlohmann::json& customers) {
  CustomerRecords records;
  if (!customers.is_array()) return records;
  records.reserve(customers.size());
  for (const auto& c : customers) {
    if (!c.is_object()) continue;
    auto record = recordOf(c);
    if (namesSomeone(*record)) records.push_back(std::move(record));
  }
  return records;
}

uint64_t customerRecordsReadInProcess() {
  return gRead.load();
}

CustomerBookWork customerBookWorkOnThisThread() {
  const auto rows = DataBaseSharedInstance::cacheRowsOnThisThread();
  return {.made = customerRecordsMadeOnThisThread(),
          .ordered = pinyinKeysOrderedOnThisThread(),
          .transliterated = PinyinConverter::transliterationsOnThisThread(),
          .cacheRowsRead = rows.read,
          .cacheRowsWritten = rows.written};
}

GroupedCustomers groupCustomers(CustomerRecords records) {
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

CustomerRecords shownOrder(const GroupedCustomers& grouped) {
  CustomerRecords shown;
  shown.reserve(grouped.list.size());
  for (const auto& letter : grouped.letters) {
    const auto section = grouped.sections.find(letter);
    if (section != grouped.sections.end())
      shown.insert(shown.end(), section->second.begin(), section->second.end());
  }
  if (shown.size() != grouped.list.size()) return grouped.list;
  return shown;
}

std::function<std::unique_ptr<AnswerListReader>()> customerListReading(int64_t code,
                                                                       uint64_t signIn,
                                                                       uint64_t clearings) {
  return [code, signIn, clearings]() -> std::unique_ptr<AnswerListReader> {
    return std::make_unique<CustomerListReader>(code, signIn, clearings);
  };
}
