#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A person's name as typed or read from an address book, without the blanks
// around it (spaces, tabs, line breaks, the no-break space and the
// ideographic space "　"); no value when nothing else is left.
std::optional<std::string> personNameOf(std::string_view text);

}  // namespace platform
