#include "kit/nsstring_file.h"

std::string filenameAppend(const std::string& name, const std::string& suffix) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // A leading dot ("/.hidden") is part of the name, not an extension.
  if (dot == std::string::npos || dot <= nameStart || dot + 1 == name.size()) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}
