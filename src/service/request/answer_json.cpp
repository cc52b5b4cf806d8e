#include "service/request/answer_json.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"

namespace answerjson {

namespace {

using Json = nlohmann::json;

using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

// The escape that begins with the backslash at `at`: its length when it is
// valid (a surrogate pair counts as one), or 0 and in *spoilt the length of
// what is to read as U+FFFD: a high surrogate not followed by a low one, a
// low one alone, "\u" without four hex digits, a backslash before any
// other letter (a printable one goes with it). A backslash that ends the
// text counts as valid: the parser refuses the text cut short. Backslashes
// outside texts are taken for escapes too: they spoil the JSON whatever
// they become.
size_t escapeAt(std::string_view text, size_t at, size_t* spoilt) {
  auto hexValue = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The code unit of "\uXXXX" at `from`, or -1 when there is none.
  auto unitAt = [&](size_t from) {
    if (from + 6 > text.size() || text[from] != '\\' || text[from + 1] != 'u') return -1;
    int unit = 0;
    for (size_t i = from + 2; i < from + 6; ++i) {
      const int digit = hexValue(text[i]);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  };
  if (at + 1 == text.size()) return 1;
  const char kind = text[at + 1];
  if (kind == '"' || kind == '\\' || kind == '/' || kind == 'b' || kind == 'f' || kind == 'n' ||
      kind == 'r' || kind == 't')
    return 2;
  if (kind != 'u') {
    *spoilt = kind >= 0x20 && kind < 0x7F ? 2 : 1;
    return 0;
  }
  const int unit = unitAt(at);
  if (unit < 0) {
    size_t length = 2;
    while (length < 6 && at + length < text.size() && hexValue(text[at + length]) >= 0) ++length;
    *spoilt = length;
    return 0;
  }
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    const int low = unitAt(at + 6);
    if (low >= 0xDC00 && low <= 0xDFFF) return 12;
    *spoilt = 6;
    return 0;
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    *spoilt = 6;
    return 0;
  }
  return 6;
}

// Whether an escape of the text is to be mended: a look at each backslash
// (found by memchr), so that a text without one is parsed as it is.
bool needsMending(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const void* found = std::memchr(text.data() + at, '\\', text.size() - at);
    if (!found) return false;
    at = static_cast<size_t>(static_cast<const char*>(found) - text.data());
    size_t spoilt = 0;
    const size_t length = escapeAt(text, at, &spoilt);
    if (length == 0) return true;
    at += length;
  }
  return false;
}

// The text as the parser reads it, a byte at a time, with every invalid
// escape given as "\ufffd" (escapeAt). Constant work per byte, nothing
// copied.
class EscapeMending {
 public:
  explicit EscapeMending(std::string_view text) : text_(text) { advance(); }

  bool done() const { return done_; }
  char current() const { return current_; }
  size_t mended() const { return mended_; }

  void advance() {
    if (pending_ != pendingEnd_) {
      current_ = *pending_++;
      return;
    }
    if (at_ == text_.size()) {
      done_ = true;
      return;
    }
    current_ = text_[at_];
    if (current_ != '\\') {
      ++at_;
      return;
    }
    size_t spoilt = 0;
    if (const size_t length = escapeAt(text_, at_, &spoilt)) {
      pending_ = text_.data() + at_ + 1;
      pendingEnd_ = text_.data() + at_ + length;
      at_ += length;
      return;
    }
    ++mended_;
    pending_ = kReplacement.data() + 1;
    pendingEnd_ = kReplacement.data() + kReplacement.size();
    at_ += spoilt;
  }

 private:
  static constexpr std::string_view kReplacement = "\\ufffd";

  std::string_view text_;
  size_t at_ = 0;  // the next byte of the text not yet given
  const char* pending_ = nullptr;
  const char* pendingEnd_ = nullptr;  // the rest of an escape being given
  char current_ = 0;
  bool done_ = false;
  size_t mended_ = 0;
};

// Text that comes a piece at a time, mended as EscapeMending mends it: an
// escape is looked at whole (the next 12 bytes are fetched before a
// backslash is read), and only the bytes not yet given are held.
class StreamMending {
 public:
  explicit StreamMending(TextSource& source) : source_(source) { advance(); }

  bool done() const { return done_; }
  char current() const { return current_; }
  size_t mended() const { return mended_; }
  // The text went on past kMaxBare bytes with no text, number or literal.
  bool refused() const { return refused_; }

  void advance() {
    if (pendingAt_ < pendingEnd_) {
      current_ = pending_[pendingAt_++];
      return;
    }
    for (;;) {
      if (!ahead(1)) {
        done_ = true;
        return;
      }
      current_ = held_[at_];
      if (inText_ || !isBlank(current_) || !afterBlank_) break;
      ++at_;  // a blank after a blank outside a text changes nothing
    }
    // The parser keeps what it read since its last text, number or
    // literal: blanks come one at a time, and a run of brackets, commas and
    // colons alone is bounded.
    if (current_ == '"') inText_ = !inText_;
    afterBlank_ = !inText_ && isBlank(current_);
    const bool bare = !inText_ && (afterBlank_ || std::strchr("{}[],:", current_) != nullptr);
    bareRun_ = bare ? bareRun_ + 1 : 0;
    if (bareRun_ > kMaxBare) {
      refused_ = done_ = true;
      return;
    }
    if (current_ != '\\') {
      ++at_;
      return;
    }
    ahead(kLongestEscape + 1);
    const std::string_view rest(held_.data() + at_, held_.size() - at_);
    size_t spoilt = 0;
    if (const size_t length = escapeAt(rest, 0, &spoilt)) {
      give(rest.substr(1, length - 1));
      at_ += length;
      return;
    }
    ++mended_;
    give(kReplacement.substr(1));
    at_ += spoilt;
  }

 private:
  static constexpr std::string_view kReplacement = "\\ufffd";
  static constexpr size_t kLongestEscape = 12;  // a surrogate pair
  static constexpr size_t kMaxBare = size_t{1} << 20;

  static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // Whether a byte lies ahead, fetching pieces until `bytes` do (fewer
  // only at the text's end).
  bool ahead(size_t bytes) {
    while (held_.size() - at_ < bytes && !ended_) {
      held_.erase(0, at_);
      at_ = 0;
      if (!source_.next(held_)) ended_ = true;
    }
    return at_ < held_.size();
  }
  void give(std::string_view bytes) {
    bytes.copy(pending_, bytes.size());
    pendingAt_ = 0;
    pendingEnd_ = bytes.size();
  }

  TextSource& source_;
  std::string held_;
  size_t at_ = 0;  // the next byte of held_ not yet given
  bool ended_ = false;
  char pending_[kLongestEscape] = {};
  size_t pendingAt_ = 0;
  size_t pendingEnd_ = 0;  // the rest of an escape being given
  char current_ = 0;
  bool done_ = false;
  size_t mended_ = 0;
  bool inText_ = false;
  bool afterBlank_ = false;
  size_t bareRun_ = 0;
  bool refused_ = false;
};

// The parser's input: an input iterator over the mended text (end: none).
template <class Mending>
class MendedInput {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  MendedInput() = default;
  explicit MendedInput(Mending& mending) : mending_(&mending) {}
  char operator*() const { return mending_->current(); }
  MendedInput& operator++() {
    mending_->advance();
    return *this;
  }
  bool operator==(const MendedInput& other) const { return atEnd() == other.atEnd(); }
  bool operator!=(const MendedInput& other) const { return !(*this == other); }

 private:
  bool atEnd() const { return !mending_ || mending_->done(); }
  Mending* mending_ = nullptr;
};

// Builds the value as nlohmann's own parser does, counting the values it
// holds and the levels; refusing one stops the parse. An object or array past the levels
// goes in as null, and what it holds is counted and skipped. With a
// streamed list, the array under its key in the top-level object is not
// built into the value: each of its elements is built alone, handed over
// and dropped.
class BoundedSax {
 public:
  BoundedSax(Json& root, size_t maxValues, int maxDepth, const StreamedList* list)
      : dom_(root, false), maxValues_(maxValues), maxDepth_(maxDepth), list_(list) {}

  bool null() {
    return scalar([](Dom& d) { return d.null(); });
  }
  bool boolean(bool v) {
    return scalar([v](Dom& d) { return d.boolean(v); });
  }
  bool number_integer(Json::number_integer_t v) {
    return scalar([v](Dom& d) { return d.number_integer(v); });
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return scalar([v](Dom& d) { return d.number_unsigned(v); });
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return scalar([v, &s](Dom& d) { return d.number_float(v, s); });
  }
  bool string(Json::string_t& v) {
    return scalar([&v](Dom& d) { return d.string(v); });
  }
  bool binary(Json::binary_t& v) {
    return scalar([&v](Dom& d) { return d.binary(v); });
  }
  bool start_object(size_t n) {
    if (skipped_ > 0 || depth_ == maxDepth_) return skip();
    if (!count()) return false;
    ++depth_;
    if (!keyed()) return false;
    beginElement();
    return target().start_object(n);
  }
  bool key(Json::string_t& k) {
    if (skipped_ > 0) return true;
    if (list_ && !listDone_ && !streaming_ && depth_ == 1 && k == list_->key) {
      keyHeld_ = true;  // the list's key goes into the value only when it is no array
      return true;
    }
    return target().key(k);
  }
  bool end_object() {
    return end([](Dom& d) { return d.end_object(); });
  }
  bool start_array(size_t n) {
    if (skipped_ > 0 || depth_ == maxDepth_) return skip();
    if (!count()) return false;
    ++depth_;
    if (keyHeld_) {
      keyHeld_ = false;
      streaming_ = true;
      listDepth_ = depth_;
      return true;
    }
    if (!keyed()) return false;
    beginElement();
    return target().start_array(n);
  }
  bool end_array() {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    if (streaming_ && !element_ && depth_ == listDepth_) {
      --depth_;
      streaming_ = false;
      listDone_ = true;
      return true;
    }
    return end([](Dom& d) { return d.end_array(); });
  }
  bool parse_error(size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    return dom_.parse_error(position, token, error);
  }

  bool refused() const {
    return refused_ || dom_.is_errored() || (element_ && element_->dom.is_errored());
  }
  bool tooMany() const { return tooMany_; }
  size_t cut() const { return cut_; }
  bool stopped() const { return stopped_; }

 private:
  // An element of the list being built.
  struct Element {
    Json value;
    Dom dom{value, false};
  };

  template <class Add>
  bool scalar(Add&& add) {
    if (skipped_ > 0) return true;
    if (!count()) return false;
    return place(add);
  }
  // A value that holds nothing: it goes where the next value goes.
  template <class Add>
  bool place(Add&& add) {
    if (!keyed()) return false;
    if (streaming_ && !element_) {
      elementFrom_ = held_ - 1;
      Element one;
      return add(one.dom) && handOver(one.value);
    }
    return add(target());
  }
  // An object or array past the levels, or within one: the outermost
  // becomes null, the rest is only followed until it closes (it holds
  // nothing).
  bool skip() {
    if (skipped_++ > 0) return true;
    ++cut_;
    return count() && place([](Dom& d) { return d.null(); });
  }
  template <class End>
  bool end(End&& close) {
    if (skipped_ > 0) {
      --skipped_;
      return true;
    }
    --depth_;
    if (!close(target())) return false;
    if (element_ && depth_ == listDepth_) {
      auto done = std::move(element_);
      return handOver(done->value);
    }
    return true;
  }
  // A value where the list's key was held: the key goes into the value.
  bool keyed() {
    if (!keyHeld_) return true;
    keyHeld_ = false;
    Json::string_t k = list_->key;
    return dom_.key(k);
  }
  void beginElement() {
    if (streaming_ && !element_) {
      elementFrom_ = held_ - 1;
      element_ = std::make_unique<Element>();
    }
  }
  Dom& target() { return element_ ? element_->dom : dom_; }
  // An element of the list, whole: handed over, and its values are no
  // longer held.
  bool handOver(Json& value) {
    if (++elements_ > list_->maxElements) {
      refused_ = tooMany_ = true;
      return false;
    }
    held_ = elementFrom_;
    if (list_->element(value)) return true;
    refused_ = stopped_ = true;
    return false;
  }
  bool count() {
    if (++held_ <= maxValues_) return true;
    refused_ = tooMany_ = true;
    return false;
  }

  Dom dom_;
  size_t held_ = 0;  // values built and not handed over
  size_t maxValues_;
  int depth_ = 0;
  int maxDepth_;
  bool refused_ = false;
  bool tooMany_ = false;
  bool stopped_ = false;
  size_t skipped_ = 0;  // levels open within an object or array past the levels
  size_t cut_ = 0;      // objects and arrays past the levels
  const StreamedList* list_;
  bool keyHeld_ = false;    // the list's key came, its value not yet
  bool streaming_ = false;  // within the list's array
  bool listDone_ = false;   // the list has been read (a second one is kept)
  int listDepth_ = 0;       // the level of the list's array
  size_t elements_ = 0;     // the list's elements handed over
  size_t elementFrom_ = 0;  // the values held before the element being built
  std::unique_ptr<Element> element_;
};

// A copy of the value's first members and elements: at most `budget`
// values and about `bytes` bytes of text, whole texts only (a text is
// masked whole, so a personal number is never cut before it is masked);
// `cut` is set when something is left out. Depth is bounded by the parse.
Json headOf(const Json& value, size_t& budget, size_t& bytes, bool& cut) {
  if (value.is_string()) {
    const size_t size = value.get_ref<const std::string&>().size();
    bytes = size >= bytes ? 0 : bytes - size;
    return value;
  }
  if (!value.is_structured()) return value;
  Json out = value.is_object() ? Json::object() : Json::array();
  auto it = value.begin();
  for (; it != value.end() && budget > 0 && bytes > 0; ++it) {
    --budget;
    if (value.is_object()) {
      const size_t keySize = it.key().size();
      bytes = keySize >= bytes ? 0 : bytes - keySize;
      out[it.key()] = headOf(it.value(), budget, bytes, cut);
    } else {
      out.push_back(headOf(it.value(), budget, bytes, cut));
    }
  }
  if (it != value.end()) cut = true;
  return out;
}

// The length of the longest prefix of at most `limit` bytes that ends on a
// UTF-8 character boundary.
size_t boundaryBefore(const std::string& text, size_t limit) {
  size_t at = limit;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return at;
}

}  // namespace

std::optional<Json> parseBounded(std::string_view text, size_t maxValues, int maxDepth,
                                 ParseNotes* notes, const StreamedList* list) {
  Json root;
  BoundedSax sax(root, maxValues, maxDepth, list);
  size_t mended = 0;
  bool parsed = false;
  if (!needsMending(text)) {
    parsed =
        Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  } else {
    EscapeMending mending(text);
    parsed = Json::sax_parse(MendedInput<EscapeMending>(mending), MendedInput<EscapeMending>(),
                             &sax, nlohmann::json::input_format_t::json, true);
    mended = mending.mended();
  }
  if (notes) *notes = {sax.tooMany(), mended, sax.cut(), sax.stopped()};
  if (!parsed || sax.refused()) return std::nullopt;
  return root;
}

std::optional<Json> parseBounded(TextSource& text, size_t maxValues, int maxDepth,
                                 ParseNotes* notes, const StreamedList* list) {
  Json root;
  BoundedSax sax(root, maxValues, maxDepth, list);
  StreamMending mending(text);
  const bool parsed =
      Json::sax_parse(MendedInput<StreamMending>(mending), MendedInput<StreamMending>(), &sax,
                      nlohmann::json::input_format_t::json, true);
  if (notes)
    *notes = {sax.tooMany() || mending.refused(), mending.mended(), sax.cut(), sax.stopped()};
  if (!parsed || sax.refused() || mending.refused()) return std::nullopt;
  return root;
}

std::string logHead(const Json& value, size_t maxBytes) {
  // Values are at least a byte of text each: no more are needed to fill it.
  size_t budget = maxBytes;
  size_t bytes = maxBytes;
  bool cut = false;
  auto text = service::compactJson(platform::redactJson(headOf(value, budget, bytes, cut)));
  // A head whose masked texts came out shorter than the bound is marked cut
  // as well: it never reads as the whole answer.
  if (text.size() > maxBytes)
    text.resize(boundaryBefore(text, maxBytes));
  else if (!cut)
    return text;
  return text + "…";
}

}  // namespace answerjson
