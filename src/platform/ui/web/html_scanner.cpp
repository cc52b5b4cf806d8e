/*
 * Cuts a page's HTML into tokens, one per call of next(): runs of text, tags with their
 * attributes, and other markup such as comments and doctypes. next() decides by the character at
 * pos_ and hands markup to markup(), which picks tag() or other(). Each moves pos_ just past what
 * it took, so the next call carries on from there. next() doesn't know which elements hold raw
 * text: the caller asks for that with rawText() or rest(), right after the start tag and before
 * the next token.
 */
#include "platform/ui/web/html_scanner.h"

#include <algorithm>

#include "platform/foundation/text_pieces.h"

namespace platform::ui {

namespace {

constexpr size_t kNoEnd = std::string_view::npos;

bool isAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isTagSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Whether the '<' at `at` begins markup rather than text.
bool startsMarkup(std::string_view in, size_t at) {
  // A '<' that ends the page is text.
  if (at + 1 >= in.size()) return false;
  const char c = in[at + 1];
  return isAsciiAlpha(c) || c == '/' || c == '!' || c == '?';
}

}  // namespace

HtmlToken HtmlScanner::next() {
  if (pos_ >= in_.size()) return {};
  if (in_[pos_] == '<' && startsMarkup(in_, pos_)) return markup(pos_);
  // The text runs to the next '<' that begins markup (a lone '<' is text).
  size_t end = in_.find('<', pos_ + 1);
  while (end != kNoEnd && !startsMarkup(in_, end)) end = in_.find('<', end + 1);
  // "a < b<i>" gives the text "a < b": the '<' before the space is passed over, the one before 'i'
  // ends the run.
  if (end == kNoEnd) end = in_.size();
  HtmlToken token;
  token.kind = HtmlToken::Kind::Text;
  token.written = in_.substr(pos_, end - pos_);
  pos_ = end;
  return token;
}

HtmlToken HtmlScanner::markup(size_t at) {
  const std::string_view rest = in_.substr(at);
  if (rest.starts_with("<!--")) {
    // "<!-->" and "<!--->" end at once; otherwise "-->" (or "--!>") does.
    if (rest.starts_with("<!-->")) return other(at, at + 5);
    if (rest.starts_with("<!--->")) return other(at, at + 6);
    size_t end = at + 4;
    while (true) {
      end = in_.find("--", end);
      if (end == kNoEnd) return other(at, in_.size());
      if (in_.substr(end + 2).starts_with(">")) return other(at, end + 3);
      if (in_.substr(end + 2).starts_with("!>")) return other(at, end + 4);
      // One step, not two, since the dashes may overlap: in "<!--a--->" the "--" at 5 is followed
      // by '-', the one at 6 by '>'.
      ++end;
    }
  }
  if (rest.starts_with("</")) {
    if (rest.size() > 2 && isAsciiAlpha(rest[2])) return tag(at, true);
    if (rest.starts_with("</>")) return other(at, at + 3);  // ignored by the tokenizer
  } else if (isAsciiAlpha(rest[1])) {
    // rest[1] exists, as next() comes here only after startsMarkup() has seen that character.
    return tag(at, false);
  }
  // A doctype, a processing instruction or a bogus comment: to the next '>'.
  const size_t close = in_.find('>', at);
  return other(at, close == kNoEnd ? in_.size() : close + 1);
}

HtmlToken HtmlScanner::other(size_t at, size_t end) {
  HtmlToken token;
  token.kind = HtmlToken::Kind::Other;
  token.written = in_.substr(at, end - at);
  pos_ = end;
  return token;
}

HtmlToken HtmlScanner::tag(size_t at, bool closing) {
  HtmlToken token;
  token.kind = closing ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag;
  size_t pos = at + (closing ? 2 : 1);
  while (pos < in_.size() && !isTagSpace(in_[pos]) && in_[pos] != '/' && in_[pos] != '>') {
    if (in_[pos] != '\0') token.name += asciiLower(in_[pos]);
    ++pos;
  }
  token.tag = html::tagOf(token.name);
  const size_t end = attributes(pos, token);
  // No '>' was found outside a quoted value.
  if (end == kNoEnd) {
    // The page ends inside the tag: the tag is no tag, and nothing follows.
    pos_ = in_.size();
    return {};
  }
  // An end tag's attributes are read all the same, so that a '>' inside a quoted value doesn't end
  // it early.
  if (closing) {
    token.attributes.clear();
    token.selfClosing = false;
  }
  token.written = in_.substr(at, end - at);
  pos_ = end;
  return token;
}

size_t HtmlScanner::attributes(size_t pos, HtmlToken& token) {
  const size_t n = in_.size();
  auto add = [&](std::string name, std::string_view value) {
    // Attributes past the limit are still scanned, only not kept; this also bounds the search for
    // duplicates below.
    if (token.attributes.size() >= kMaxAttributes) return;
    for (const auto& a : token.attributes)
      if (a.name == name) return;  // the first one counts
    token.attributes.push_back({std::move(name), value});
  };
  while (true) {
    while (pos < n && isTagSpace(in_[pos])) ++pos;
    if (pos >= n) return kNoEnd;
    if (in_[pos] == '>') return pos + 1;
    if (in_[pos] == '/') {
      ++pos;
      if (pos < n && in_[pos] == '>') {
        token.selfClosing = true;
        return pos + 1;
      }
      // A '/' elsewhere only separates: "<a/b>" has the attribute "b".
      continue;
    }
    // The attribute's name ('=' may begin it).
    std::string name(1, asciiLower(in_[pos++]));
    while (pos < n && !isTagSpace(in_[pos]) && in_[pos] != '/' && in_[pos] != '>' &&
           in_[pos] != '=') {
      // Longer names are cut, so two that share their first 256 characters count as duplicates.
      if (name.size() < 256) name += asciiLower(in_[pos]);
      ++pos;
    }
    size_t look = pos;
    while (look < n && isTagSpace(in_[look])) ++look;
    if (look >= n) return kNoEnd;
    // Without '=' past the spaces, the attribute has an empty value and the next one starts at
    // `look`: "a = b" is one attribute, "a b" two.
    if (in_[look] != '=') {
      add(std::move(name), {});
      pos = look;
      continue;
    }
    pos = look + 1;
    while (pos < n && isTagSpace(in_[pos])) ++pos;
    if (pos >= n) return kNoEnd;
    if (in_[pos] == '"' || in_[pos] == '\'') {
      const size_t close = in_.find(in_[pos], pos + 1);
      // An unclosed quote runs to the page's end, and the whole tag is dropped with it.
      if (close == kNoEnd) return kNoEnd;
      add(std::move(name), in_.substr(pos + 1, close - pos - 1));
      pos = close + 1;
      continue;
    }
    if (in_[pos] == '>') {
      add(std::move(name), {});
      return pos + 1;
    }
    // A '/' belongs to an unquoted value: "<a href=x/>" gives "x/" and isn't self-closing.
    const size_t start = pos;
    while (pos < n && !isTagSpace(in_[pos]) && in_[pos] != '>') ++pos;
    add(std::move(name), in_.substr(start, pos - start));
  }
}

// `name` must be in lower case, since only the page's side is lowered. The end tag stays unread,
// for next() to return.
std::string_view HtmlScanner::rawText(std::string_view name) {
  size_t close = pos_;
  while (true) {
    close = in_.find("</", close);
    if (close == kNoEnd) return rest();
    const size_t after = close + 2 + name.size();
    bool same = after <= in_.size();
    for (size_t k = 0; same && k < name.size(); ++k)
      same = asciiLower(in_[close + 2 + k]) == name[k];
    // The name must end here too: "</scripts>" doesn't close "script".
    if (same &&
        (after == in_.size() || isTagSpace(in_[after]) || in_[after] == '/' || in_[after] == '>'))
      break;
    close += 2;
  }
  const std::string_view text = in_.substr(pos_, close - pos_);
  pos_ = close;
  return text;
}

std::string_view HtmlScanner::rest() {
  const std::string_view text = in_.substr(pos_);
  pos_ = in_.size();
  return text;
}

}  // namespace platform::ui
