#include "service/request/answer_json.h"

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"

namespace answerjson {

namespace {

using Json = nlohmann::json;

// Builds the value as nlohmann's own parser does, counting values and
// levels; refusing one stops the parse.
class BoundedSax {
 public:
  BoundedSax(Json& root, size_t maxValues, int maxDepth)
      : dom_(root, false), maxValues_(maxValues), maxDepth_(maxDepth) {}

  bool null() { return count() && dom_.null(); }
  bool boolean(bool v) { return count() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return count() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return count() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return count() && dom_.number_float(v, s);
  }
  bool string(Json::string_t& v) { return count() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return count() && dom_.binary(v); }
  bool start_object(size_t n) { return count() && deeper() && dom_.start_object(n); }
  bool key(Json::string_t& k) { return dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(size_t n) { return count() && deeper() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    return dom_.parse_error(position, token, error);
  }

  bool refused() const { return refused_ || dom_.is_errored(); }
  bool tooMany() const { return tooMany_; }

 private:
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

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  size_t values_ = 0;
  size_t maxValues_;
  int depth_ = 0;
  int maxDepth_;
  bool refused_ = false;
  bool tooMany_ = false;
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
                                 bool* tooMany) {
  Json root;
  BoundedSax sax(root, maxValues, maxDepth);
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
