# Every outside library the project builds against, found once, here. The
# Debian packages that provide them are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(ICU REQUIRED COMPONENTS i18n uc)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(litehtml REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo cairo)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window plug-in's own look at its X11 window (SDL2 brings the library).
pkg_check_modules(X11 IMPORTED_TARGET x11)
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-glib)
# The audio and video players.
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0
  gstreamer-video-1.0)
# Picked photos' JPEG files, decoded scaled (the media plug-in).
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# The local agent server and the tests' small HTTP servers.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# The keyring test waits on the session bus through GIO (GLib's, which Pango
# and GStreamer bring).
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
# The secure store's keyring (optional: without it the store is a file).
pkg_check_modules(LIBSECRET IMPORTED_TARGET libsecret-1)

if(AGENT_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(AGENT_BENCH)
  find_package(benchmark REQUIRED)
endif()
