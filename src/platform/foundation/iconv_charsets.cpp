#include "platform/foundation/iconv_charsets.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

// Strict: without "//IGNORE" or "//TRANSLIT" the C library stops at the
// first invalid sequence (EILSEQ), a sequence cut short at the end (EINVAL)
// and a character the target cannot hold (EILSEQ).
class IconvConversion : public CharsetConversion {
 public:
  explicit IconvConversion(iconv_t cd) : cd_(cd) {}
  ~IconvConversion() override { iconv_close(cd_); }
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;

  bool append(std::string_view bytes, std::string& out) override {
    if (bytes.empty()) return true;
    const size_t start = out.size();
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // the initial shift state
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    // Four bytes out for each byte in hold any of the sets spoken here; a
    // larger result grows the buffer and goes on where it stopped.
    size_t used = start;
    out.resize(start + bytes.size() * 4 + 16);
    for (bool flushing = false;;) {
      char* to = out.data() + used;
      size_t toLeft = out.size() - used;
      const size_t done = flushing ? iconv(cd_, nullptr, nullptr, &to, &toLeft)
                                   : iconv(cd_, &in, &inLeft, &to, &toLeft);
      used = static_cast<size_t>(to - out.data());
      if (done != static_cast<size_t>(-1)) {
        if (flushing) break;
        flushing = true;  // what a stateful target still owes at the end
        continue;
      }
      if (errno != E2BIG) {
        out.resize(start);
        return false;
      }
      out.resize(out.size() * 2);
    }
    out.resize(used);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::unique_ptr<CharsetConversion> openLibcConversion(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
  return std::make_unique<IconvConversion>(cd);
}

}  // namespace platform
