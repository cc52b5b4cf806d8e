#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace agentsim {

// An answer's enciphered "result", read in pieces: the gzip bytes read as
// Latin-1, their UTF-8 bytes enciphered with triple DES (CBC, PKCS #7) and
// written in Base64, as the envelope codec does, made piece by piece as
// they are read, so that only the gzip bytes are ever held.
class EncipheredResult {
 public:
  ~EncipheredResult();
  EncipheredResult(const EncipheredResult&) = delete;
  EncipheredResult& operator=(const EncipheredResult&) = delete;

  // Its length in Base64 characters.
  size_t size() const { return size_; }
  // The next piece (up to some 64 KB); empty once it has all been read, or
  // when the cipher failed (fewer than size() characters were then read).
  std::string next();

 private:
  friend class AnswerPacker;
  EncipheredResult() = default;
  struct Cipher;
  // The Base64 of the next block enciphered (possibly empty).
  std::string encipherBlock();

  std::vector<std::string> packed_;  // the gzip bytes in blocks, each let go once read
  size_t block_ = 0;                 // the block read next
  std::unique_ptr<Cipher> cipher_;
  std::string cipherBytes_;  // enciphered, not yet in Base64 (under three bytes between pieces)
  bool ended_ = false;
  size_t size_ = 0;
};

// An answer's enciphered "result" made while its JSON text is written: each
// piece goes into GB18030 and through gzip as it comes (window bits 31, the
// default level), the gzip bytes kept in blocks of 64 KB; a large answer is
// never whole in memory, as text or enciphered (it decodes with
// service::SecurityString::DecryptionAndDecompress).
class AnswerPacker {
 public:
  AnswerPacker();
  ~AnswerPacker();
  AnswerPacker(const AnswerPacker&) = delete;
  AnswerPacker& operator=(const AnswerPacker&) = delete;

  // A piece of the JSON text: whole UTF-8 characters.
  void write(std::string_view piece);
  // The result under the key (the fixed key text when empty), to be read;
  // no value when a step failed, the key is too short or nothing was
  // written.
  std::unique_ptr<EncipheredResult> finish(std::string_view key);

 private:
  struct Deflater;
  bool deflatePending(bool last);
  void keep(const char* bytes, size_t count);

  std::unique_ptr<Deflater> deflater_;
  std::string pending_;  // text not yet deflated
  std::vector<std::string> packed_;
  size_t packedBytes_ = 0;
  size_t highBytes_ = 0;  // packed bytes of 0x80 and above: two bytes each in UTF-8
  bool failed_ = false;
  bool wrote_ = false;
};

// The whole of a result read piece by piece; no value when the cipher failed.
std::optional<std::string> readWhole(EncipheredResult& result);

}  // namespace agentsim
