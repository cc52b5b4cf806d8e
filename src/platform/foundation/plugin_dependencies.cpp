/*
 * Reads ELF files directly, without loading them, to work out which libraries a plug-in would pull
 * in and in what order to open them. dependenciesToLoad() parses the plug-in's dynamic section,
 * takes one snapshot of the objects already in the process, and hands both to a Walk. The Walk
 * looks up each needed name in the search folders, parses the file found the same way and
 * recurses. An object that cannot be found or parsed is dropped from the list without failing the
 * rest.
 */
#include "platform/foundation/plugin_dependencies.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

namespace platform {

namespace {

namespace fs = std::filesystem;

// What an ELF object's dynamic section says of its dependencies.
struct DynamicNeeds {
  std::vector<std::string> needed;
  std::vector<std::string> searchPath;  // RUNPATH, else RPATH, as written
};

// Owns the descriptor, hence no copying: two owners would close it twice. A failed open is not
// reported here but makes the first read() fail.
class File {
 public:
  explicit File(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // All or nothing: a short read counts as failure, so an offset or size reaching past the end of
  // the file is caught here.
  bool read(void* into, size_t size, uint64_t offset) const {
    return fd_ >= 0 &&
           ::pread(fd_, into, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  }

 private:
  int fd_;
};

// Limits that no real object comes near; a file past them is not read.
constexpr size_t kMaxHeaders = 256;
constexpr size_t kMaxDynamic = 4096;
constexpr uint64_t kMaxStrings = 1 << 20;
constexpr size_t kMaxObjects = 256;

// No value means the file could not be parsed; an empty result means it parsed and needs nothing.
std::optional<DynamicNeeds> readDynamicNeeds(const fs::path& objectPath) {
  File file(objectPath);
  ElfW(Ehdr) header{};
  if (!file.read(&header, sizeof header, 0)) return std::nullopt;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  // The ElfW types have this process's word size, so the headers of the other class would be
  // misread.
  if (header.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32))
    return std::nullopt;
  if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
      header.e_phnum > kMaxHeaders)
    return std::nullopt;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.read(segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
    return std::nullopt;

  const ElfW(Phdr)* dynamic = nullptr;
  for (const auto& s : segments)
    if (s.p_type == PT_DYNAMIC) dynamic = &s;
  if (!dynamic) return DynamicNeeds{};  // needs nothing
  // With 16-byte entries, as on a 64-bit machine, a 480-byte section gives 30. The count is
  // checked before it sizes the vector.
  const size_t count = dynamic->p_filesz / sizeof(ElfW(Dyn));
  if (count == 0 || count > kMaxDynamic) return std::nullopt;
  std::vector<ElfW(Dyn)> entries(count);
  if (!file.read(entries.data(), count * sizeof(ElfW(Dyn)), dynamic->p_offset)) return std::nullopt;

  uint64_t stringsAddress = 0, stringsSize = 0;
  std::vector<uint64_t> needed;
  std::optional<uint64_t> runPath, rPath;
  // Names and paths are offsets into the string table, whose own entry may come later, so they are
  // only collected here and resolved once the table is read.
  for (const auto& e : entries) {
    if (e.d_tag == DT_NULL) break;
    switch (e.d_tag) {
      case DT_STRTAB:
        stringsAddress = e.d_un.d_ptr;
        break;
      case DT_STRSZ:
        stringsSize = e.d_un.d_val;
        break;
      case DT_NEEDED:
        needed.push_back(e.d_un.d_val);
        break;
      case DT_RUNPATH:
        runPath = e.d_un.d_val;
        break;
      case DT_RPATH:
        rPath = e.d_un.d_val;
        break;
      default:
        break;
    }
  }
  if (stringsSize == 0 || stringsSize > kMaxStrings) return std::nullopt;
  // The string table's address, as the loaded object sees it, to its place
  // in the file.
  std::optional<uint64_t> stringsOffset;
  // For a segment at address 0x1000 and file offset 0x800, a table at address 0x1200 lies at 0x800
  // + 0x200 = 0xa00. Testing the lower bound first keeps the unsigned subtraction from wrapping,
  // and the table must fit in the part stored in the file.
  for (const auto& s : segments) {
    if (s.p_type == PT_LOAD && stringsAddress >= s.p_vaddr &&
        stringsAddress - s.p_vaddr + stringsSize <= s.p_filesz)
      stringsOffset = s.p_offset + (stringsAddress - s.p_vaddr);
  }
  if (!stringsOffset) return std::nullopt;
  std::string strings(stringsSize, '\0');
  if (!file.read(strings.data(), strings.size(), *stringsOffset)) return std::nullopt;
  // A string must start and end within the table; otherwise there is no value.
  auto text = [&strings](uint64_t at) -> std::optional<std::string> {
    if (at >= strings.size()) return std::nullopt;
    const size_t end = strings.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    return strings.substr(at, end - at);
  };

  DynamicNeeds needs;
  for (uint64_t at : needed) {
    auto name = text(at);
    if (!name || name->empty()) return std::nullopt;
    needs.needed.push_back(*name);
  }
  // RPATH counts only when there is no RUNPATH. An unreadable path leaves the search path empty
  // but keeps the needed names.
  if (auto search = runPath ? text(*runPath) : rPath ? text(*rPath) : std::nullopt) {
    // $ORIGIN is the folder of the object that names it.
    std::error_code error;
    const std::string origin = fs::absolute(objectPath, error).parent_path().string();
    size_t start = 0;
    // In /app/plugins/libx.so, "$ORIGIN/../lib:/opt/y" gives "/app/plugins/../lib" and "/opt/y".
    // The token is replaced only at the start of a piece, and empty pieces are dropped.
    while (start <= search->size()) {
      size_t end = search->find(':', start);
      if (end == std::string::npos) end = search->size();
      std::string dir = search->substr(start, end - start);
      for (const char* token : {"${ORIGIN}", "$ORIGIN"}) {
        if (dir.rfind(token, 0) == 0) dir = origin + dir.substr(std::strlen(token));
      }
      if (!dir.empty()) needs.searchPath.push_back(dir);
      start = end + 1;
    }
  }
  return needs;
}

struct Loaded {
  std::set<std::string> names;  // file names of the objects in the process
  std::vector<std::string> folders;
};

// Folders keep the order in which the objects are reported, since find() searches them in that
// order. Objects without an absolute path are skipped; returning 0 carries on to the next.
Loaded loadedObjects() {
  Loaded loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& out = *static_cast<Loaded*>(data);
        if (!info->dlpi_name || info->dlpi_name[0] != '/') return 0;
        const fs::path path(info->dlpi_name);
        out.names.insert(path.filename().string());
        const std::string folder = path.parent_path().string();
        bool known = false;
        for (const auto& f : out.folders) known = known || f == folder;
        if (!known) out.folders.push_back(folder);
        return 0;
      },
      &loaded);
  return loaded;
}

class Walk {
 public:
  explicit Walk(Loaded loaded) : loaded_(std::move(loaded)) {
    if (const char* list = std::getenv("LD_LIBRARY_PATH")) {
      std::string all(list);
      size_t start = 0;
      while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) libraryPath_.push_back(all.substr(start, end - start));
        start = end + 1;
      }
    }
  }

  // Depth first: what an object needs goes into the order before it.
  void visit(const DynamicNeeds& needs, std::vector<fs::path>& order) {
    for (const auto& name : needs.needed) {
      if (order.size() >= kMaxObjects) return;
      // Marking the name before descending ends cycles. If the plug-in needs A and B, and A needs
      // B, the order is B, A, and the second B is skipped.
      if (loaded_.names.count(name) || !seen_.insert(name).second) continue;
      auto path = find(name, needs.searchPath);
      if (!path) continue;
      auto own = readDynamicNeeds(*path);
      if (!own) continue;
      visit(*own, order);
      order.push_back(*path);
    }
  }

 private:
  // A name with a slash is taken as a path unchecked; if nothing is there, readDynamicNeeds()
  // fails on it. The error argument keeps a folder that cannot be examined from throwing.
  std::optional<fs::path> find(const std::string& name, const std::vector<std::string>& runPath) {
    if (name.find('/') != std::string::npos) return fs::path(name);
    std::error_code error;
    const std::vector<std::string>* const lists[] = {&runPath, &libraryPath_, &loaded_.folders};
    for (const auto* dirs : lists) {
      for (const auto& dir : *dirs) {
        fs::path candidate = fs::path(dir) / name;
        if (fs::is_regular_file(candidate, error)) return candidate;
      }
    }
    return std::nullopt;
  }

  Loaded loaded_;
  std::vector<std::string> libraryPath_;
  std::set<std::string> seen_;
};

}  // namespace

// The list leaves out `file` itself, and nothing is opened for loading here: the caller does that,
// in the order given.
std::vector<fs::path> dependenciesToLoad(const fs::path& file) {
  auto needs = readDynamicNeeds(file);
  if (!needs) return {};
  std::vector<fs::path> order;
  Walk(loadedObjects()).visit(*needs, order);
  return order;
}

}  // namespace platform
