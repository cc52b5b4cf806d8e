#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/view.h"

// How the inquiry screens put answer members on screen: a label placed
// directly in a named container, whose restoration identifier names a
// member, shows that member's value. Labels nested deeper and labels
// without an identifier are left alone.
namespace policy_binding {

// The text a member shows: a text as it is; a number by its decimal text (an
// integer with every digit, a fraction in its shortest exact form); true and
// false as "是" and "否"; null, a missing member, an array or an object as
// the empty text.
std::string boundText(const nlohmann::json& value);

// The member of answer that name names (null when answer is no object or
// lacks it).
const nlohmann::json& memberOf(const nlohmann::json& answer, const std::string& name);

// Fills every label directly inside container that has a restoration
// identifier. With textViews, text views directly inside it show their
// member too, and one without an identifier is emptied.
void bindLabels(platform::ui::View& container, const nlohmann::json& answer,
                bool textViews = false);

// A flag as the server sends it reads as true when it is JSON true, a
// non-zero number, or a text whose first non-blank character is Y, y, T, t
// or a digit from 1 to 9; anything else, a missing member included, is false.
bool readsTrue(const nlohmann::json& value);

// An answer's "code" as the inquiry screens compare it with "200": the
// number 200 and the text "200" alike.
bool codeIs200(const nlohmann::json& answer);

}  // namespace policy_binding
