/*
 * Encodes bytes as padded base64 and decodes such text back. Both directions pass whole groups,
 * three bytes to four characters, through a 24-bit number and treat a short last group apart. The
 * decoding table is built from the encoder's alphabet at compile time, so the two cannot disagree.
 * Characters outside the alphabet, line breaks included, make the decoder return no value.
 */
#include "platform/foundation/base64.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> decodeTable() {
  std::array<int8_t, 256> table{};
  // Bytes outside the alphabet stay at -1, whose sign survives an OR; base64Decode can thus test a
  // whole quad at once.
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr auto kDecode = decodeTable();

// "Man" is 77, 97, 110, which regroups into 19, 22, 5, 46 and gives "TWFu".
void appendGroup(std::string& out, const unsigned char* p) {
  const uint32_t v = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  out += kAlphabet[(v >> 18) & 63];
  out += kAlphabet[(v >> 12) & 63];
  out += kAlphabet[(v >> 6) & 63];
  out += kAlphabet[v & 63];
}

// Absent bytes count as zero bits: "M" gives "TQ==" and "Ma" gives "TWE=".
void appendRemainder(std::string& out, const unsigned char* p, size_t n) {
  if (n == 0) return;
  const uint32_t v = (uint32_t{p[0]} << 16) | (n > 1 ? uint32_t{p[1]} << 8 : 0);
  out += kAlphabet[(v >> 18) & 63];
  out += kAlphabet[(v >> 12) & 63];
  out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
  out += '=';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t groups = bytes.size() / 3;
  std::string out;
  out.reserve((groups + 1) * 4);
  for (size_t g = 0; g < groups; ++g) appendGroup(out, p + g * 3);
  appendRemainder(out, p + groups * 3, bytes.size() % 3);
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Unpadded text is refused here. With the empty text answered next, at least four characters
  // remain, so looking at the last two is in range.
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::string();
  size_t pad = 0;
  if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  // "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes.
  std::string out(text.size() / 4 * 3 - pad, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  const auto* src = reinterpret_cast<const unsigned char*>(text.data());
  // A padded quad is kept out of the loop, where '=' maps to -1 and is refused; "TQ==TWFu"
  // therefore fails.
  const size_t fullQuads = text.size() / 4 - (pad ? 1 : 0);
  for (size_t q = 0; q < fullQuads; ++q, src += 4, dst += 3) {
    const int a = kDecode[src[0]], b = kDecode[src[1]], c = kDecode[src[2]], d = kDecode[src[3]];
    if ((a | b | c | d) < 0) return std::nullopt;
    const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6) | uint32_t(d);
    dst[0] = static_cast<unsigned char>(n >> 16);
    dst[1] = static_cast<unsigned char>(n >> 8);
    dst[2] = static_cast<unsigned char>(n);
  }
  if (pad) {
    // The last quad: two or three characters, then the padding.
    const int a = kDecode[src[0]], b = kDecode[src[1]];
    // With two pads the third character is itself '=', so it must not be looked up.
    const int c = pad == 1 ? kDecode[src[2]] : 0;
    if ((a | b | c) < 0) return std::nullopt;
    const uint32_t n = (uint32_t(a) << 18) | (uint32_t(b) << 12) | (uint32_t(c) << 6);
    dst[0] = static_cast<unsigned char>(n >> 16);
    if (pad == 1) dst[1] = static_cast<unsigned char>(n >> 8);
  }
  return out;
}

}  // namespace platform
