#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/web/html_document.h"

namespace platform::ui {

// A page's document read and laid out on a background thread, with the
// style sheets and pictures it asked for meanwhile (its owner fetches them
// on the main thread).
struct BuiltPage {
  std::shared_ptr<HtmlResources> readWith;  // what answered meanwhile
  std::unique_ptr<HtmlDocument> document;   // goes before what it was read with
  Size size;                                // laid out for the viewport asked
  std::vector<std::string> styleSheetsAsked;
  std::vector<std::string> imagesAsked;
};

// What a page is read and laid out with off the main thread: copies of the
// style sheets and pictures that have arrived (pictures are immutable).
struct ArrivedResources {
  std::map<std::string, std::string> styleSheets;
  std::map<std::string, ImagePtr> images;
};

// The page's text within its bounds, made where the page is read (a large
// page's bounding takes time too).
using BoundPage = std::function<BoundedHtml()>;

// Set by the owner of a page being read when it no longer wants it: the
// bounding, the reading (its style rules, text and pictures) and the
// layout stop where they are, so that the thread is soon free; what was
// made goes on that thread and `done` is not called. A page still waiting
// for its turn is dropped. Every page being read stops so when the process
// ends.
using BuildAbandon = std::shared_ptr<std::atomic<bool>>;

// Whether the page read with `abandon` is no longer wanted (or the process
// ends). Any thread.
bool buildAbandoned(const BuildAbandon& abandon);

// Reads a page into a document on a background thread and lays it out for
// a viewport of that size, answering its style sheets and pictures from
// `arrived`. A page whose layout passes HtmlDocument::maxLayoutSteps() is
// read again, cut to half the elements its layout had reached (and ending
// with the cut page's note), until its layout fits. `done` gets the page on the main run loop; the
// document then asks its owner's resources (HtmlDocument::setResources). At most two pages are read
// or laid out at once in the process; of those waiting, the newest goes first.
void buildPageInBackground(BoundPage page, std::string baseUrl, Size viewport,
                           ArrivedResources arrived, std::function<void(BuiltPage)> done,
                           BuildAbandon abandon = {});

// The points a page's reading passes where a test may hold it
// (platform/foundation/test_gate.h): each of the (at most two) build threads
// before it takes the next page, so that a test can look at a web view
// meanwhile without racing the reading thread; and a page being read at its
// first question for a style sheet or picture that has not arrived (once its
// elements are made and the default style rules matched at them), so that a
// test can drop a build that is running.
inline constexpr const char* kPageBuildGate = "page build";
inline constexpr const char* kPageReadGate = "page read";

}  // namespace platform::ui
