#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// What an answer's HTTP body holds, read the way the request layer reads it:
// the body as text in its charset, the envelope JSON, then the enciphered
// "result" with the session key or the fixed key. Every step logs what it
// found (secrets masked).
struct AnswerReading {
  enum class Kind {
    kNotJson,      // the body is not a JSON object (or nests too deep)
    kHeaderOnly,   // an envelope without "body": `header` carries the message
    kUndecodable,  // "result" could not be deciphered or is not a JSON object
    kDecoded,      // `answer` holds the decoded result
  };
  Kind kind = Kind::kNotJson;
  nlohmann::json header;
  nlohmann::json answer;
};

AnswerReading readAnswer(std::string_view body, const std::string& charset,
                         const std::string& serviceCode, std::string_view sessionKey);

// The server's answer to a request whose app token it no longer knows (it
// ends a token that stayed idle too long): an envelope without "body"
// whose message is "程序认证失败,请重新认证".
inline constexpr const char* kAppTokenRefusedText = "程序认证失败,请重新认证";
bool isAppTokenRefusal(const nlohmann::json& header);
