/*
 * Finds links and telephone numbers by regular expression and returns them in the order of their
 * first bytes. Links are gathered first, because each number is then checked against them and
 * dropped when the two share a byte.
 */
#include "platform/ui/data_detector.h"

#include <algorithm>
#include <regex>

namespace platform::ui {

namespace {

void findAll(std::string_view text, const std::regex& pattern, DataDetectorTypes type,
             std::vector<DetectedData>& out) {
  // The regex iterators point into this copy, so it must outlive the loop; each result takes its
  // own string from the match.
  const std::string s(text);
  for (auto it = std::sregex_iterator(s.begin(), s.end(), pattern); it != std::sregex_iterator();
       ++it) {
    DetectedData data;
    data.begin = static_cast<size_t>(it->position(0));
    data.end = data.begin + static_cast<size_t>(it->length(0));
    data.text = it->str(0);
    data.type = type;
    out.push_back(std::move(data));
  }
}

bool overlaps(const DetectedData& a, const DetectedData& b) {
  // The ranges are half open: 0 to 5 and 5 to 12 touch but do not overlap.
  return a.begin < b.end && b.begin < a.end;
}

}  // namespace

std::vector<DetectedData> detectData(std::string_view text, unsigned types) {
  std::vector<DetectedData> links;
  if (types & kDataDetectorTypeLink) {
    static const std::regex kLink(R"((https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'*+,;=%]+)",
                                  std::regex::icase);
    findAll(text, kLink, kDataDetectorTypeLink, links);
    for (auto& link : links) {
      // A sentence's full stop or comma is not part of the address.
      while (!link.text.empty() &&
             std::string_view(".,;:!?").find(link.text.back()) != std::string_view::npos) {
        // The text and its end shrink together, so begin and end still span exactly the text.
        link.text.pop_back();
        --link.end;
      }
      link.url = link.text.starts_with("www.") || link.text.starts_with("WWW.")
                     ? "http://" + link.text
                     : link.text;
    }
  }
  std::vector<DetectedData> out = links;
  if (types & kDataDetectorTypePhoneNumber) {
    // A dash or blank matches only before a digit, so a match cannot end in one. Separators use up
    // repetitions too, which is why the digits are counted again below: "1-2-3-4" matches but has
    // four digits and is dropped.
    static const std::regex kPhone(R"(\+?[0-9](?:[0-9]|[- ](?=[0-9])){6,20})");
    std::vector<DetectedData> numbers;
    findAll(text, kPhone, kDataDetectorTypePhoneNumber, numbers);
    for (auto& number : numbers) {
      std::string digits;
      for (char c : number.text)
        if ((c >= '0' && c <= '9') || c == '+') digits += c;
      const auto count =
          std::count_if(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      // A date such as 2024-01-15 has eight digits and would otherwise pass as a number.
      static const std::regex kDate(R"([0-9]{4}-[0-9]{1,2}-[0-9]{1,2})");
      if (count < 7 || count > 15 || std::regex_match(number.text, kDate)) continue;
      if (std::any_of(links.begin(), links.end(),
                      [&](const DetectedData& link) { return overlaps(link, number); }))
        continue;
      number.url = "tel:" + digits;
      out.push_back(std::move(number));
    }
  }
  std::sort(out.begin(), out.end(),
            [](const DetectedData& a, const DetectedData& b) { return a.begin < b.begin; });
  return out;
}

}  // namespace platform::ui
