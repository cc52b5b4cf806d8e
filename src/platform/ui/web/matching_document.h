/*
 * Gives litehtml a container with fixed answers, so that a page is parsed and styled without
 * fonts, images or a screen. The constructor does the reading, during which litehtml calls back
 * for fonts, media features and elements; afterwards document() and elements() expose the result.
 * Drawing and navigation callbacks do nothing, and the sizes reported come from simple arithmetic,
 * so they do not vary with the fonts installed.
 */
#pragma once

#include <litehtml/litehtml.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/web/style_matching.h"

// A page read by litehtml with nothing to draw it on, to look at how its
// style rules match: its elements made within a SelectorWork, as the HTML
// plug-in makes them, or (with none) litehtml's own. Uses litehtml's code.
namespace platform::ui {

class MatchingDocument : public litehtml::document_container {
 public:
  // Reads `html` with `context`'s master style sheet; `work` (if any)
  // outlives the document.
  MatchingDocument(const std::string& html, litehtml::context& context, SelectorWork* work)
      : work_(work) {
    // Must come before the document is created, because create_element already asks work_ for
    // elements during parsing.
    if (work_) work_->beginPass();
    document_ = litehtml::document::createFromUTF8(html.c_str(), this, &context);
  }
  // The document calls back into this container as it is torn down, for instance to delete fonts,
  // so it is released while the container is still whole. A copy of document() must not outlive
  // this object.
  ~MatchingDocument() { document_.reset(); }
  // The document holds the address of this container, which a copy would not share.
  MatchingDocument(const MatchingDocument&) = delete;
  MatchingDocument& operator=(const MatchingDocument&) = delete;

  const litehtml::document::ptr& document() const { return document_; }

  // The page's elements in document order, text left out.
  std::vector<litehtml::element::ptr> elements() const {
    std::vector<litehtml::element::ptr> out;
    if (document_) collect(document_->root(), out);
    return out;
  }

  // Metrics follow from the size alone: 16 gives ascent 16, descent 4, height 20 and x-height 8.
  // Every font shares one handle, as nothing here tells fonts apart.
  litehtml::uint_ptr create_font(const char*, int size, int, litehtml::font_style, unsigned int,
                                 litehtml::font_metrics* fm) override {
    if (fm) {
      fm->ascent = size;
      fm->descent = size / 4;
      fm->height = size + size / 4;
      fm->x_height = size / 2;
      fm->draw_spaces = true;
    }
    return 1;
  }
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const char* text, litehtml::uint_ptr) override {
    // Counts bytes, not characters: "abc" is 24 wide, and so is a single Chinese character of
    // three UTF-8 bytes.
    return static_cast<int>(std::strlen(text)) * 8;
  }
  void draw_text(litehtml::uint_ptr, const char*, litehtml::uint_ptr, litehtml::web_color,
                 const litehtml::position&) override {}
  int pt_to_px(int pt) const override { return pt; }
  int get_default_font_size() const override { return 16; }
  const char* get_default_font_name() const override { return "sans"; }
  void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
  void load_image(const char*, const char*, bool) override {}
  void get_image_size(const char*, const char*, litehtml::size& sz) override {
    sz.width = sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
  void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&,
                    bool) override {}
  void set_caption(const char*) override {}
  void set_base_url(const char*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
  void set_cursor(const char*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
  // The sheet's text is left untouched, so linked and imported sheets add no rules; those matched
  // come from the page's own styles and the context's master sheet.
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override {
    // Keep equal to the sizes in get_media_features, so that layout and media queries see the same
    // window.
    client = litehtml::position(0, 0, 320, 480);
  }
  std::shared_ptr<litehtml::element> create_element(
      const char* tag, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>& doc) override {
    // Null makes litehtml create its own element for the tag.
    return work_ ? work_->makeElement(tag, doc) : nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    // A rule under max-width 400px applies at this width, one under min-width 400px does not.
    media.width = media.device_width = 320;
    media.height = media.device_height = 480;
    media.color = 8;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "CN";
  }

 private:
  static void collect(const litehtml::element::ptr& element,
                      std::vector<litehtml::element::ptr>& out) {
    // Also ends the walk for a document without a root. An element is added before its children,
    // which gives document order.
    if (!element || element->get_display() == litehtml::display_inline_text) return;
    out.push_back(element);
    for (size_t i = 0; i < element->get_children_count(); ++i)
      collect(element->get_child(static_cast<int>(i)), out);
  }

  // Not owned; null when litehtml's own elements are wanted.
  SelectorWork* work_;
  litehtml::document::ptr document_;
};

}  // namespace platform::ui
