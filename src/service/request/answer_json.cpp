#include "service/request/answer_json.h"

#include <memory>

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"

namespace answerjson {

namespace {

using Json = nlohmann::json;

using Dom = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the value as nlohmann's own parser does, counting values and
// levels; refusing one stops the parse. With a streamed list, the array
// under its key in the top-level object is not built into the value: each
// of its elements is built alone, handed over and dropped.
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
    if (!count() || !deeper() || !keyed()) return false;
    beginElement();
    return target().start_object(n);
  }
  bool key(Json::string_t& k) {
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
    if (!count() || !deeper()) return false;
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

 private:
  // An element of the list being built.
  struct Element {
    Json value;
    Dom dom{value, false};
  };

  template <class Add>
  bool scalar(Add&& add) {
    if (!count() || !keyed()) return false;
    if (streaming_ && !element_) {
      Element one;
      return add(one.dom) && handOver(one.value);
    }
    return add(target());
  }
  template <class End>
  bool end(End&& close) {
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
    if (streaming_ && !element_) element_ = std::make_unique<Element>();
  }
  Dom& target() { return element_ ? element_->dom : dom_; }
  bool handOver(Json& value) {
    if (list_->element(value)) return true;
    refused_ = true;
    return false;
  }
  bool count() {
    if (++values_ <= maxValues_) return true;
    refused_ = tooMany_ = true;
    return false;
  }
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    refused_ = true;
    return false;
  }

  Dom dom_;
  size_t values_ = 0;
  size_t maxValues_;
  int depth_ = 0;
  int maxDepth_;
  bool refused_ = false;
  bool tooMany_ = false;
  const StreamedList* list_;
  bool keyHeld_ = false;    // the list's key came, its value not yet
  bool streaming_ = false;  // within the list's array
  bool listDone_ = false;   // the list has been read (a second one is kept)
  int listDepth_ = 0;       // the level of the list's array
  std::unique_ptr<Element> element_;
};

// A copy of the value's first members and elements: at most `budget`
// values and about `bytes` bytes of text, whole texts only (a text is
// masked whole, so a personal number is never cut before it is masked).
// Depth is bounded by the parse.
Json headOf(const Json& value, size_t& budget, size_t& bytes) {
  if (value.is_string()) {
    const size_t size = value.get_ref<const std::string&>().size();
    bytes = size >= bytes ? 0 : bytes - size;
    return value;
  }
  if (!value.is_structured()) return value;
  Json out = value.is_object() ? Json::object() : Json::array();
  for (auto it = value.begin(); it != value.end() && budget > 0 && bytes > 0; ++it) {
    --budget;
    if (value.is_object()) {
      const size_t keySize = it.key().size();
      bytes = keySize >= bytes ? 0 : bytes - keySize;
      out[it.key()] = headOf(it.value(), budget, bytes);
    } else {
      out.push_back(headOf(it.value(), budget, bytes));
    }
  }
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
                                 bool* tooMany, const StreamedList* list) {
  Json root;
  BoundedSax sax(root, maxValues, maxDepth, list);
  const bool parsed =
      Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json, true);
  if (tooMany) *tooMany = sax.tooMany();
  if (!parsed || sax.refused()) return std::nullopt;
  return root;
}

std::string logHead(const Json& value, size_t maxBytes) {
  // Values are at least a byte of text each: no more are needed to fill it.
  size_t budget = maxBytes;
  size_t bytes = maxBytes;
  auto text = service::compactJson(platform::redactJson(headOf(value, budget, bytes)));
  if (text.size() <= maxBytes) return text;
  text.resize(boundaryBefore(text, maxBytes));
  return text + "…";
}

}  // namespace answerjson
