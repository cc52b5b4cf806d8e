#pragma once

#include <optional>
#include <string>

// The address a customer detail's contact button opens: "sms://" (tag 1) or
// "tel://" (tag 2) with only the dialable characters of the value (digits,
// "+", "*", "#"), "mailto://" (tag 3) with the address percent-encoded. No
// value when nothing remains or for any other tag.
std::optional<std::string> contactAddress(int tag, const std::string& value);
