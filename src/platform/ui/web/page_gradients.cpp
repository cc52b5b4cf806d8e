/*
 * Turns the first linear gradient in a CSS background declaration into a url() whose address
 * spells the gradient out, and later reads that address back and paints it with Cairo. Declaration
 * text goes through a bracket-aware splitter, a direction reader and a stop reader into a
 * PageGradient, which is written as an address. Decoding that address gives a PageGradient that
 * can be filled into a box. The writer and the reader of addresses share one format and must
 * change together. The colour parser serves the stops, the fallback colour for gradients of other
 * kinds and the check of colour functions.
 */
#include "platform/ui/web/page_gradients.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/foundation/text_pieces.h"
#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {

// Marks an address as one of these gradients: gradientAddress() writes it first, and gradientAt()
// refuses text that does not begin with it.
constexpr std::string_view kScheme = "agent-gradient:";
constexpr std::string_view kGradientSpaces = " \n\r\t";

std::string_view trimmedText(std::string_view text) {
  return platform::trimmed(text, kGradientSpaces);
}

// The parts of `text` between the separators `at` outside brackets.
std::vector<std::string_view> split(std::string_view text, char at) {
  // The parts are views into `text`, so they must not outlive it; declarationWithoutGradients()
  // also relies on this to work out offsets. Splitting at ' ' takes any of the blanks and drops
  // empty parts, while other separators keep them: "a,,b" gives three parts at ','.
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  // One step past the end, a made-up separator closes the last part. That happens only at depth 0,
  // so a part whose bracket stays open is left out.
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const char c = end ? at : text[i];
    if (c == '(') ++depth;
    // A stray ')' must not take the depth below 0, or no later separator would count.
    if (c == ')') depth = std::max(0, depth - 1);
    const bool separator = at == ' ' ? kGradientSpaces.find(c) != std::string_view::npos : c == at;
    if (depth == 0 && separator) {
      const std::string_view part = trimmedText(text.substr(start, i - start));
      if (!part.empty() || at != ' ') parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

// A number at the start of `text` and what follows it (its unit).
std::optional<double> numberOf(std::string_view text, std::string_view& unit) {
  // std::from_chars takes a leading '-' but no '+', so the plus is stepped over here.
  const size_t begin = !text.empty() && text[0] == '+' ? 1 : 0;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data() + begin, text.data() + text.size(), value,
                                            std::chars_format::fixed);
  // from_chars also reads "inf" and "nan", which are refused here so that they never become angles
  // or positions. `unit` is set only when a number was read.
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  unit = text.substr(static_cast<size_t>(end - text.data()));
  return value;
}

// The value of a hex digit in either case, or -1 for any other character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> hexColor(std::string_view digits) {
  std::vector<int> values;
  for (const char c : digits) {
    const int value = hexDigit(c);
    if (value < 0) return std::nullopt;
    values.push_back(value);
  }
  // A short digit stands for itself doubled, which is a multiplication by 17: 'f' gives 15 * 17 =
  // 255 and '8' gives 136, as "88" would. So "f80" reads as 255, 136, 0.
  const auto component = [&](size_t i, bool shortForm) {
    return shortForm ? values[i] * 17 : values[2 * i] * 16 + values[2 * i + 1];
  };
  switch (values.size()) {
    case 3:
    case 4: {
      const double alpha = values.size() == 4 ? component(3, true) / 255.0 : 1;
      return Color::rgb(component(0, true), component(1, true), component(2, true), alpha);
    }
    case 6:
    case 8: {
      // The channels are passed on as 0 to 255 but alpha as a fraction: a last pair of "80" gives
      // 128 / 255, about 0.5.
      const double alpha = values.size() == 8 ? component(3, false) / 255.0 : 1;
      return Color::rgb(component(0, false), component(1, false), component(2, false), alpha);
    }
    default:
      return std::nullopt;
  }
}

// The arguments of a colour function (commas or spaces, then "/ alpha").
std::vector<std::string_view> colorArguments(std::string_view inside) {
  // Commas win when there are any, and each part is then split at blanks, so "1, 2, 3" and "1 2 3
  // / 50%" both come out as plain lists. The slash is dropped only when it stands alone between
  // blanks.
  std::vector<std::string_view> out;
  for (const auto part : split(inside, inside.find(',') != std::string_view::npos ? ',' : ' '))
    for (const auto piece : split(part, ' '))
      if (piece != "/") out.push_back(piece);
  return out;
}

// A component: a number, or a percent of `whole`.
std::optional<double> component(std::string_view text, double whole) {
  std::string_view unit;
  const auto value = numberOf(text, unit);
  if (!value) return std::nullopt;
  // With 255 as the whole, "50%" gives 127.5; with 1 as the whole, it gives 0.5.
  if (unit == "%") return *value / 100 * whole;
  if (!unit.empty() && unit != "deg") return std::nullopt;
  return *value;
}

// One channel of an HSL colour, for a hue `t` counted in turns. The channel climbs from p to q
// over the first sixth of the turn, stays at q until the half, falls back by two thirds and rests
// at p.
double hueToChannel(double p, double q, double t) {
  // Wraps the hue into one turn, so callers may pass values below 0 or above 1: -1/3 becomes 2/3.
  t -= std::floor(t);
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Expects a lower-case name, as cssColor() passes it, and three arguments or four with alpha.
// Numbers out of range are clamped rather than refused; an argument that is no number makes the
// whole colour unreadable.
std::optional<Color> functionColor(std::string_view name, std::string_view inside) {
  const auto arguments = colorArguments(inside);
  if (arguments.size() != 3 && arguments.size() != 4) return std::nullopt;
  double alpha = 1;
  if (arguments.size() == 4) {
    const auto a = component(arguments[3], 1);
    if (!a) return std::nullopt;
    alpha = std::clamp(*a, 0.0, 1.0);
  }
  if (name == "rgb" || name == "rgba") {
    double channels[3];
    for (int i = 0; i < 3; ++i) {
      const auto c = component(arguments[i], 255);
      if (!c) return std::nullopt;
      channels[i] = std::clamp(*c, 0.0, 255.0) / 255;
    }
    return Color{channels[0], channels[1], channels[2], alpha};
  }
  if (name == "hsl" || name == "hsla") {
    const auto h = component(arguments[0], 360);
    const auto s = component(arguments[1], 1);
    const auto l = component(arguments[2], 1);
    if (!h || !s || !l) return std::nullopt;
    const double hue = *h / 360, sat = std::clamp(*s, 0.0, 1.0), light = std::clamp(*l, 0.0, 1.0);
    // For hsl(120, 100%, 50%), q is 0.5 + 1 - 0.5 = 1 and p is 0. Red, green and blue then look up
    // the hue at 2/3, 1/3 and 0 of a turn and get 0, 1 and 0.
    const double q = light < 0.5 ? light * (1 + sat) : light + sat - light * sat;
    const double p = 2 * light - q;
    return Color{hueToChannel(p, q, hue + 1.0 / 3), hueToChannel(p, q, hue),
                 hueToChannel(p, q, hue - 1.0 / 3), alpha};
  }
  return std::nullopt;
}

// The common names (CSS's basic colours and a few more pages use).
std::optional<Color> namedColor(std::string_view name) {
  static constexpr std::pair<std::string_view, unsigned> kNames[] = {
      {"black", 0x000000},     {"silver", 0xc0c0c0},   {"gray", 0x808080},
      {"grey", 0x808080},      {"white", 0xffffff},    {"maroon", 0x800000},
      {"red", 0xff0000},       {"purple", 0x800080},   {"fuchsia", 0xff00ff},
      {"magenta", 0xff00ff},   {"green", 0x008000},    {"lime", 0x00ff00},
      {"olive", 0x808000},     {"yellow", 0xffff00},   {"navy", 0x000080},
      {"blue", 0x0000ff},      {"teal", 0x008080},     {"aqua", 0x00ffff},
      {"cyan", 0x00ffff},      {"orange", 0xffa500},   {"pink", 0xffc0cb},
      {"gold", 0xffd700},      {"brown", 0xa52a2a},    {"lightgray", 0xd3d3d3},
      {"lightgrey", 0xd3d3d3}, {"darkgray", 0xa9a9a9}, {"darkgrey", 0xa9a9a9}};
  // Kept out of the table because its entries hold only red, green and blue, with no room for
  // alpha.
  if (name == "transparent") return Color::clearColor();
  for (const auto& [known, rgb] : kNames)
    if (known == name) return Color::rgb(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff);
  return std::nullopt;
}

// Whether `text` begins with a colour function or a '#'.
bool looksLikeColor(std::string_view text) {
  // Looser than cssColor() on purpose of its caller: text that starts like a colour but does not
  // read as one still ends findGradient()'s search for the first colour.
  const std::string lower = asciiLower(text);
  return lower.starts_with("#") || lower.starts_with("rgb") || lower.starts_with("hsl") ||
         lower == "transparent" || namedColor(lower).has_value();
}

// A direction argument: an angle or "to" a side or corner (the prefixed
// forms name the side they start from, and count angles as litehtml's
// predecessors did, anticlockwise from rightwards).
bool readDirection(std::string_view argument, bool prefixed, PageGradient& gradient) {
  // False means that the argument is no direction, and findGradient() then tries it as a colour
  // stop. `gradient` is changed only on success.
  const std::string text = asciiLower(argument);
  std::string_view unit;
  if (const auto value = numberOf(text, unit)) {
    double degrees = 0;
    if (unit == "deg")
      degrees = *value;
    else if (unit == "rad")
      degrees = *value * 180 / M_PI;
    else if (unit == "grad")
      degrees = *value * 0.9;
    else if (unit == "turn")
      degrees = *value * 360;
    else if (unit.empty() && *value == 0)
      degrees = 0;
    else
      return false;
    // Unprefixed angles count clockwise from upwards, prefixed ones anticlockwise from rightwards.
    // A prefixed 0deg therefore becomes 90 (rightwards) and a prefixed 90deg becomes 0 (upwards).
    gradient.degrees = prefixed ? 90 - degrees : degrees;
    return true;
  }
  std::vector<std::string_view> words = split(text, ' ');
  if (!prefixed) {
    // Without a prefix the "to" is required. This also sends a plain colour such as "red" back to
    // be read as a stop.
    if (words.empty() || words[0] != "to") return false;
    words.erase(words.begin());
  }
  bool top = false, bottom = false, left = false, right = false;
  for (const auto word : words) {
    top |= word == "top";
    bottom |= word == "bottom";
    left |= word == "left";
    right |= word == "right";
    if (word != "top" && word != "bottom" && word != "left" && word != "right") return false;
  }
  // Opposite sides contradict each other, and a lone "to" names no side.
  if (words.empty() || words.size() > 2 || (top && bottom) || (left && right)) return false;
  if (prefixed) {  // from that side: towards the other
    // A prefixed "top" starts at the top and so runs to the bottom, 180 degrees; "left top" ends
    // up as the bottom right corner.
    std::swap(top, bottom);
    std::swap(left, right);
  }
  using Corner = PageGradient::Corner;
  if (words.size() == 2) {
    // A corner is stored by name and not as an angle, because its angle depends on the shape of
    // the box, which only fill() knows.
    gradient.corner = top ? (left ? Corner::TopLeft : Corner::TopRight)
                          : (left ? Corner::BottomLeft : Corner::BottomRight);
    return true;
  }
  gradient.degrees = top ? 0 : right ? 90 : bottom ? 180 : 270;
  return true;
}

// A colour stop with up to two positions (each a stop of its own); a bare
// position (a hint where the middle colour lies) is passed over.
bool readStop(std::string_view argument, std::vector<PageGradient::Stop>& stops) {
  // Brackets hold together here, so "rgb(1, 2, 3) 10%" is two words. False makes the caller give
  // up the whole gradient, so stops already added for this argument do no harm.
  const auto words = split(argument, ' ');
  if (words.empty()) return false;
  const auto color = cssColor(words[0]);
  if (!color) {
    std::string_view unit;
    return words.size() == 1 && numberOf(words[0], unit).has_value();  // a hint
  }
  if (words.size() > 3) return false;
  if (words.size() == 1) {
    stops.push_back({*color});
    return true;
  }
  // The lengths a stop may stand at besides pixels and percents (in the
  // font's or the view's units: spread between their neighbours here).
  static constexpr std::string_view kOtherUnits[] = {"em",   "rem", "ex", "ch", "vw", "vh", "vmin",
                                                     "vmax", "pt",  "pc", "cm", "mm", "in", "q"};
  // "red 10% 30%" adds two red stops, at 0.1 and 0.3, which makes a plain red band between them.
  for (size_t i = 1; i < words.size(); ++i) {
    std::string_view unit;
    const auto value = numberOf(words[i], unit);
    if (!value) return false;
    using At = PageGradient::Stop::At;
    const std::string lowerUnit = asciiLower(unit);
    if (unit == "%")
      stops.push_back({*color, At::Fraction, *value / 100});
    else if (lowerUnit == "px" || (unit.empty() && *value == 0))
      stops.push_back({*color, At::Pixels, *value});
    else if (std::find(std::begin(kOtherUnits), std::end(kOtherUnits), lowerUnit) !=
             std::end(kOtherUnits))
      stops.push_back({*color});
    else
      return false;  // no length ("1e400%" reads as 1 of the unit "e400%")
  }
  return true;
}

// What findGradient() learned, with offsets into the value it was given.
// declarationWithoutGradients() prefers `gradient`, drops the declaration when `linear` is set
// without one, and otherwise falls back to `firstColor`.
struct FoundGradient {
  size_t begin = 0, end = 0;             // of the function, its closing bracket included
  std::optional<PageGradient> gradient;  // none when it cannot be drawn
  std::string firstColor;                // as written, when it reads as a colour
  bool linear = false;                   // a linear one, drawn here when it reads
};

// The first gradient function in `value`.
std::optional<FoundGradient> findGradient(std::string_view value) {
  const std::string lower = asciiLower(value);
  const size_t name = lower.find("gradient(");
  if (name == std::string::npos) return std::nullopt;
  FoundGradient found;
  found.begin = name;
  // Walks back over the letters, digits and hyphens before "gradient(", so that prefixes and kinds
  // such as "-webkit-repeating-linear-" belong to the function's name.
  while (found.begin > 0 && (std::isalnum(static_cast<unsigned char>(lower[found.begin - 1])) ||
                             lower[found.begin - 1] == '-'))
    --found.begin;
  const size_t open = name + std::string_view("gradient").size();
  int depth = 0;
  size_t close = open;
  // Finds the bracket that closes the function, passing over those of nested colours. If none
  // does, `close` stays at the end of the value and the function takes all the rest.
  for (; close < value.size(); ++close) {
    if (value[close] == '(') ++depth;
    if (value[close] == ')' && --depth == 0) break;
  }
  found.end = std::min(close + 1, value.size());
  const std::string function = lower.substr(found.begin, open - found.begin);
  const std::string_view inside =
      value.substr(open + 1, (close < value.size() ? close : value.size()) - open - 1);
  const auto arguments = split(inside, ',');
  // Directions and shapes are passed over until an argument begins like a colour: "circle, red,
  // blue" gives "red". The search ends there even when that colour cannot be read, which leaves
  // `firstColor` empty.
  for (const auto argument : arguments) {
    const auto first = split(argument, ' ');
    if (!first.empty() && looksLikeColor(first[0])) {
      if (cssColor(first[0])) found.firstColor = std::string(first[0]);
      break;
    }
    // -webkit-gradient(linear, ..., from(#abc), to(#def))
    const std::string lowered = asciiLower(argument);
    if (lowered.starts_with("from(") || lowered.starts_with("color-stop(")) {
      const auto inner = split(
          argument.substr(argument.find('(') + 1, argument.rfind(')') - argument.find('(') - 1),
          ',');
      // The colour is the last argument in both forms: the only one of from(), and the one after
      // the position in color-stop().
      if (!inner.empty() && cssColor(inner.back())) found.firstColor = std::string(inner.back());
      break;
    }
  }
  const bool prefixed = function.starts_with("-webkit-") || function.starts_with("-moz-") ||
                        function.starts_with("-o-");
  std::string plain = function;
  // Cuts up to the second hyphen: "-webkit-linear-gradient" becomes "linear-gradient".
  if (prefixed) plain = plain.substr(plain.find('-', 1) + 1);
  if (plain != "linear-gradient" && plain != "repeating-linear-gradient") return found;
  found.linear = true;
  PageGradient gradient;
  gradient.repeating = plain == "repeating-linear-gradient";
  size_t next = 0;
  // An argument that is no direction is read as the first stop, and the gradient keeps its default
  // direction.
  if (!arguments.empty() && readDirection(arguments[0], prefixed, gradient)) next = 1;
  for (size_t i = next; i < arguments.size(); ++i)
    if (!readStop(arguments[i], gradient.stops)) return found;
  // Arguments that were all hints leave no stops, and so no gradient to draw.
  if (!gradient.stops.empty()) found.gradient = std::move(gradient);
  return found;
}

// Always eight digits, alpha included, because gradientAt() takes the first eight characters of a
// stop as its colour. Channels are rounded to bytes, so an alpha of 0.5 comes back as 128 / 255.
std::string colorHex(const Color& c) {
  char text[16];
  const auto byte = [](double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
  };
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", byte(c.red), byte(c.green), byte(c.blue),
                byte(c.alpha));
  return text;
}

// Written without an exponent, since numberOf() would take one for a unit. A number too long for
// the buffer becomes "0".
std::string numberText(double value) {
  char text[64];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// The stops' places along a line `length` pixels long, as fractions of
// it: the first at 0 and the last at 1 unless placed, those without a
// place spread evenly between their neighbours, none before one earlier.
std::vector<double> stopPlaces(const std::vector<PageGradient::Stop>& stops, double length) {
  using At = PageGradient::Stop::At;
  // `stops` must not be empty, as the first and last places are read directly; fill() checks this
  // beforehand.
  std::vector<std::optional<double>> places;
  for (const auto& stop : stops) {
    if (stop.at == At::Fraction)
      places.push_back(stop.position);
    else if (stop.at == At::Pixels)
      places.push_back(length > 0 ? stop.position / length : 0);
    else
      places.push_back(std::nullopt);
  }
  if (!places.front()) places.front() = 0;
  // A last stop without a place goes to 1, or further if the first lies beyond it. A single stop
  // already got its place as the first one.
  if (!places.back()) places.back() = std::max(1.0, *places.front());
  // Each placed stop is raised to the largest place before it: 0.6 followed by 0.4 becomes 0.6 and
  // 0.6.
  double largest = *places.front();
  for (auto& place : places)
    if (place) largest = *place = std::max(*place, largest);
  std::vector<double> out(places.size());
  for (size_t i = 0; i < places.size();) {
    if (places[i]) {
      out[i] = *places[i];
      ++i;
      continue;
    }
    // A run of unplaced stops from i up to j. Both ends of the list were placed above, so out[i -
    // 1] exists and the search for j ends. Two stops between 0 and 1 get 1/3 and 2/3.
    size_t j = i;
    while (!places[j]) ++j;
    const double from = out[i - 1], to = *places[j];
    for (size_t k = i; k < j; ++k)
      out[k] = from + (to - from) * double(k - i + 1) / double(j - i + 1);
    i = j;
  }
  return out;
}

}  // namespace

std::optional<Color> cssColor(std::string_view text) {
  const std::string lower = asciiLower(trimmedText(text));
  if (lower.starts_with("#")) return hexColor(std::string_view(lower).substr(1));
  const size_t open = lower.find('(');
  if (open != std::string::npos) {
    // The closing bracket must be the last character, so text after the function makes it
    // unreadable. The inside is then what is left without both brackets.
    if (lower.back() != ')') return std::nullopt;
    return functionColor(std::string_view(lower).substr(0, open),
                         std::string_view(lower).substr(open + 1, lower.size() - open - 2));
  }
  return namedColor(lower);
}

std::string gradientAddress(const PageGradient& gradient) {
  using Corner = PageGradient::Corner;
  // The pieces are joined by '_', which none of them contains: kind, direction, then the stops. A
  // line to the right from red to blue at 50% gives "l_a90_ff0000ff_0000ffffp0.5" after the
  // scheme. There are no blanks, commas or brackets, so it can stand unquoted in url().
  std::string out(kScheme);
  out += gradient.repeating ? "r" : "l";
  switch (gradient.corner) {
    case Corner::TopLeft:
      out += "_ctl";
      break;
    case Corner::TopRight:
      out += "_ctr";
      break;
    case Corner::BottomLeft:
      out += "_cbl";
      break;
    case Corner::BottomRight:
      out += "_cbr";
      break;
    case Corner::None:
      out += "_a" + numberText(gradient.degrees);
      break;
  }
  for (const auto& stop : gradient.stops) {
    // A stop without a letter after its colour has no place of its own; 'p' marks a fraction of
    // the line and 'x' a number of pixels.
    out += "_" + colorHex(stop.color);
    if (stop.at == PageGradient::Stop::At::Fraction) out += "p" + numberText(stop.position);
    if (stop.at == PageGradient::Stop::At::Pixels) out += "x" + numberText(stop.position);
  }
  return out;
}

std::optional<PageGradient> gradientAt(std::string_view address) {
  if (!address.starts_with(kScheme)) return std::nullopt;
  const auto parts = split(address.substr(kScheme.size()), '_');
  // The kind, the direction and at least one stop must be there. Anything that does not read
  // exactly gives no gradient, never a partial one.
  if (parts.size() < 3 || (parts[0] != "l" && parts[0] != "r")) return std::nullopt;
  PageGradient gradient;
  gradient.repeating = parts[0] == "r";
  using Corner = PageGradient::Corner;
  const std::string_view direction = parts[1];
  std::string_view rest;
  if (direction.starts_with("a")) {
    const auto degrees = numberOf(direction.substr(1), rest);
    if (!degrees || !rest.empty()) return std::nullopt;
    gradient.degrees = *degrees;
  } else if (direction == "ctl" || direction == "ctr" || direction == "cbl" || direction == "cbr") {
    gradient.corner = direction == "ctl"   ? Corner::TopLeft
                      : direction == "ctr" ? Corner::TopRight
                      : direction == "cbl" ? Corner::BottomLeft
                                           : Corner::BottomRight;
  } else {
    return std::nullopt;
  }
  for (size_t i = 2; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    if (part.size() < 8) return std::nullopt;
    const auto color = hexColor(part.substr(0, 8));
    if (!color) return std::nullopt;
    PageGradient::Stop stop{*color};
    if (part.size() > 8) {
      // The character at 8 tells the kind of position, and the number after it must run to the end
      // of the part.
      const auto position = numberOf(part.substr(9), rest);
      if (!position || !rest.empty() || (part[8] != 'p' && part[8] != 'x')) return std::nullopt;
      stop.at = part[8] == 'p' ? PageGradient::Stop::At::Fraction : PageGradient::Stop::At::Pixels;
      stop.position = *position;
    }
    gradient.stops.push_back(stop);
  }
  return gradient;
}

std::optional<std::string> declarationWithoutGradients(std::string_view property,
                                                       std::string_view value) {
  // No value means that the declaration stays as it was, while an empty string means that it is to
  // be dropped. The property is compared exactly, in lower case.
  if (property != "background" && property != "background-image") return std::nullopt;
  const auto found = findGradient(value);
  if (!found) return std::nullopt;
  // Only the first (topmost) layer of several is drawn.
  std::string layer(value);
  const auto layers = split(value, ',');
  if (layers.size() > 1) {
    // The parts are views into `value`, so the distance between the pointers is the offset where
    // the first layer ends: 26 for "linear-gradient(red, blue), url(a.png)".
    const size_t firstEnd = layers[0].data() + layers[0].size() - value.data();
    if (found->end > firstEnd) return std::nullopt;  // the gradient is a later layer's
    layer = std::string(value.substr(0, firstEnd));
  }
  const std::string before = layer.substr(0, found->begin);
  const std::string after = layer.substr(std::min(found->end, layer.size()));
  if (found->gradient)
    return std::string(property) + ":" + before + "url(" + gradientAddress(*found->gradient) + ")" +
           after;
  // A linear gradient that does not read is no value: the declaration goes,
  // as a browser drops it. One of another kind shows its first colour.
  if (found->linear || found->firstColor.empty()) return std::string();
  // background-image takes no colour, so the colour moves to a property that does; the background
  // shorthand below can hold it in place of the function.
  if (property == "background-image") return "background-color:" + found->firstColor;
  return std::string(property) + ":" + before + found->firstColor + after;
}

// Checks only the four functions listed, wherever they occur; names and hex colours are not looked
// at, and a value without such functions passes.
bool colorsReadable(std::string_view value) {
  static constexpr std::string_view kFunctions[] = {"rgb(", "rgba(", "hsl(", "hsla("};
  const std::string lower = asciiLower(value);
  for (const auto function : kFunctions) {
    for (size_t at = lower.find(function); at != std::string::npos;
         at = lower.find(function, at + 1)) {
      if (at > 0 &&
          (std::isalnum(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '-'))
        continue;  // part of a longer name
      // Takes the first closing bracket, so a nested call, as in "rgb(var(--x))", is cut short and
      // counts as unreadable.
      const size_t close = lower.find(')', at);
      if (close == std::string::npos ||
          !cssColor(std::string_view(lower).substr(at, close - at + 1)))
        return false;
    }
  }
  return true;
}

// `box` sets the geometry of the gradient, while `clip` is the area painted.
void PageGradient::fill(GraphicsContext& context, const Rect& box, const Rect& clip) const {
  if (stops.empty() || box.isEmpty() || clip.isEmpty()) return;
  const double w = box.width(), h = box.height();
  // The gradient line runs through the box's centre; its ends are where
  // the lines square to it through the corners meet it.
  double dx = 0, dy = 0;
  switch (corner) {
    case Corner::TopLeft:
      // The direction is square to the diagonal between the two other corners, so the middle of
      // the line has one colour along that diagonal. In a box of 200 by 100, top right gives (100,
      // -200), square to the diagonal (200, 100).
      dx = -h, dy = -w;
      break;
    case Corner::TopRight:
      dx = h, dy = -w;
      break;
    case Corner::BottomLeft:
      dx = -h, dy = w;
      break;
    case Corner::BottomRight:
      dx = h, dy = w;
      break;
    case Corner::None: {
      const double radians = degrees * M_PI / 180;
      // 0 degrees points up and angles grow clockwise; y grows downwards, hence the minus: 0 gives
      // (0, -1) and 90 gives (1, 0).
      dx = std::sin(radians);
      dy = -std::cos(radians);
      break;
    }
  }
  const double norm = std::hypot(dx, dy);
  if (norm <= 0) return;
  dx /= norm;
  dy /= norm;
  // For a box of 200 by 100 this is 200 at 90 degrees, 100 at 0 and about 212 at 45. Half of it
  // lies on either side of the centre.
  const double length = std::fabs(w * dx) + std::fabs(h * dy);
  const double startX = box.midX() - dx * length / 2, startY = box.midY() - dy * length / 2;
  const std::vector<double> places = stopPlaces(stops, length);
  // Cairo keeps its stops within the line: the line is stretched to take
  // the first and last of them (a repeating gradient's line is the one
  // that repeats, from its first stop to its last).
  const bool repeats = repeating && places.back() > places.front();
  const double first = repeats ? places.front() : std::min(places.front(), 0.0);
  const double last = repeats ? places.back() : std::max(places.back(), 1.0);
  // Never 0: a repeating line has its last stop after its first, and any other covers at least 0
  // to 1. Stops at -0.5, 0.5 and 1 give a span of 1.5 and offsets of 0, 2/3 and 1.
  const double span = last - first;
  cairo_t* cr = context.cairo();
  cairo_pattern_t* pattern =
      cairo_pattern_create_linear(startX + dx * length * first, startY + dy * length * first,
                                  startX + dx * length * last, startY + dy * length * last);
  for (size_t i = 0; i < stops.size(); ++i) {
    const Color& c = stops[i].color;
    const double offset = (places[i] - first) / span;
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.red, c.green, c.blue, c.alpha);
  }
  // Without repeating, the end colours go on beyond the line. Repeating stops that all share one
  // place leave nothing to repeat and are drawn this way too.
  cairo_pattern_set_extend(pattern, repeats ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  // Saving and restoring keeps the pattern from staying the context's source. Cairo holds its own
  // reference to it while it is set, and the one made here is let go at the end.
  cairo_save(cr);
  cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

}  // namespace platform::ui
