#include "text_encoding.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <cctype>
#include <memory>

namespace platform {

void IcuConverterClose::operator()(UConverter* converter) const {
  ucnv_close(converter);
}

IcuConverter openStrictConverter(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  IcuConverter conv(ucnv_open(name, &status));
  if (U_FAILURE(status)) return nullptr;
  ucnv_setToUCallBack(conv.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  return conv;
}

namespace {

// Through UTF-16 with stopping callbacks, so invalid input is reported.
std::optional<std::string> convertStrict(const char* to, const char* from, std::string_view bytes) {
  if (bytes.empty()) return std::string();
  IcuConverter source = openStrictConverter(from);
  IcuConverter target = openStrictConverter(to);
  if (!source || !target) return std::nullopt;
  std::u16string units(bytes.size() + 1, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(source.get(), units.data(), static_cast<int32_t>(units.size()),
                            bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    units.resize(static_cast<size_t>(n) + 1);
    status = U_ZERO_ERROR;
    ucnv_resetToUnicode(source.get());
    n = ucnv_toUChars(source.get(), units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
  }
  if (U_FAILURE(status)) return std::nullopt;
  std::string out(static_cast<size_t>(n) * 4 + 4, '\0');
  status = U_ZERO_ERROR;
  int32_t m = ucnv_fromUChars(target.get(), out.data(), static_cast<int32_t>(out.size()),
                              units.data(), n, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<size_t>(m) + 1);
    status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(target.get());
    m = ucnv_fromUChars(target.get(), out.data(), static_cast<int32_t>(out.size()), units.data(), n,
                        &status);
  }
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) return std::nullopt;
  out.resize(static_cast<size_t>(m));
  return out;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  int32_t i = 0;
  const int32_t length = static_cast<int32_t>(bytes.size());
  const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::optional<std::string> utf8ToGb18030(std::string_view utf8) {
  if (!isValidUtf8(utf8)) return std::nullopt;
  return convertStrict("GB18030", "UTF-8", utf8);
}

std::optional<std::string> gb18030ToUtf8(std::string_view bytes) {
  return convertStrict("UTF-8", "GB18030", bytes);
}

std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  int32_t i = 0;
  const int32_t length = static_cast<int32_t>(utf8.size());
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0 || c > 0xFF) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

std::optional<std::string> toUtf8(std::string_view bytes, const std::string& charset) {
  if (charset.empty()) return latin1ToUtf8(bytes);
  std::string lower;
  for (char c : charset) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "utf-8" || lower == "utf8") {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  if (lower == "iso-8859-1" || lower == "latin1" || lower == "latin-1") return latin1ToUtf8(bytes);
  return convertStrict("UTF-8", charset.c_str(), bytes);
}

}  // namespace platform
