#pragma once

// The leak check's hooks for the whole program (nothing in a build without
// the address sanitiser): include this file from one source file of a
// program only.
//
// The leak check of sanitised builds and the libraries' own tables. Its
// stacks are cut at the first frame inside a system library (they keep no
// frame pointers), so a library's own table and a block the program leaks
// through the same library look alike but for the program's frames: whole
// libraries are never excused, only
// - what the libraries loaded with the program allocate before its first
//   constructor (GLib's quark table, whose arrays GLib lets go when it
//   grows them, by design): recording starts with that constructor;
// - Fontconfig and SRT, which the program never calls: what they hold is
//   the caches of the libraries that use them (Pango's fonts, GStreamer's
//   scan of its plug-ins), never an object of the program's.
#if defined(__SANITIZE_ADDRESS__)
#define PLATFORM_LEAK_RULES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLATFORM_LEAK_RULES 1
#endif
#endif
#ifdef PLATFORM_LEAK_RULES
#include <sanitizer/lsan_interface.h>

#include <utility>

namespace {

bool gLeakRecordingHeld = false;

void holdLeakRecording(int, char**, char**) {
  __lsan_disable();
  gLeakRecordingHeld = true;
}
// Runs before the libraries' initialisers (an executable's pre-init list).
__attribute__((section(".preinit_array"),
               used)) void (*const kHoldLeakRecording)(int, char**, char**) = holdLeakRecording;
// The program's first constructor: before any of its static objects.
__attribute__((constructor(101))) void startLeakRecording() {
  if (std::exchange(gLeakRecordingHeld, false)) __lsan_enable();
}

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libsrt-gnutls.so\n";
}
#endif
