// Every kind of file the application keeps in its data folder, with what is
// no regular file in its place (a FIFO nobody writes, a link to a file
// outside the folder, a link to a device without end, a folder, a device
// node where one can be made): the operation that uses the file ends at
// once and fails as that operation fails (a default that holds, a store
// kept in memory, no lock, no database, no contact, no picture, no
// document stored or shown, no snapshot), logs the refusal naming the file,
// and leaves the entry and what a link leads to as they were. The next
// operation of the same kind on a sound folder works.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "platform/device/address_book.h"
#include "platform/device/document_preview_controller.h"
#include "platform/device/photo_album.h"
#include "platform/device/picture_file.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/data_folder_lock.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/image.h"
#include "service/data/data_base_shared_instance.h"
#include "service/data/resouce_db.h"
#include "service/data/sqlite_database.h"
#include "support/hostile_files.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace datafolderfilestest {
namespace {

namespace fs = std::filesystem;
using testsupport::HostileFile;

constexpr int kCeilingSeconds = 60;

bool withinCeiling(const std::function<bool()>& run, const std::string& what) {
  auto done = std::async(std::launch::async, run);
  if (done.wait_for(std::chrono::seconds(kCeilingSeconds)) == std::future_status::ready)
    return done.get();
  std::cerr << "still at " << what << " after " << kCeilingSeconds << " s\n";
  std::_Exit(1);
}

std::string lookAt(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return "gone";
  std::string look = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  if (S_ISLNK(st.st_mode)) look += " -> " + fs::read_symlink(file).string();
  if (S_ISREG(st.st_mode)) {
    std::ifstream in(file, std::ios::binary);
    look += " " + std::string(std::istreambuf_iterator<char>(in), {});
  }
  return look;
}

// A PNG of one pixel.
const std::string& onePixelPng() {
  static const std::string png = [] {
    auto image = platform::ui::Image::draw({1, 1}, 1, [](platform::ui::GraphicsContext&) {});
    const auto bytes = image->pngData();
    return std::string(bytes.begin(), bytes.end());
  }();
  return png;
}

// A kind of file of the data folder: where it lies, and the operation that
// uses it, which says whether it did its work (read the file, stored,
// locked, opened).
struct DataFile {
  const char* name;
  const char* place;  // under the data folder
  std::function<bool(const fs::path& data, const fs::path& file)> use;
};

const std::vector<DataFile>& dataFiles() {
  static const std::vector<DataFile> all = {
      {"settings", "settings.json",
       [](const fs::path& data, const fs::path&) {
         auto& settings = platform::Settings::shared();
         settings.load(data);
         const bool taken =
             settings.text(platform::setting::kServerBaseUrl) == testsupport::kHostileFileServer;
         settings.load(data.parent_path() / "none");
         return taken;
       }},
      {"defaults", "defaults.json",
       [](const fs::path&, const fs::path& file) {
         platform::UserDefaults defaults(file);
         defaults.setString("userName", "agent01");
         return defaults.synchronize();
       }},
      {"secure store", "secure-store.json",
       [](const fs::path&, const fs::path& file) {
         platform::SecureStore store(file, platform::SecureStore::Backend::kFile);
         return store.setItem("UUID", "d3f1");
       }},
      {"lock", "agentapp.lock",
       [](const fs::path& data, const fs::path&) {
         platform::DataFolderLock::Outcome outcome{};
         std::string why;
         return platform::DataFolderLock::take(data, outcome, why) != nullptr;
       }},
      {"customer cache", "Documents/mydataBase.sqlite3",
       [](const fs::path&, const fs::path&) {
         return DataBaseSharedInstance::sharedInstance().replaceContent(
             {}, DataBaseSharedInstance::kOldCustomers);
       }},
      {"customer cache's journal", "Documents/mydataBase.sqlite3-journal",
       [](const fs::path&, const fs::path&) {
         return DataBaseSharedInstance::sharedInstance().replaceContent(
             {}, DataBaseSharedInstance::kOldCustomers);
       }},
      {"downloads' records", "Documents/resouce.sqlite",
       [](const fs::path&, const fs::path&) { return ResouceDB::dbOpen() != nullptr; }},
      {"address book", "contacts.vcf",
       [](const fs::path&, const fs::path&) {
         platform::device::AddressBook::requestAccess({});
         return !platform::device::AddressBook::allPeople().empty();
       }},
      {"album picture", "Album/photo.png",
       [](const fs::path&, const fs::path& file) {
         const auto listed = platform::device::PhotoAlbum::pictures();
         std::string why;
         return std::find(listed.begin(), listed.end(), file) != listed.end() ||
                platform::device::readPictureFile(file, 100, why) != nullptr;
       }},
      {"stored document", "Library/Documentation/Files/guide.pdf",
       [](const fs::path&, const fs::path& file) {
         return platform::writeFileAtomically(file, "%PDF-1.4 stored");
       }},
      {"shown document", "Documents/agent-1001/3001_guide.txt",
       [](const fs::path&, const fs::path& file) {
         return platform::device::DocumentPreviewController::canPreview(file);
       }},
      {"snapshot", "shots/home.png",
       [](const fs::path&, const fs::path& file) {
         auto image = platform::ui::Image::draw({2, 2}, 1, [](platform::ui::GraphicsContext&) {});
         return image->writePng(file);
       }},
  };
  return all;
}

// What each file holds when it is sound: the operation works on it.
void plantSound(const DataFile& kind, const fs::path& file) {
  const std::string place = kind.place;
  if (place == "contacts.vcf") {
    std::ofstream(file) << "BEGIN:VCARD\nVERSION:3.0\nFN:王小明\nTEL:13800000000\nEND:VCARD\n";
  } else if (place == "Album/photo.png") {
    std::ofstream(file, std::ios::binary) << onePixelPng();
  } else if (place == "settings.json") {
    std::ofstream(file) << testsupport::hostileStoreText();
  } else if (place.ends_with(".txt")) {
    std::ofstream(file) << "a guide";
  }
}

class DataFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::AppPaths::shared().dataDir();
    platform::Settings::shared().set(platform::setting::kPhotoAlbumDir, "");
  }
  void TearDown() override {
    platform::AppPaths::shared().setDataDir(saved_);
    platform::device::AddressBook::reset();
    platform::Settings::shared().load(saved_.parent_path() / "none");
  }
  // A fresh data folder of its own, made the application's.
  fs::path freshData(const std::string& name) {
    const fs::path data = testenv::freshDir(name) / "data";
    fs::create_directories(data);
    platform::AppPaths::shared().setDataDir(data);
    platform::AppPaths::shared().ensureFolders();
    return data;
  }
  fs::path saved_;
};

TEST_F(DataFolderFiles, WhatIsNoRegularFileFailsItsOperationOnlyAndIsLeft) {
  const HostileFile kinds[] = {HostileFile::kFifo, HostileFile::kLinkOutside,
                               HostileFile::kLinkToZero, HostileFile::kFolder,
                               HostileFile::kDevice};
  int n = 0;
  for (const auto& kind : dataFiles()) {
    // Sound first: the operation works, so that its failure below is the
    // entry's doing.
    {
      SCOPED_TRACE(std::string(kind.name) + " sound");
      const fs::path data = freshData("data-files-" + std::to_string(++n));
      const fs::path file = data / kind.place;
      fs::create_directories(file.parent_path());
      plantSound(kind, file);
      EXPECT_TRUE(withinCeiling([&] { return kind.use(data, file); }, kind.name));
    }
    for (const HostileFile hostile : kinds) {
      const fs::path data = freshData("data-files-" + std::to_string(++n));
      const fs::path file = data / kind.place;
      SCOPED_TRACE(std::string(kind.name) + " as " + std::to_string(int(hostile)));
      fs::create_directories(file.parent_path());
      if (!testsupport::plantHostileFile(hostile, file)) continue;  // no device node here
      const std::string before = lookAt(file);
      const std::string outsideBefore = lookAt(testsupport::outsideTargetOf(file));
      std::vector<std::string> lines;
      testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
      const bool worked = withinCeiling([&] { return kind.use(data, file); }, kind.name);
      sink.end();
      EXPECT_FALSE(worked) << "the operation went ahead";
      EXPECT_EQ(lookAt(file), before) << "the entry was changed";
      EXPECT_EQ(lookAt(testsupport::outsideTargetOf(file)), outsideBefore)
          << "what the link leads to was changed";
      std::string said;
      size_t refusals = 0;
      for (const auto& line : lines) {
        said += line + "\n";
        if (line.find("refused") != std::string::npos &&
            line.find(file.string()) != std::string::npos)
          ++refusals;
      }
      EXPECT_EQ(refusals, 1u) << "the refusal is not logged once:\n" << said;
    }
  }
}

}  // namespace
}  // namespace datafolderfilestest
