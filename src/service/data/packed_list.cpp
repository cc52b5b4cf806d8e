/*
 * Turns a customer list into one byte string and back. After a marker, each record is an 8-byte
 * customerId followed by name and pinY, each behind a 4-byte length. The number of records is not
 * stored, so the caller has to keep it and pass it to unpackCustomerList.
 */
#include "service/data/packed_list.h"

#include <cstdint>

namespace {

constexpr std::string_view kMagic = "CL1\n";

void putNumber(std::string& out, uint64_t value, int bytes) {
  // The lowest byte goes first on any machine: 258 in four bytes is 02 01 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putText(std::string& out, const std::optional<std::string>& text) {
  const std::string_view bytes = text ? std::string_view(*text) : std::string_view();
  putNumber(out, bytes.size(), 4);
  out.append(bytes);
}

// Reads what it is asked for, or notes that the bytes ended first.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <size_t size>
  uint64_t number() {
    // at_ never passes the end, so this subtraction cannot wrap. After one failure each later read
    // gives 0 or an empty text, which lets callers check once at the end.
    if (!ok_ || bytes_.size() - at_ < size) {
      fail();
      return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
      value |= static_cast<uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += size;
    return value;
  }
  std::string_view text() {
    const uint64_t size = number<4>();
    if (!ok_ || bytes_.size() - at_ < size) {
      fail();
      return {};
    }
    const std::string_view text = bytes_.substr(at_, size);
    at_ += size;
    return text;
  }
  bool skip(std::string_view expected) {
    if (bytes_.substr(at_, expected.size()) != expected) fail();
    if (ok_) at_ += expected.size();
    return ok_;
  }
  bool wholeAndDone() const { return ok_ && at_ == bytes_.size(); }
  bool ok() const { return ok_; }

 private:
  void fail() { ok_ = false; }
  std::string_view bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The least a packed record takes: its customerId and two lengths.
constexpr size_t kLeastRecordBytes = 8 + 4 + 4;

}  // namespace

std::string packCustomerList(const ModelList<Old_Prospective_CuModel>& list) {
  std::string out(kMagic);
  for (const auto& customer : list) {
    // Null entries leave no trace, so the count for unpacking is that of the records written, not
    // list.size().
    if (!customer) continue;
    putNumber(out, static_cast<uint64_t>(customer->customerId), 8);
    putText(out, customer->name);
    putText(out, customer->pinY);
  }
  return out;
}

std::optional<ModelList<Old_Prospective_CuModel>> unpackCustomerList(std::string_view packed,
                                                                     size_t count) {
  // A count the bytes cannot hold is refused before anything is made of it.
  if (packed.size() < kMagic.size() || (packed.size() - kMagic.size()) / kLeastRecordBytes < count)
    return std::nullopt;
  Reader reader(packed);
  if (!reader.skip(kMagic)) return std::nullopt;
  ModelList<Old_Prospective_CuModel> customers;
  customers.reserve(count);
  for (size_t i = 0; i < count && reader.ok(); ++i) {
    auto customer = Old_Prospective_CuModel::model();
    customer->customerId = static_cast<int64_t>(reader.number<8>());
    customer->name.emplace(reader.text());
    // A missing pinY was packed as an empty text and becomes no value again; a missing name comes
    // back as "".
    if (const auto key = reader.text(); !key.empty()) customer->pinY.emplace(key);
    customers.push_back(std::move(customer));
  }
  // Leftover bytes fail as well as missing ones, so a count that is too small is refused.
  if (!reader.wholeAndDone()) return std::nullopt;
  return customers;
}
