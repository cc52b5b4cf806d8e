#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "customers/pinyin_converter.h"

namespace sort_group_detail {

// The positions of the keys in character-code order; null and empty keys
// are left out; equal keys keep their input order.
std::vector<size_t> pinyinOrder(const std::vector<const std::string*>& keys);

// A position in no section.
inline constexpr size_t kUnplaced = static_cast<size_t>(-1);

// Each key's rank among the keys of its letter (letters[i]) in
// character-code order, equal keys in input order, for the letters wanted;
// kUnplaced for null and empty keys and for the letters not wanted.
// members[letter] receives how many keys the letter has. Keys that come in
// order within each letter (a list as the book caches it: section by
// section) are ranked as they come, with one comparison each and no sort.
void sectionRanks(const std::vector<const std::string*>& keys,
                  const std::vector<unsigned char>& letters, const std::array<uint8_t, 256>& wanted,
                  std::vector<size_t>& rank, std::array<size_t, 256>& members);

}  // namespace sort_group_detail

// Keys put in pinyin order on the calling thread so far: every grouping of
// records and every ordering of them by name goes through that one sort
// (sort_group_detail::pinyinOrder), whatever calls it.
uint64_t pinyinKeysOrderedOnThisThread();

// Puts customer records into lettered sections by the pinyin of their names.
// One object serves one grouping: set indexesArr and originalArr, then ask
// allGroupMembers (the sections' rows) and totalGroup (the letters).
//
// The records are ordered by their full pinyin (plain character-code
// comparison, equal keys in input order) and each goes to the section of its
// name's first letter when that letter is one of indexesArr. Every record
// with a name gets its pinY written, also when it is then left out; a record
// with an empty name, or a name of which no pinyin remains, is in no
// section. A record that already holds the pinyin of its name (read back
// from the customer cache) keeps it: only the others are transliterated.
// The work is one sort, of small entries.
template <class Record>
class Sort_Group {
 public:
  using RecordPtr = std::shared_ptr<Record>;
  using Records = std::vector<RecordPtr>;
  using Sections = std::map<std::string, Records>;

  const Records& originalArr() const { return originalArr_; }
  void setOriginalArr(Records records) { originalArr_ = std::move(records); }
  const std::vector<std::string>& indexesArr() const { return indexesArr_; }
  void setIndexesArr(std::vector<std::string> letters) { indexesArr_ = std::move(letters); }
  const std::optional<Sections>& sortedDic() const { return sortedDic_; }

  // The records in pinyin order; no value when none remains. `positions`,
  // when given, receives each ordered record's position in `records`.
  static std::optional<Records> transToPinYin_SourtCustomerModel(
      const Records& records, std::vector<size_t>* positions = nullptr) {
    auto order = pinyinPositions(records);
    if (positions) *positions = order;
    if (order.empty()) return std::nullopt;
    Records sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(records[i]);
    return sorted;
  }

  // The sections, made on the first call and kept: later calls return them
  // unchanged, whatever was set since.
  //
  // The records are read in their own order only (their keys and letters
  // in one pass, their copies into the sections in another): in pinyin
  // order they would be read all over memory, which on a long list costs
  // more than the sort. Only small arrays of positions are visited in
  // pinyin order.
  const Sections& allGroupMembers() {
    if (sortedDic_) return *sortedDic_;
    // How often each one-character letter is wanted: a record goes to its
    // letter's section once per time it is wanted.
    std::array<uint8_t, 256> wanted{};
    for (const auto& letter : indexesArr_)
      if (letter.size() == 1) ++wanted[static_cast<unsigned char>(letter[0])];
    const size_t count = originalArr_.size();
    std::vector<unsigned char> letterOf(count, 0);
    // Each placed record's rank within its section; kUnplaced for the others.
    using sort_group_detail::kUnplaced;
    std::vector<size_t> rank;
    std::array<size_t, 256> members{};
    sort_group_detail::sectionRanks(keysOf(originalArr_, &letterOf), letterOf, wanted, rank,
                                    members);
    Sections sections;
    std::array<Records*, 256> section{};
    for (size_t letter = 0; letter < 256; ++letter) {
      if (!members[letter]) continue;
      section[letter] = &sections[std::string(1, static_cast<char>(letter))];
      section[letter]->resize(members[letter] * wanted[letter]);
    }
    unplaced_.clear();
    for (size_t i = 0; i < count; ++i) {
      if (rank[i] == kUnplaced) {
        if (originalArr_[i]) unplaced_.push_back(originalArr_[i]);
        continue;
      }
      const unsigned char letter = letterOf[i];
      for (size_t n = 0; n < wanted[letter]; ++n)
        (*section[letter])[rank[i] * wanted[letter] + n] = originalArr_[i];
    }
    sortedDic_ = std::move(sections);
    return *sortedDic_;
  }

  // The sections, taken out of the grouping (which then holds none).
  Sections takeGroupMembers() {
    allGroupMembers();
    Sections sections = std::move(*sortedDic_);
    sortedDic_.reset();
    return sections;
  }

  // The records set, taken out of the grouping (which then holds none).
  Records takeOriginalArr() { return std::exchange(originalArr_, {}); }

  // The records of originalArr in no section (no name, no pinyin, or a
  // letter not among indexesArr), in their input order, as of the last
  // grouping.
  const Records& unplacedArr() const { return unplaced_; }

  // The letters that received records, in pinyin order; no value for none.
  std::optional<std::vector<std::string>> totalGroup() {
    std::vector<std::string> letters;
    for (const auto& [letter, rows] : allGroupMembers()) letters.push_back(letter);
    return transToPinYin_SourtNSString(letters);
  }

  // The texts in the order of their full pinyin; a text whose pinyin is not
  // the text itself is left out. No value when none remains.
  static std::optional<std::vector<std::string>> transToPinYin_SourtNSString(
      const std::vector<std::string>& texts);

 private:
  // The positions of the records in pinyin order; the records without a
  // name or a pinyin are left out. Writes pinY where it is missing.
  static std::vector<size_t> pinyinPositions(const Records& records) {
    return sort_group_detail::pinyinOrder(keysOf(records));
  }

  // The records' keys (null for a record without a name). Writes pinY where
  // it is missing and, when `letters` is given (as long as `records`), each
  // named record's section letter, in the same pass.
  static std::vector<const std::string*> keysOf(const Records& records,
                                                std::vector<unsigned char>* letters = nullptr) {
    std::vector<const std::string*> keys(records.size(), nullptr);
    for (size_t i = 0; i < records.size(); ++i) {
      const auto& record = records[i];
      if (!record || !record->name || record->name->empty()) continue;
      if (!record->pinY || record->pinY->empty())
        record->pinY = PinyinConverter::fullPinyin(std::string_view(*record->name),
                                                   PinyinConverter::Reading::kName);
      keys[i] = &*record->pinY;
      if (letters)
        (*letters)[i] = static_cast<unsigned char>(
            PinyinConverter::sectionLetter(std::string_view(*record->name)));
    }
    return keys;
  }

  Records originalArr_;
  std::vector<std::string> indexesArr_;
  std::optional<Sections> sortedDic_;
  Records unplaced_;
};

namespace sort_group_detail {
std::optional<std::vector<std::string>> sortTexts(const std::vector<std::string>& texts);
}

template <class Record>
std::optional<std::vector<std::string>> Sort_Group<Record>::transToPinYin_SourtNSString(
    const std::vector<std::string>& texts) {
  return sort_group_detail::sortTexts(texts);
}
