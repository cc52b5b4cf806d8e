#include "platform/ui/web/html_bounds.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform::ui {

namespace {

// How far down the open elements an end tag looks for its start.
constexpr size_t kEndTagReach = 256;

bool isAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowered(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isVoid(std::string_view name) {
  return oneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link",
                      "meta", "param", "source", "track", "wbr", "basefont", "bgsound", "frame"});
}

// Elements whose text is not markup: it runs to their end tag.
bool isRawText(std::string_view name) {
  return oneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed",
                      "noframes", "plaintext", "noscript"});
}

// Whether a start tag `name` ends the open element `open` (an implied end).
bool closesOpen(std::string_view name, std::string_view open) {
  if (name == open && oneOf(name, {"p", "li", "dt", "dd", "option", "tr", "td", "th", "a"}))
    return true;
  if (oneOf(name, {"dt", "dd"}) && oneOf(open, {"dt", "dd"})) return true;
  if (oneOf(name, {"td", "th"}) && oneOf(open, {"td", "th"})) return true;
  if (name == "tr" && oneOf(open, {"td", "th"})) return true;
  if (open == "p" && oneOf(name, {"address",  "article", "aside", "blockquote", "div",   "dl",
                                  "fieldset", "footer",  "form",  "h1",         "h2",    "h3",
                                  "h4",       "h5",      "h6",    "header",     "hr",    "main",
                                  "nav",      "ol",      "pre",   "section",    "table", "ul"}))
    return true;
  return false;
}

struct Open {
  std::string name;
  bool kept;
};

class Bounder {
 public:
  Bounder(std::string_view html, const HtmlBounds& bounds) : in_(html), bounds_(bounds) {}

  std::string run() {
    out_.reserve(in_.size());
    size_t i = 0;
    while (i < in_.size()) {
      const size_t lt = in_.find('<', i);
      if (lt == std::string_view::npos) {
        out_.append(in_.substr(i));
        break;
      }
      out_.append(in_.substr(i, lt - i));
      i = tag(lt);
      if (cut_) break;
    }
    return std::move(out_);
  }

 private:
  // Reads the markup at `at` (a '<'); returns where the text goes on.
  size_t tag(size_t at) {
    const std::string_view rest = in_.substr(at);
    if (rest.starts_with("<!--")) {
      const size_t end = in_.find("-->", at + 4);
      return copyTo(at, end == std::string_view::npos ? in_.size() : end + 3);
    }
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const size_t end = in_.find('>', at);
      return copyTo(at, end == std::string_view::npos ? in_.size() : end + 1);
    }
    const bool closing = rest.starts_with("</");
    const size_t nameStart = at + (closing ? 2 : 1);
    if (nameStart >= in_.size() || !isAsciiAlpha(in_[nameStart])) {
      out_ += '<';  // a lone '<' is text
      return at + 1;
    }
    size_t nameEnd = nameStart;
    std::string name;
    while (nameEnd < in_.size() && !isSpace(in_[nameEnd]) && in_[nameEnd] != '/' &&
           in_[nameEnd] != '>') {
      if (name.size() < 32) name += lowered(in_[nameEnd]);
      ++nameEnd;
    }
    bool selfClosing = false;
    const size_t end = endOfTag(nameEnd, selfClosing);
    if (closing) {
      endTag(name, at, end);
      return end;
    }
    return startTag(name, at, end, selfClosing);
  }

  size_t copyTo(size_t from, size_t to) {
    out_.append(in_.substr(from, to - from));
    return to;
  }

  // The position after the tag's '>' (quoted attribute values passed over).
  size_t endOfTag(size_t from, bool& selfClosing) {
    char quote = 0;
    for (size_t i = from; i < in_.size(); ++i) {
      const char c = in_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        if (i > 0 && (in_[i - 1] == '=' || isSpace(in_[i - 1]))) quote = c;
      } else if (c == '>') {
        selfClosing = i > from && in_[i - 1] == '/';
        return i + 1;
      }
    }
    return in_.size();
  }

  size_t startTag(const std::string& name, size_t at, size_t end, bool selfClosing) {
    while (!open_.empty() && closesOpen(name, open_.back().name)) closeTop();
    const bool kept = open_.size() < bounds_.maxDepth;
    // Only the elements built count (a flattened tag makes none).
    if (kept && ++elements_ > bounds_.maxElements) {
      cut_ = true;
      return end;
    }
    if (kept) out_.append(in_.substr(at, end - at));
    if (!selfClosing && !isVoid(name)) open_.push_back({name, kept});
    if (!isRawText(name) || selfClosing) return end;
    // The element's text, as it is, to its end tag (which is read as a tag).
    size_t close = end;
    while (true) {
      close = in_.find("</", close);
      if (close == std::string_view::npos) return kept ? copyTo(end, in_.size()) : in_.size();
      bool same = close + 2 + name.size() <= in_.size();
      for (size_t k = 0; same && k < name.size(); ++k)
        same = lowered(in_[close + 2 + k]) == name[k];
      // A flattened script's or style's text is no page text: it goes.
      if (same) return kept ? copyTo(end, close) : close;
      close += 2;
    }
  }

  void endTag(const std::string& name, size_t at, size_t end) {
    const size_t reach = std::min(open_.size(), kEndTagReach);
    for (size_t k = 1; k <= reach; ++k) {
      if (open_[open_.size() - k].name != name) continue;
      // What lies above it ends with it (as the builder ends it).
      for (size_t n = 1; n < k; ++n) closeTop();
      if (open_.back().kept) out_.append(in_.substr(at, end - at));
      open_.pop_back();
      return;
    }
    // An end tag without a start: left to the builder, which ignores it.
    if (open_.size() < bounds_.maxDepth) out_.append(in_.substr(at, end - at));
  }

  // The top element ends without a tag of its own (the builder closes it).
  void closeTop() { open_.pop_back(); }

  std::string_view in_;
  const HtmlBounds& bounds_;
  std::string out_;
  std::vector<Open> open_;
  size_t elements_ = 0;
  bool cut_ = false;
};

}  // namespace

std::string boundHtml(std::string_view html, const HtmlBounds& bounds) {
  return Bounder(html, bounds).run();
}

}  // namespace platform::ui
