// The charset plug-in: ICU's converters, through UTF-16, with stopping
// callbacks so that invalid input is reported rather than replaced.
#include <unicode/ucnv.h>

#include <climits>
#include <memory>

#include "platform/foundation/charset_engine.h"
#include "platform/foundation/plugin.h"

namespace {

// Lets the smart pointer close a converter on every return path, early failures included.
struct ConverterClose {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Gives a converter that stops with an error at bad input, where ICU's default callbacks would put
// in a substitute character. Null when the name is unknown or a callback cannot be set.
Converter openStrict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

// Converts in two steps, source bytes to UTF-16 in units_ and from there to the target bytes at
// the end of out. The converters and units_ are reused from call to call, hence one thread at a
// time.
class IcuConversion : public platform::CharsetConversion {
 public:
  IcuConversion(Converter to, Converter from) : to_(std::move(to)), from_(std::move(from)) {}

  bool append(std::string_view bytes, std::string& out) override {
    if (bytes.empty()) return true;
    // Both buffers below must stay within ICU's int32_t lengths.
    if (bytes.size() > (INT_MAX - 16) / 8) return false;
    // Each call starts afresh, so the bytes must hold whole characters: one split over two calls
    // is refused.
    ucnv_resetToUnicode(from_.get());
    ucnv_resetFromUnicode(to_.get());
    // A byte becomes at most one UTF-16 unit in the character sets spoken
    // here; a larger result is measured and converted again.
    units_.resize(bytes.size() * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(bytes.size());
    int32_t n = ucnv_toUChars(from_.get(), units_.data(), static_cast<int32_t>(units_.size()),
                              bytes.data(), length, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the full length needed, so a second pass with that size, plus one
      // for the terminator, is enough.
      units_.resize(static_cast<size_t>(n) + 1);
      status = U_ZERO_ERROR;
      ucnv_resetToUnicode(from_.get());
      n = ucnv_toUChars(from_.get(), units_.data(), static_cast<int32_t>(units_.size()),
                        bytes.data(), length, &status);
    }
    // Nothing has been added to out yet, so there is nothing to undo.
    if (U_FAILURE(status)) return false;
    const size_t start = out.size();
    // Room for four bytes a unit after what out already holds: 3 units reserve 16 bytes. With the
    // most units the first buffer can hold, this is 8 times the input plus 12, which the size
    // limit above keeps within int32_t.
    out.resize(start + static_cast<size_t>(n) * 4 + 4);
    status = U_ZERO_ERROR;
    int32_t m =
        ucnv_fromUChars(to_.get(), out.data() + start, static_cast<int32_t>(out.size() - start),
                        units_.data(), n, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(start + static_cast<size_t>(m) + 1);
      status = U_ZERO_ERROR;
      ucnv_resetFromUnicode(to_.get());
      m = ucnv_fromUChars(to_.get(), out.data() + start, static_cast<int32_t>(out.size() - start),
                          units_.data(), n, &status);
    }
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
      // Cuts off the reserve and any partial output, leaving the caller's text as it was.
      out.resize(start);
      return false;
    }
    out.resize(start + static_cast<size_t>(m));
    return true;
  }

 private:
  Converter to_;
  Converter from_;
  std::u16string units_;
};

class IcuCharsets : public platform::CharsetEngine {
 public:
  std::unique_ptr<platform::CharsetConversion> open(const char* to, const char* from) override {
    Converter target = openStrict(to);
    Converter source = openStrict(from);
    // If just one of the two opened, its smart pointer closes it here.
    if (!target || !source) return nullptr;
    return std::make_unique<IcuConversion>(std::move(target), std::move(source));
  }
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::CharsetEngine* agentCharset() {
  static IcuCharsets charsets;
  return &charsets;
}
