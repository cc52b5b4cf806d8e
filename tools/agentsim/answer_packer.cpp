/*
 * Packs JSON text into an enciphered answer in two phases. While text is written it is gathered,
 * turned into GB18030 and deflated into blocks; finish closes the gzip stream, computes the final
 * length and hands the blocks to an EncipheredResult. That object then enciphers block by block as
 * it is read, freeing each one, so it can be read only once. The length is known before anything
 * is enciphered because the bytes that grow in UTF-8 are counted as they are kept.
 */
#include "answer_packer.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "platform/foundation/base64.h"
#include "platform/foundation/text_encoding.h"
#include "service/codec/envelope_des.h"
#include "service/codec/gb18030.h"
#include "service/codec/security_string.h"

namespace agentsim {

namespace {

// Text is turned into GB18030 and deflated once this much has come; the
// gzip bytes are kept in blocks this long (under the allocator's threshold
// for blocks of their own, so they come from and go back to its heap).
constexpr size_t kPieceBytes = 64 * 1024;
constexpr size_t kDesBlock = 8;

}  // namespace

// Deflate in the gzip wrapper with the codec's parameters (window bits 31,
// default level, memory level 8, default strategy).
struct AnswerPacker::Deflater {
  z_stream stream{};
  bool ready = false;
  Deflater() {
    ready =
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    // deflateEnd is due only for a stream that deflateInit2 set up.
    if (ready) deflateEnd(&stream);
  }
};

struct EncipheredResult::Cipher {
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  ~Cipher() { EVP_CIPHER_CTX_free(context); }
};

AnswerPacker::AnswerPacker() : deflater_(std::make_unique<Deflater>()) {
  failed_ = !deflater_->ready;
}

AnswerPacker::~AnswerPacker() = default;

// A failure is remembered in failed_: later pieces are dropped and finish gives no result.
void AnswerPacker::write(std::string_view piece) {
  if (failed_ || piece.empty()) return;
  wrote_ = true;
  pending_.append(piece);
  if (pending_.size() >= kPieceBytes) failed_ = !deflatePending(false);
}

void AnswerPacker::keep(const char* bytes, size_t count) {
  packedBytes_ += count;
  // Read as Latin-1, a byte of 0x80 or above becomes two bytes in UTF-8. The three bytes 1F 8B 08
  // hold one such byte and so count as four.
  highBytes_ += static_cast<size_t>(std::count_if(
      bytes, bytes + count, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
  while (count > 0) {
    if (packed_.empty() || packed_.back().size() == kPieceBytes) {
      packed_.emplace_back();
      packed_.back().reserve(kPieceBytes);
    }
    // Fills the last block before starting another: with 65,000 bytes in it and 1,000 to come, 536
    // go there and 464 open a new block.
    const size_t n = std::min(count, kPieceBytes - packed_.back().size());
    packed_.back().append(bytes, n);
    bytes += n;
    count -= n;
  }
}

bool AnswerPacker::deflatePending(bool last) {
  auto gb = service::envelopeToGb18030(pending_);
  // No converted text is an error only if there was text: the last call may come with nothing
  // pending and must still end the stream.
  if (!gb && !pending_.empty()) return false;
  pending_.clear();
  z_stream& s = deflater_->stream;
  s.next_in = reinterpret_cast<Bytef*>(gb ? gb->data() : nullptr);
  s.avail_in = gb ? static_cast<uInt>(gb->size()) : 0;
  std::string out(kPieceBytes, '\0');
  int rc = Z_OK;
  // A full output buffer may mean that deflate has more to give, so the loop runs until some room
  // is left over.
  do {
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    rc = deflate(&s, last ? Z_FINISH : Z_NO_FLUSH);
    if (rc == Z_STREAM_ERROR) return false;
    keep(out.data(), out.size() - s.avail_out);
  } while (s.avail_out == 0);
  return !last || rc == Z_STREAM_END;
}

std::unique_ptr<EncipheredResult> AnswerPacker::finish(std::string_view key) {
  if (failed_ || !wrote_ || !deflatePending(true)) return nullptr;
  failed_ = true;  // finished: nothing more is written
  const std::string keyText =
      key.empty() ? service::SecurityString::fixedKeyText() : std::string(key);
  const std::string iv = service::EnvelopeDES::ivText();
  const size_t utf8Bytes = packedBytes_ + highBytes_;
  // The cipher reads key and IV through bare pointers, without their lengths, so both are checked
  // first.
  if (!service::canEncipherWith(keyText) || iv.size() < kDesBlock || utf8Bytes > INT_MAX / 2)
    return nullptr;
  std::unique_ptr<EncipheredResult> result(new EncipheredResult());
  result->cipher_ = std::make_unique<EncipheredResult::Cipher>();
  if (!result->cipher_->context ||
      EVP_EncryptInit_ex(result->cipher_->context, EVP_des_ede3_cbc(), nullptr,
                         reinterpret_cast<const unsigned char*>(keyText.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) != 1)
    return nullptr;
  // PKCS #7 pads to the next whole block; Base64 writes four characters for
  // every three bytes begun.
  const size_t cipherBytes = (utf8Bytes / kDesBlock + 1) * kDesBlock;
  result->size_ = (cipherBytes + 2) / 3 * 4;
  result->packed_ = std::move(packed_);
  return result;
}

EncipheredResult::~EncipheredResult() = default;

std::string EncipheredResult::next() {
  // A small block may yield no characters yet; going on until there are some keeps an empty piece
  // as the sign of the end.
  std::string text;
  while (text.empty() && !ended_) text = encipherBlock();
  return text;
}

std::string EncipheredResult::encipherBlock() {
  std::string plain;
  if (block_ < packed_.size()) {
    plain = platform::latin1ToUtf8(packed_[block_]);
    // The swap gives the block's memory back at once, where clear could keep its capacity.
    std::string().swap(packed_[block_++]);
  }
  const size_t at = cipherBytes_.size();
  // One spare block is for bytes the cipher held over from the last call, the other for the final
  // padding.
  cipherBytes_.resize(at + plain.size() + 2 * kDesBlock);
  auto* out = reinterpret_cast<unsigned char*>(cipherBytes_.data() + at);
  int n = 0, last = 0;
  bool ok = EVP_EncryptUpdate(cipher_->context, out, &n,
                              reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size())) == 1;
  const bool end = block_ == packed_.size();
  if (ok && end) ok = EVP_EncryptFinal_ex(cipher_->context, out + n, &last) == 1;
  if (!ok) {
    ended_ = true;
    return {};
  }
  cipherBytes_.resize(at + static_cast<size_t>(n + last));
  // Whole groups of three bytes, and the rest at the end with its padding.
  const size_t whole = end ? cipherBytes_.size() : cipherBytes_.size() / 3 * 3;
  std::string text = platform::base64Encode(std::string_view(cipherBytes_).substr(0, whole));
  cipherBytes_.erase(0, whole);
  ended_ = end;
  return text;
}

std::optional<std::string> readWhole(EncipheredResult& result) {
  std::string text;
  text.reserve(result.size());
  for (std::string piece = result.next(); !piece.empty(); piece = result.next()) text += piece;
  if (text.size() != result.size()) return std::nullopt;
  return text;
}

}  // namespace agentsim
