#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/web/html_elements.h"

namespace platform::ui {

// One attribute of a start tag: its name in lower case, its value as
// written (character references left as they are, quotes taken off).
struct HtmlAttribute {
  std::string name;
  std::string_view value;
};

// A piece of a page's text as the HTML tokenizer reads it.
struct HtmlToken {
  enum class Kind {
    Text,      // text up to the next markup
    StartTag,  // name, attributes, selfClosing
    EndTag,    // name
    Other,     // a comment, a doctype or other <!...> and <?...>: passed over whole
    End,       // nothing left
  };
  Kind kind = Kind::End;
  std::string_view written;               // the token as it stands in the page
  std::string name;                       // tags: the name in lower case
  html::Tag tag = html::Tag::Other;       // tags: the element, when the builder knows it
  std::vector<HtmlAttribute> attributes;  // start tags: each name once, at most kMaxAttributes
  bool selfClosing = false;               // the start tag ends in "/>"
};

// Reads a page's text token by token, as the HTML tokenizer does: tag and
// attribute names in lower case, quoted and unquoted values, "/>", comments
// to "-->", a lone '<' as text, a tag cut off by the end of the page
// dropped. An attribute named twice keeps its first value; past
// kMaxAttributes a tag's attributes are left out. Text, scripts and style
// sheets are not looked into: rawText() reads an element's text up to its
// end tag.
class HtmlScanner {
 public:
  static constexpr size_t kMaxAttributes = 64;

  explicit HtmlScanner(std::string_view html) : in_(html) {}

  HtmlToken next();
  // The text of a raw-text element (script, style, title ...) up to its end
  // tag, which is read next; to the end of the page when it has none.
  std::string_view rawText(std::string_view name);
  // All that is left (the text of a <plaintext>).
  std::string_view rest();

 private:
  HtmlToken markup(size_t at);
  HtmlToken tag(size_t at, bool closing);
  HtmlToken other(size_t at, size_t end);
  // Reads attributes from pos to the tag's '>'; the position after it, or
  // npos when the page ends first.
  size_t attributes(size_t pos, HtmlToken& token);

  std::string_view in_;
  size_t pos_ = 0;
};

}  // namespace platform::ui
