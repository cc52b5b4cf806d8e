#pragma once

#include <string>

namespace platform::ui {

// The one face every text is set in: a CJK-capable family installed with the
// application (Debian's fonts-wqy-microhei), named explicitly so that text
// measures the same on every machine whatever fonts it has besides.
inline constexpr const char* kTextFamily = "WenQuanYi Micro Hei";

// Text is set at kMaxFontPoints at the most (a larger size is set at it),
// and drawn at kMaxDrawnFontPixels to the em at the most in the pixels of
// what it is drawn into (larger, it is not drawn): FreeType cannot make a
// font past 65,535 pixels to the em, and the face it once failed with stays
// failed for every text of the process after it.
inline constexpr double kMaxFontPoints = 4096;
inline constexpr double kMaxDrawnFontPixels = 16384;

// A font: a name as the caller gave it, a size in points and a weight.
// Every name is drawn with kTextFamily; a name that says "Bold" is drawn bold.
class Font {
 public:
  static Font systemFont(double size) { return Font("System", size, false); }
  static Font boldSystemFont(double size) { return Font("System-Bold", size, true); }
  static Font named(const std::string& name, double size);

  const std::string& name() const { return name_; }
  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font withSize(double size) const {
    Font f = *this;
    f.size_ = size;
    return f;
  }
  // The same face slanted (web pages ask for it; the kit never does).
  Font withItalic(bool italic) const {
    Font f = *this;
    f.italic_ = italic;
    return f;
  }
  bool isItalic() const { return italic_; }

  // The height of one line, ascender and descender (positive), in points.
  double lineHeight() const;
  double ascender() const;
  double descender() const;

  bool operator==(const Font&) const = default;

 private:
  Font(std::string name, double size, bool bold)
      : name_(std::move(name)), size_(size), bold_(bold) {}
  std::string name_;
  double size_ = 17;
  bool bold_ = false;
  bool italic_ = false;
};

}  // namespace platform::ui
