// The photo album's folders and the reading of its picture files.
#include "platform/device/photo_album.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/device/document_preview_controller.h"
#include "platform/device/media_samples.h"
#include "platform/device/picture_file.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/testing/ui_test.h"
#include "support/picture_heads.h"
#include "support/printers.h"
#include "support/wait_for.h"

namespace platform::device {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PhotoAlbumTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    base = AppPaths::shared().dataDir() / "album-test";
    fs::remove_all(base);
    fs::create_directories(base);
  }
  void TearDown() override {
    Settings::shared().clearOverrides();
    UiTest::TearDown();
  }
  fs::path base;
};

// Where the person's pictures folder is, as the desktop names it.
TEST_F(PhotoAlbumTest, ThePicturesFolderIsTheDesktopsOwn) {
  const fs::path config = base / "config";
  fs::create_directories(config);
  ScopedEnv home("HOME", (base / "home").string());
  ScopedEnv configHome("XDG_CONFIG_HOME", config.string());
  unsetenv("XDG_PICTURES_DIR");
  const struct {
    const char* what;
    const char* userDirs;  // nullptr: no user-dirs.dirs
    fs::path folder;
  } cases[] = {
      {"no user-dirs.dirs", nullptr, base / "home" / "Pictures"},
      {"under the home folder, in the desktop's language",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n"
       "XDG_PICTURES_DIR=\"$HOME/图片\"\n",
       base / "home" / "图片"},
      {"an absolute folder", "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"turned off: the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"a relative folder is none", "XDG_PICTURES_DIR=\"photos\"\n", base / "home" / "Pictures"},
  };
  for (const auto& c : cases) {
    fs::remove(config / "user-dirs.dirs");
    if (c.userDirs) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
    EXPECT_EQ(PhotoAlbum::picturesFolder(), c.folder) << c.what;
  }
  // A FIFO in its place is not waited on: the default holds.
  fs::remove(config / "user-dirs.dirs");
  ASSERT_EQ(::mkfifo((config / "user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(PhotoAlbum::picturesFolder(), base / "home" / "Pictures");
  fs::remove(config / "user-dirs.dirs");
  ScopedEnv pictures("XDG_PICTURES_DIR", "$HOME/Fotos");
  EXPECT_EQ(PhotoAlbum::picturesFolder(), base / "home" / "Fotos") << "the environment first";
}

// The album: the pictures folder, then the data folder's Album; PNG and
// JPEG files by name; a folder set in the settings instead of both.
TEST_F(PhotoAlbumTest, TheAlbumListsPngAndJpegFilesFolderByFolder) {
  ScopedEnv home("HOME", (base / "home").string());
  ScopedEnv pictures("XDG_PICTURES_DIR", (base / "home" / "Pictures").string());
  const fs::path mine = base / "home" / "Pictures";
  const fs::path album = AppPaths::shared().dataDir() / "Album";
  fs::remove_all(album);
  fs::create_directories(mine / "holiday");
  fs::create_directories(album);
  for (const fs::path& file : {mine / "b.JPG", mine / "a.jpeg", mine / "notes.txt",
                               mine / "holiday" / "deep.png", album / "c.png", album / "d.gif"})
    std::ofstream(file) << "x";
  EXPECT_EQ(PhotoAlbum::pictures(),
            (std::vector<fs::path>{mine / "a.jpeg", mine / "b.JPG", album / "c.png"}));
  EXPECT_EQ(PhotoAlbum::folderNames(), "图片、相册");

  Settings::shared().set(setting::kPhotoAlbumDir, album.string());
  EXPECT_EQ(PhotoAlbum::pictures(), std::vector<fs::path>{album / "c.png"});
  EXPECT_EQ(PhotoAlbum::folders(), std::vector<fs::path>{album});
  EXPECT_EQ(PhotoAlbum::folderNames(), "Album") << "a folder of the settings by its own name";
  Settings::shared().set(setting::kPhotoAlbumDir, (mine / "holiday" / "").string());
  EXPECT_EQ(PhotoAlbum::folderNames(), "holiday");
}

TEST_F(PhotoAlbumTest, WithoutAPicturesFolderTheAlbumIsNamedAlone) {
  ScopedEnv home("HOME", (base / "home").string());
  ScopedEnv pictures("XDG_PICTURES_DIR", (base / "home").string());  // turned off
  EXPECT_EQ(PhotoAlbum::folderNames(), "相册");
}

TEST(JpegHeader, TheFrameHeaderIsFoundBehindTheMetadata) {
  // SOI, an APP1 block, a fill byte, a DQT block, then SOF2 (progressive)
  // for 3000 x 2000.
  const std::string jpeg(
      "\xFF\xD8"
      "\xFF\xE1\x00\x06"
      "Exif"
      "\xFF\xFF"
      "\xDB\x00\x04\x00\x00"
      "\xFF\xC2\x00\x11\x08\x07\xD0\x0B\xB8\x03",
      27);
  EXPECT_EQ(jpegDimensions(jpeg), std::make_pair(3000u, 2000u));
  EXPECT_EQ(pictureKindOf(jpeg), PictureKind::Jpeg);
  EXPECT_EQ(pictureKindOf(std::string("\x89PNG\r\n\x1a\n", 8)), PictureKind::Png);
  EXPECT_EQ(pictureKindOf("GIF89a"), std::nullopt);
  // Cut before the frame header, a scan first, a broken length.
  EXPECT_EQ(jpegDimensions(jpeg.substr(0, 20)), std::nullopt);
  EXPECT_EQ(jpegDimensions(std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)), std::nullopt);
  EXPECT_EQ(jpegDimensions(std::string("\xFF\xD8\xFF\xE1\x00\x01", 6)), std::nullopt);
  // The Huffman table marker shares the frame headers' range.
  EXPECT_EQ(jpegDimensions(std::string("\xFF\xD8\xFF\xC4\x00\x02"
                                       "\xFF\xC0\x00\x11\x08\x00\x10\x00\x20\x03",
                                       16)),
            std::make_pair(32u, 16u));
}

// Pictures are read within their caps, scaled down to the size asked for,
// and refused with a reason.
TEST_F(PhotoAlbumTest, PictureFilesAreReadScaledAndRefusedWithAReason) {
  std::string error;
  ASSERT_TRUE(writeMediaSample(MediaSample::JpegPhoto, base / "photo.jpg", 0, error, 640, 480))
      << error;
  auto png = ui::Image::draw({400, 100}, 1, [](ui::GraphicsContext& c) {
    c.fillRect({0, 0, 400, 100}, ui::Color::blueColor());
  });
  ASSERT_TRUE(png->writePng(base / "wide.png"));
  std::ofstream(base / "broken.jpg") << "\xFF\xD8\xFF\xE0 not a picture";
  std::ofstream(base / "named.png") << "GIF89a";
  // A PNG past the head its kind is told by (a megabyte) is read whole;
  // cut short past that head, it is refused.
  uint32_t seed = 1;
  auto noise = ui::Image::draw({640, 640}, 1, [&](ui::GraphicsContext& c) {
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 640; ++x) {
        seed = seed * 1664525u + 1013904223u;
        c.fillRect({static_cast<double>(x), static_cast<double>(y), 1, 1},
                   ui::Color{(seed >> 8 & 255) / 255.0, (seed >> 16 & 255) / 255.0,
                             (seed >> 24) / 255.0, 1});
      }
  });
  ASSERT_TRUE(noise->writePng(base / "noise.png"));
  const auto noiseBytes = fs::file_size(base / "noise.png");
  ASSERT_GT(noiseBytes, 1u << 20);
  fs::copy_file(base / "noise.png", base / "cut.png");
  fs::resize_file(base / "cut.png", noiseBytes - 4096);

  const struct {
    const char* file;
    int maxSide;
    int width, height;  // 0: refused
  } cases[] = {
      {"photo.jpg", 4096, 640, 480}, {"photo.jpg", 160, 160, 120},  {"wide.png", 4096, 400, 100},
      {"wide.png", 200, 200, 50},    {"broken.jpg", 4096, 0, 0},    {"named.png", 4096, 0, 0},
      {"missing.png", 4096, 0, 0},   {"noise.png", 4096, 640, 640}, {"cut.png", 4096, 0, 0},
  };
  for (const auto& c : cases) {
    std::string why;
    auto image = readPictureFile(base / c.file, c.maxSide, why);
    if (c.width == 0) {
      EXPECT_FALSE(image) << c.file;
      EXPECT_FALSE(why.empty()) << c.file;
      continue;
    }
    ASSERT_TRUE(image) << c.file << ": " << why;
    EXPECT_EQ(image->pixelWidth(), c.width) << c.file;
    EXPECT_EQ(image->pixelHeight(), c.height) << c.file;
  }
  // The decoded photo is the test picture, not an empty one.
  std::string why;
  auto photo = readPictureFile(base / "photo.jpg", 64, why);
  ASSERT_TRUE(photo) << why;
  EXPECT_GT(photo->pixelAt(2, 2).alpha, 0.99);

  Settings::shared().set(setting::kMaxPictureBytes, "100");
  EXPECT_FALSE(readPictureFile(base / "photo.jpg", 4096, why));
  EXPECT_EQ(why, "larger than 100 bytes");
}

// A photo of 8000 x 8000 pixels, picked (at most 2048 on a side) or
// previewed (4096), is scaled as it is decoded: what its decoding holds at
// once stays within the bound, and the picture still comes as large as the
// bound lets it, with the photo's pixels in it.
TEST_F(PhotoAlbumTest, ALargePhotoIsDecodedScaledWithinTheBound) {
  std::string error;
  ASSERT_TRUE(writeMediaSample(MediaSample::JpegPhoto, base / "large.jpg", 0, error, 8000, 8000))
      << error;
  const struct {
    int maxSide;
    int side;  // of the picture read
  } cases[] = {{2048, 2048}, {ui::Image::kMaxPictureSide, 4000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxSide);
    std::string why;
    auto image = readPictureFile(base / "large.jpg", c.maxSide, why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->pixelWidth(), c.side);
    EXPECT_EQ(image->pixelHeight(), c.side);
    EXPECT_GT(image->pixelAt(c.side / 2, c.side / 2).alpha, 0.99);
    EXPECT_LE(jpegDecodingHeldMost(), kMaxPictureDecodingBytes);
  }
}

// A picture whose decoding would hold more than its bound is refused as too
// large before any of it is decoded (the decoder never starts), counted by
// what its header says the decoding holds: a full-colour JPEG of 48 million
// pixels, a progressive one of 36 (a third the size as a baseline JPEG
// passes), a PNG wider, taller, or both, than a picture may be (one at the
// bound is tried). The preview says so.
TEST_F(PhotoAlbumTest, APicturePastItsBoundIsRefusedBeforeItIsDecoded) {
  const struct {
    const char* name;
    std::string bytes;
    uint64_t decodingBytes;  // 0: not a JPEG
    bool tooLarge;
  } cases[] = {
      {"full-colour.jpg", testsupport::jpegHead(0xC0, 8000, 6000, 0x11), 144'000'000, true},
      {"progressive.jpg", testsupport::jpegHead(0xC2, 6000, 6000, 0x22), 162'000'000, true},
      {"baseline.jpg", testsupport::jpegHead(0xC0, 6000, 6000, 0x22), 54'000'000, false},
      {"wide.png", testsupport::pngHead(5000, 10), 0, true},
      {"tall.png", testsupport::pngHead(10, 5000), 0, true},
      {"large.png", testsupport::pngHead(5000, 5000), 0, true},
      {"at-the-bound.png", testsupport::pngHead(4096, 4096), 0, false},
  };
  auto screen = std::make_shared<ui::ViewController>();
  showWindow(screen);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(base / c.name, std::ios::binary) << c.bytes;
    if (c.decodingBytes > 0) {
      const auto frame = jpegFrame(c.bytes);
      ASSERT_TRUE(frame);
      EXPECT_EQ(jpegDecodingBytes(*frame), c.decodingBytes);
    }
    const int decodes = jpegDecodesStarted();
    std::string why;
    bool tooLarge = false;
    EXPECT_FALSE(readPictureFile(base / c.name, 4096, why, &tooLarge));
    EXPECT_EQ(tooLarge, c.tooLarge) << why;
    // The one within the bound is tried (its made-up data does not decode).
    if (c.decodingBytes > 0) EXPECT_EQ(jpegDecodesStarted() - decodes, c.tooLarge ? 0 : 1) << why;
  }

  // The preview of a picture too large says so, by its name.
  auto preview = DocumentPreviewController::present(base / "wide.png", "", screen, false);
  ASSERT_TRUE(testsupport::waitFor([&] {
    return driver.isShowingText("无法预览：图片过大 wide.png");
  })) << driver.dump();
}

}  // namespace
}  // namespace platform::device
