// How the values tests compare print in a failure's message: a kind or an
// end by its name, a picture by its size, scale and name (not its bytes).
// Found by gtest where a test includes this header.
#pragma once

#include <ostream>

#include "platform/device/pdf_page_drawer.h"
#include "platform/ui/image.h"
#include "service/request/answer_reading.h"

// gtest finds this by argument-dependent lookup, so it has to stand in the namespace that declares
// the enum, here the global one. A value that matches none of the cases leaves the switch and
// prints as its number.
inline void PrintTo(AnswerReading::Kind kind, std::ostream* out) {
  switch (kind) {
    case AnswerReading::Kind::kNotJson:
      *out << "kNotJson";
      return;
    case AnswerReading::Kind::kHeaderOnly:
      *out << "kHeaderOnly";
      return;
    case AnswerReading::Kind::kUndecodable:
      *out << "kUndecodable";
      return;
    case AnswerReading::Kind::kTooLarge:
      *out << "kTooLarge";
      return;
    case AnswerReading::Kind::kStopped:
      *out << "kStopped";
      return;
    case AnswerReading::Kind::kDecoded:
      *out << "kDecoded";
      return;
  }
  *out << "AnswerReading::Kind(" << static_cast<int>(kind) << ")";
}

namespace platform::ui {

// The name goes in brackets after the scale, and the brackets are left out when the picture has no
// name.
inline void PrintTo(const Image& image, std::ostream* out) {
  *out << "a picture of " << image.pixelWidth() << " x " << image.pixelHeight()
       << " pixels at scale " << image.scale();
  if (!image.name().empty()) *out << " (" << image.name() << ")";
}

// Takes the pointer so that a failed comparison shows the picture it points to rather than an
// address. Null is tested before the dereference and prints as words.
inline void PrintTo(const ImagePtr& image, std::ostream* out) {
  if (!image) {
    *out << "no picture";
    return;
  }
  PrintTo(*image, out);
}

}  // namespace platform::ui

namespace platform::device {

// Each case returns, so the line after the switch is reached by a value without a case here; a new
// enumerator prints as its number until it gets one.
inline void PrintTo(DrawnPage::End end, std::ostream* out) {
  switch (end) {
    case DrawnPage::End::kDrawn:
      *out << "kDrawn";
      return;
    case DrawnPage::End::kNoSuchPage:
      *out << "kNoSuchPage";
      return;
    case DrawnPage::End::kTooLarge:
      *out << "kTooLarge";
      return;
    case DrawnPage::End::kMemoryBound:
      *out << "kMemoryBound";
      return;
    case DrawnPage::End::kWorkBound:
      *out << "kWorkBound";
      return;
    case DrawnPage::End::kStopped:
      *out << "kStopped";
      return;
    case DrawnPage::End::kCutOff:
      *out << "kCutOff";
      return;
    case DrawnPage::End::kUnmeasured:
      *out << "kUnmeasured";
      return;
    case DrawnPage::End::kFontUnreadable:
      *out << "kFontUnreadable";
      return;
    case DrawnPage::End::kFailed:
      *out << "kFailed";
      return;
  }
  *out << "DrawnPage::End(" << static_cast<int>(end) << ")";
}

// Puts the end first, through the overload above, then the picture and the measurements.
inline void PrintTo(const DrawnPage& page, std::ostream* out) {
  PrintTo(page.end, out);
  *out << ", ";
  // Qualified, so the picture overloads of platform::ui are the ones looked up.
  ui::PrintTo(page.image, out);
  *out << ", " << page.workSeconds << " s of work, " << page.peakBytes << " bytes at the most";
}

}  // namespace platform::device
