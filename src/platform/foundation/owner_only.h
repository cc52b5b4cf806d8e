#pragma once

#include <filesystem>

namespace platform {

// The application's files hold personal data: only their owner may read
// them. From this call on, what the process creates is made without any
// rights for the group or others (files 0600, folders 0700).
void createOwnerOnly();

// Takes the group's and others' rights from `folder` and everything in it
// that this user owns (symbolic links are not followed). Returns how many
// entries it changed.
int tightenToOwner(const std::filesystem::path& folder);

// Makes a folder (and its parents) 0700; an existing one keeps its mode.
bool createOwnerFolders(const std::filesystem::path& folder);

}  // namespace platform
