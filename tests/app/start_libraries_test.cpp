// What agentapp loads before its main runs: the libraries of the first
// screen, and none that sits in a plug-in to be loaded when first used; and
// what the dynamic loader reads of the executable itself.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The shared objects the dynamic loader maps for the executable, as it lists
// them without running it.
std::string loadedAtStart() {
  const std::string command =
      std::string("LD_TRACE_LOADED_OBJECTS=1 '") + AGENTAPP_EXECUTABLE + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The executable's dynamic entries, by tag (empty when it cannot be read).
std::map<int64_t, uint64_t> dynamicEntries(const char* path) {
  std::ifstream file(path, std::ios::binary);
  ElfW(Ehdr) header{};
  if (!file.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  file.seekg(static_cast<std::streamoff>(header.e_phoff));
  if (!file.read(reinterpret_cast<char*>(segments.data()),
                 static_cast<std::streamsize>(segments.size() * sizeof(ElfW(Phdr)))))
    return {};
  std::map<int64_t, uint64_t> entries;
  for (const auto& segment : segments) {
    if (segment.p_type != PT_DYNAMIC) continue;
    std::vector<ElfW(Dyn)> dynamic(segment.p_filesz / sizeof(ElfW(Dyn)));
    file.seekg(static_cast<std::streamoff>(segment.p_offset));
    if (!file.read(reinterpret_cast<char*>(dynamic.data()),
                   static_cast<std::streamsize>(dynamic.size() * sizeof(ElfW(Dyn)))))
      return {};
    for (const auto& entry : dynamic) entries[entry.d_tag] = entry.d_un.d_val;
  }
  return entries;
}

}  // namespace

// The loader reads every relocation at start, and the pages of its table
// stay resident: the relative ones (most of them, one for each pointer in
// the program's data) are packed, a few bytes for many.
TEST(AgentappStart, ItsRelativeRelocationsArePacked) {
  const auto entries = dynamicEntries(AGENTAPP_EXECUTABLE);
  ASSERT_TRUE(entries.count(DT_NEEDED)) << "no dynamic section read";
  EXPECT_TRUE(entries.count(DT_RELR)) << "no packed relative relocations";
  const uint64_t unpacked = entries.count(DT_RELACOUNT) ? entries.at(DT_RELACOUNT) : 0;
  EXPECT_LT(unpacked, 100u) << "relative relocations left in the table";
}

TEST(AgentappStart, LoadsNoLibraryThatAPlugInWraps) {
  const std::string loaded = loadedAtStart();
  ASSERT_NE(loaded.find("libpango"), std::string::npos) << loaded;  // the listing worked
  for (const char* library :
       {"libSDL2", "libpoppler", "libgstreamer", "libsecret", "liblitehtml", "libcurl", "libssl",
        "libcrypto", "libicuuc", "libicui18n", "libicudata"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded at start";
  }
}
