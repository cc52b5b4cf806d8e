#pragma once

#include <filesystem>
#include <vector>

namespace platform {

// The shared objects a plug-in file needs that the process has not loaded
// yet, each after those it needs itself: the order in which opening them one
// by one leaves the plug-in nothing more to load. The dynamic loader holds
// its lock through a whole dlopen, and every thread the process starts
// meanwhile waits for it; opened one at a time, a plug-in that brings two
// dozen libraries along (libcurl) keeps another thread waiting for one of
// them at most.
//
// Names are found as the loader finds them (the needing object's RUNPATH or
// RPATH, LD_LIBRARY_PATH, then the folders of the objects already loaded);
// one found nowhere is left out, with what only it needs, and the plug-in's
// own dlopen loads it as before. A file that is not a readable ELF object
// of this machine's class gives an empty list.
std::vector<std::filesystem::path> dependenciesToLoad(const std::filesystem::path& file);

}  // namespace platform
