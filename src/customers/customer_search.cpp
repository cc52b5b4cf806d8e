/*
 * Matches people to a typed text: answersSearch looks for the text as it stands in name and
 * mobile, then, if it is made of letters alone, in the initials pinyinInitials builds from the
 * name, and searchedCustomers applies that record by record.
 */
#include "customers/customer_search.h"

#include <cctype>

#include "customers/pinyin_converter.h"

namespace {

bool contains(const std::optional<std::string>& name, const std::string& part) {
  return name && name->find(part) != std::string::npos;
}

}  // namespace

std::string pinyinInitials(const std::string& name) {
  std::string initials;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The lead byte gives the length of a UTF-8 character, so "王" (lead 0xE7) is read whole as 3
    // bytes; a stray continuation byte counts as 1, so the loop still advances.
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 1;
    const char letter = PinyinConverter::sectionLetter(
        std::string_view(name).substr(i, length),
        i == 0 ? PinyinConverter::Reading::kName : PinyinConverter::Reading::kDefault);
    if (letter != '#') initials += letter;
    i += length;
  }
  return initials;
}

bool answersSearch(const std::optional<std::string>& name, const std::optional<std::string>& mobile,
                   const std::string& text) {
  // An empty text is found in whichever of the two is present.
  if (contains(name, text) || contains(mobile, text)) return true;
  std::string letters;
  for (char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name && pinyinInitials(*name).find(letters) != std::string::npos;
}

CustomerRecords searchedCustomers(const CustomerRecords& records, const std::string& text) {
  CustomerRecords hits;
  for (const auto& record : records)
    if (record && answersSearch(record->name, record->phone, text)) hits.push_back(record);
  return hits;
}
