#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/web/html_document.h"

namespace platform::ui {

// A page's document read on a background thread, with the style sheets and
// pictures it asked for while it was read (its owner fetches them on the
// main thread).
struct BuiltPage {
  std::shared_ptr<HtmlResources> readWith;  // what answered while it was read
  std::unique_ptr<HtmlDocument> document;   // goes before what it was read with
  std::vector<std::string> styleSheetsAsked;
  std::vector<std::string> imagesAsked;
};

// Reads html into a document on a background thread. Its style sheets are
// answered from `styleSheets` (a copy of those that have arrived), its
// pictures not at all (they are asked for again when the page is laid out).
// `done` gets the page on the main run loop; the document then asks its
// owner's resources (HtmlDocument::setResources).
void buildPageInBackground(std::string html, std::string baseUrl,
                           std::map<std::string, std::string> styleSheets,
                           std::function<void(BuiltPage)> done);

// Holds the pages built in the background before they are read, so that a
// test can look at a web view while its page is being read, without racing
// the reading thread. Closed while it lives or until open(); one at a time,
// made and opened on the main thread.
class PageBuildGate {
 public:
  PageBuildGate();
  ~PageBuildGate();
  PageBuildGate(const PageBuildGate&) = delete;
  PageBuildGate& operator=(const PageBuildGate&) = delete;

  void open();
  // How many pages wait at the gate.
  int waiting() const;
};

}  // namespace platform::ui
