#pragma once

#include <string>

// A file name with a suffix put between its base name and its extension:
// "back.png" with "_highlighted" gives "back_highlighted.png"; a name
// without an extension just gets the suffix. A folder part is kept.
std::string filenameAppend(const std::string& name, const std::string& suffix);
