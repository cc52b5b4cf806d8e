#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "answer_packer.h"
#include "services/services.h"

namespace agentsim {

class SimDatabase;

// A request envelope as the server reads it.
struct ReceivedEnvelope {
  std::string serviceCode;          // as far as it could be read
  std::optional<ServiceCall> call;  // no value: refused, see refusal
  std::string refusal;
  std::string key;          // the key of the request, used again for the answer
  bool sessionKey = false;  // the key is the session key issued with the token
};

// The codes that come before authentication: enciphered with the fixed key,
// whatever token they carry.
bool usesFixedKey(std::string_view serviceCode);

// Checks the digest over the raw body bytes, chooses the key (the fixed key
// for the codes before authentication, else the key issued with the token;
// any other code without a live token is refused) and decodes "param".
// `source` is the peer's address.
ReceivedEnvelope readRequestEnvelope(std::string_view rawBody, std::string_view digest,
                                     SimDatabase& db, std::string_view source);

// {"header":{"auth":1 or 0,"serviceCode":...},"body":{"result":R}}, auth 1
// exactly when R is enciphered with the session key.
std::string answerEnvelope(const std::string& serviceCode, const nlohmann::json& answer,
                           const std::string& key, bool sessionKey);

// An envelope made as it is read, piece by piece: the text before the
// result, the result's pieces, the text after.
class EnvelopeStream {
 public:
  EnvelopeStream(std::string before, std::unique_ptr<EncipheredResult> result, std::string after);
  // Its length in bytes, before it is read.
  size_t size() const;
  // The next piece; empty once it has all been read (or the cipher failed).
  std::string next();

 private:
  std::string before_;
  std::unique_ptr<EncipheredResult> result_;
  std::string after_;
  int part_ = 0;
};

// The envelope of an answer given as its compact JSON text, which `write`
// hands to the sink in pieces of whole UTF-8: the text is deflated as it
// comes, and the result enciphered as the envelope is read, so neither is
// ever whole in memory (answer_packer.h). When it cannot be enciphered, an
// envelope without "body" that says so.
using AnswerText = std::function<void(const std::function<void(std::string_view)>& sink)>;
std::unique_ptr<EnvelopeStream> answerEnvelopeStream(const std::string& serviceCode,
                                                     const AnswerText& write,
                                                     const std::string& key, bool sessionKey);
// The whole text of an envelope read piece by piece ("" when it failed).
std::string readWhole(EnvelopeStream& envelope);
// An envelope without "body", the message in the header.
std::string headerOnlyEnvelope(const std::string& serviceCode, const std::string& message);
// An envelope whose "result" does not decode.
std::string undecodableEnvelope(const std::string& serviceCode, bool sessionKey);

}  // namespace agentsim
