#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// A file among the application's resources: the resources folder first,
// then the folder into which the build generates the reference databases.
// No value when neither holds it.
std::optional<std::filesystem::path> bundledResource(std::string_view name);

// A read-only reference database: a copy of that name under Documents is
// taken in place of the resource, whatever its age.
std::optional<std::filesystem::path> referenceDatabase(std::string_view name);
