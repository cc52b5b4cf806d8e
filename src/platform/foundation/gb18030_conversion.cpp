#include "platform/foundation/gb18030_conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/foundation/iconv_charsets.h"

namespace platform {

namespace {

struct Pair {
  std::string_view utf8, gb;
};

// Each character (as UTF-8) beside its GB18030 bytes, as the envelopes'
// converter has always mapped it, wherever the C library's converter maps it
// otherwise or not at all (in either direction).
constexpr Pair kPairs[] = {
    {"\xE9\xBE\xB4", "\x82\x35\x90\x37"},      // U+9FB4
    {"\xE9\xBE\xB5", "\x82\x35\x90\x38"},      // U+9FB5
    {"\xE9\xBE\xB6", "\x82\x35\x90\x39"},      // U+9FB6
    {"\xE9\xBE\xB7", "\x82\x35\x91\x30"},      // U+9FB7
    {"\xE9\xBE\xB8", "\x82\x35\x91\x31"},      // U+9FB8
    {"\xE9\xBE\xB9", "\x82\x35\x91\x32"},      // U+9FB9
    {"\xE9\xBE\xBA", "\x82\x35\x91\x33"},      // U+9FBA
    {"\xE9\xBE\xBB", "\x82\x35\x91\x34"},      // U+9FBB
    {"\xEE\x9E\x8D", "\xA6\xD9"},              // U+E78D
    {"\xEE\x9E\x8E", "\xA6\xDA"},              // U+E78E
    {"\xEE\x9E\x8F", "\xA6\xDB"},              // U+E78F
    {"\xEE\x9E\x90", "\xA6\xDC"},              // U+E790
    {"\xEE\x9E\x91", "\xA6\xDD"},              // U+E791
    {"\xEE\x9E\x92", "\xA6\xDE"},              // U+E792
    {"\xEE\x9E\x93", "\xA6\xDF"},              // U+E793
    {"\xEE\x9E\x94", "\xA6\xEC"},              // U+E794
    {"\xEE\x9E\x95", "\xA6\xED"},              // U+E795
    {"\xEE\x9E\x96", "\xA6\xF3"},              // U+E796
    {"\xEE\xA0\x96", "\xFE\x51"},              // U+E816
    {"\xEE\xA0\x97", "\xFE\x52"},              // U+E817
    {"\xEE\xA0\x98", "\xFE\x53"},              // U+E818
    {"\xEE\xA0\x9E", "\xFE\x59"},              // U+E81E
    {"\xEE\xA0\xA6", "\xFE\x61"},              // U+E826
    {"\xEE\xA0\xAB", "\xFE\x66"},              // U+E82B
    {"\xEE\xA0\xAC", "\xFE\x67"},              // U+E82C
    {"\xEE\xA0\xB1", "\xFE\x6C"},              // U+E831
    {"\xEE\xA0\xB2", "\xFE\x6D"},              // U+E832
    {"\xEE\xA0\xBB", "\xFE\x76"},              // U+E83B
    {"\xEE\xA1\x83", "\xFE\x7E"},              // U+E843
    {"\xEE\xA1\x94", "\xFE\x90"},              // U+E854
    {"\xEE\xA1\x95", "\xFE\x91"},              // U+E855
    {"\xEE\xA1\xA4", "\xFE\xA0"},              // U+E864
    {"\xEF\xB8\x90", "\x84\x31\x82\x36"},      // U+FE10
    {"\xEF\xB8\x91", "\x84\x31\x82\x37"},      // U+FE11
    {"\xEF\xB8\x92", "\x84\x31\x82\x38"},      // U+FE12
    {"\xEF\xB8\x93", "\x84\x31\x82\x39"},      // U+FE13
    {"\xEF\xB8\x94", "\x84\x31\x83\x30"},      // U+FE14
    {"\xEF\xB8\x95", "\x84\x31\x83\x31"},      // U+FE15
    {"\xEF\xB8\x96", "\x84\x31\x83\x32"},      // U+FE16
    {"\xEF\xB8\x97", "\x84\x31\x83\x33"},      // U+FE17
    {"\xEF\xB8\x98", "\x84\x31\x83\x34"},      // U+FE18
    {"\xEF\xB8\x99", "\x84\x31\x83\x35"},      // U+FE19
    {"\xF0\xA0\x82\x87", "\x95\x32\x90\x31"},  // U+20087
    {"\xF0\xA0\x82\x89", "\x95\x32\x90\x33"},  // U+20089
    {"\xF0\xA0\x83\x8C", "\x95\x32\x97\x30"},  // U+200CC
    {"\xF0\xA1\x97\x97", "\x95\x36\xB9\x37"},  // U+215D7
    {"\xF0\xA2\xA6\x8F", "\x96\x30\xBA\x35"},  // U+2298F
    {"\xF0\xA4\x87\xBE", "\x96\x35\xB6\x30"},  // U+241FE
};

// The tokens a side starts with: only these first bytes are looked up.
std::array<bool, 256> firstBytes(bool gbSide) {
  std::array<bool, 256> first{};
  for (const auto& pair : kPairs)
    first[static_cast<unsigned char>((gbSide ? pair.gb : pair.utf8)[0])] = true;
  return first;
}

// A token's length: one character of the source, or the bytes left when it
// is cut short (the converter then refuses it).
size_t gbTokenLength(std::string_view in, size_t i) {
  const auto lead = static_cast<unsigned char>(in[i]);
  if (lead < 0x81 || lead == 0xFF || i + 1 >= in.size()) return 1;
  const auto second = static_cast<unsigned char>(in[i + 1]);
  return second >= 0x30 && second <= 0x39 ? std::min<size_t>(4, in.size() - i) : 2;
}

size_t utf8TokenLength(std::string_view in, size_t i) {
  const auto lead = static_cast<unsigned char>(in[i]);
  const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return std::min(n, in.size() - i);
}

class Gb18030Conversion : public CharsetConversion {
 public:
  Gb18030Conversion(std::unique_ptr<CharsetConversion> libc, bool toGb)
      : libc_(std::move(libc)), toGb_(toGb), first_(firstBytes(!toGb)) {}

  bool append(std::string_view bytes, std::string& out) override {
    const size_t start = out.size();
    size_t plain = 0;  // where the run for the C library begins
    for (size_t i = 0; i < bytes.size();) {
      const size_t n = toGb_ ? utf8TokenLength(bytes, i) : gbTokenLength(bytes, i);
      if (const auto* pair =
              first_[static_cast<unsigned char>(bytes[i])] ? lookUp(bytes.substr(i, n)) : nullptr) {
        if (!libc_->append(bytes.substr(plain, i - plain), out)) return fail(out, start);
        out.append(toGb_ ? pair->gb : pair->utf8);
        plain = i + n;
      }
      i += n;
    }
    if (!libc_->append(bytes.substr(plain), out)) return fail(out, start);
    return true;
  }

 private:
  const Pair* lookUp(std::string_view token) const {
    for (const auto& pair : kPairs)
      if ((toGb_ ? pair.utf8 : pair.gb) == token) return &pair;
    return nullptr;
  }

  static bool fail(std::string& out, size_t start) {
    out.resize(start);
    return false;
  }

  std::unique_ptr<CharsetConversion> libc_;
  bool toGb_;
  std::array<bool, 256> first_;
};

bool sameName(const char* name, std::string_view expected) {
  std::string folded;
  for (const char* c = name; *c; ++c)
    if (*c != '-' && *c != '_')
      folded += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  return folded == expected;
}

}  // namespace

std::unique_ptr<CharsetConversion> openGb18030Conversion(bool toGb18030) {
  auto libc =
      toGb18030 ? openLibcConversion("GB18030", "UTF-8") : openLibcConversion("UTF-8", "GB18030");
  if (!libc) return nullptr;
  return std::make_unique<Gb18030Conversion>(std::move(libc), toGb18030);
}

bool isGb18030AndUtf8(const char* to, const char* from) {
  return (sameName(to, "GB18030") && sameName(from, "UTF8")) ||
         (sameName(to, "UTF8") && sameName(from, "GB18030"));
}

}  // namespace platform
