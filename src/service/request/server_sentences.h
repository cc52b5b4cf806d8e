#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

// The server's sentences the application acts on. Where the wire names an
// outcome only by a sentence, the application recognises that sentence,
// whole and exactly as the server writes it, as a kind, here and nowhere
// else: a sentence reworded (or one that only holds the same words) is an
// unknown refusal, never taken for another outcome.
namespace service {

enum class Refusal {
  kUnknown,          // any other sentence: the server's words, shown, deciding nothing
  kAppTokenRefused,  // the server no longer knows the app token (it ended an idle one)
  kAlreadyPaid,      // the application's premium was taken already
};

struct ServerSentence {
  std::string_view text;
  Refusal kind;
};

// Every sentence the application recognises, with its kind.
std::span<const ServerSentence> serverSentences();

// The kind of a refusal: its message as the request layer hands it over (the
// server's text, or an answer holding it as "message").
Refusal refusalOf(const nlohmann::json& refusal);

}  // namespace service
