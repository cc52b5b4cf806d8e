/*
 * Holds one table of element names with their parsing rules and derives the Tag numbers from it,
 * so that names, numbers and flags cannot drift apart. A caller turns a lower-case name into a Tag
 * once with tagOf, then asks has or flagsOf about that Tag without comparing strings again. The
 * table is a macro expanded twice: here into the enumerators, and in html_elements.cpp into the
 * lookup entries. Both expansions put one extra item at position 0, and this shared order is what
 * ties a Tag to its name and flags.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The HTML elements the tree builder treats apart (HTML's "in body" and
// "in table" rules), known by a number so that a page's open elements are
// compared quickly.
namespace platform::ui::html {

// Each flag is one bit, so a row of the table joins several with |: P is 4 + 8 + 128 = 140. The
// last two bits, 256 and 512, do not fit in a byte, which is why flags are carried as uint16_t
// throughout.
enum TagFlag : uint16_t {
  // Mostly joined with kSpecial; Image and Menuitem carry it alone, so neither flag can stand in
  // for the other.
  kVoid = 1 << 0,             // no content, no end tag (<br>, <img> ...)
  // In the table this bit is never joined with another, so a formatting element is never special
  // and does not stop the searches kSpecial stops.
  kFormatting = 1 << 1,       // <b>, <a>, <font> ...
  kSpecial = 1 << 2,          // other elements' end tags and a new <li> look no further
  // Independent of kSpecial: Dialog and Main end an open paragraph without being special. P has
  // the flag too, so a new <p> ends the one before it.
  kClosesParagraph = 1 << 3,  // its start tag first ends an open <p>
  kHeading = 1 << 4,          // <h1> to <h6>
  // Html carries it, so a search down the open elements stops at the root at the latest. Each
  // element with this flag is also kSpecial.
  kEndsScope = 1 << 5,        // an end tag looks no further down
  // Table itself does not have it; code that means the table as well must test Tag::Table
  // separately.
  kTablePart = 1 << 6,        // a table's rows, cells, groups, caption
  kImpliedEnd = 1 << 7,       // ended by the start of some siblings (<p>, <li>, <option> ...)
  // Noscript is left out, so its content is not marked as raw text; Plaintext has neither text
  // flag.
  kRawText = 1 << 8,          // its text runs as it is to its end tag (<script>, <style> ...)
  // No row has both this and kRawText. To ask whether an element's content is plain text of either
  // kind, pass kRawText | kEscapableText to has.
  kEscapableText = 1 << 9,    // the same, with character references (<title>, <textarea>)
};

// name, enumerator, flags
#define AGENT_HTML_TAGS(X)                                    \
  X("a", A, kFormatting)                                      \
  X("address", Address, kSpecial | kClosesParagraph)          \
  X("applet", Applet, kSpecial | kEndsScope)                  \
  X("area", Area, kSpecial | kVoid)                           \
  X("article", Article, kSpecial | kClosesParagraph)          \
  X("aside", Aside, kSpecial | kClosesParagraph)              \
  X("b", B, kFormatting)                                      \
  X("base", Base, kSpecial | kVoid)                           \
  X("basefont", Basefont, kSpecial | kVoid)                   \
  X("bgsound", Bgsound, kSpecial | kVoid)                     \
  X("big", Big, kFormatting)                                  \
  X("blockquote", Blockquote, kSpecial | kClosesParagraph)    \
  X("body", Body, kSpecial)                                   \
  X("br", Br, kSpecial | kVoid)                               \
  X("button", Button, kSpecial)                               \
  X("caption", Caption, kSpecial | kEndsScope | kTablePart)   \
  X("center", Center, kSpecial | kClosesParagraph)            \
  X("code", Code, kFormatting)                                \
  X("col", Col, kSpecial | kVoid | kTablePart)                \
  X("colgroup", Colgroup, kSpecial | kTablePart)              \
  X("dd", Dd, kSpecial | kImpliedEnd)                         \
  X("details", Details, kSpecial | kClosesParagraph)          \
  X("dialog", Dialog, kClosesParagraph)                       \
  X("dir", Dir, kSpecial | kClosesParagraph)                  \
  X("div", Div, kSpecial | kClosesParagraph)                  \
  X("dl", Dl, kSpecial | kClosesParagraph)                    \
  X("dt", Dt, kSpecial | kImpliedEnd)                         \
  X("em", Em, kFormatting)                                    \
  X("embed", Embed, kSpecial | kVoid)                         \
  X("fieldset", Fieldset, kSpecial | kClosesParagraph)        \
  X("figcaption", Figcaption, kSpecial | kClosesParagraph)    \
  X("figure", Figure, kSpecial | kClosesParagraph)            \
  X("font", Font, kFormatting)                                \
  X("footer", Footer, kSpecial | kClosesParagraph)            \
  X("form", Form, kSpecial | kClosesParagraph)                \
  X("frame", Frame, kSpecial)                                 \
  X("frameset", Frameset, kSpecial)                           \
  X("h1", H1, kSpecial | kClosesParagraph | kHeading)         \
  X("h2", H2, kSpecial | kClosesParagraph | kHeading)         \
  X("h3", H3, kSpecial | kClosesParagraph | kHeading)         \
  X("h4", H4, kSpecial | kClosesParagraph | kHeading)         \
  X("h5", H5, kSpecial | kClosesParagraph | kHeading)         \
  X("h6", H6, kSpecial | kClosesParagraph | kHeading)         \
  X("head", Head, kSpecial)                                   \
  X("header", Header, kSpecial | kClosesParagraph)            \
  X("hgroup", Hgroup, kSpecial | kClosesParagraph)            \
  X("hr", Hr, kSpecial | kVoid | kClosesParagraph)            \
  X("html", Html, kSpecial | kEndsScope)                      \
  X("i", I, kFormatting)                                      \
  X("iframe", Iframe, kSpecial | kRawText)                    \
  X("image", Image, kVoid)                                    \
  X("img", Img, kSpecial | kVoid)                             \
  X("input", Input, kSpecial | kVoid)                         \
  X("isindex", Isindex, kSpecial)                             \
  X("keygen", Keygen, kSpecial | kVoid)                       \
  X("li", Li, kSpecial | kImpliedEnd)                         \
  X("link", Link, kSpecial | kVoid)                           \
  X("listing", Listing, kSpecial | kClosesParagraph)          \
  X("main", Main, kClosesParagraph)                           \
  X("marquee", Marquee, kSpecial | kEndsScope)                \
  X("math", Math, 0)                                          \
  X("menu", Menu, kSpecial | kClosesParagraph)                \
  X("menuitem", Menuitem, kVoid)                              \
  X("meta", Meta, kSpecial | kVoid)                           \
  X("nav", Nav, kSpecial | kClosesParagraph)                  \
  X("nobr", Nobr, kFormatting)                                \
  X("noembed", Noembed, kSpecial | kRawText)                  \
  X("noframes", Noframes, kSpecial | kRawText)                \
  X("noscript", Noscript, kSpecial)                           \
  X("object", Object, kSpecial | kEndsScope)                  \
  X("ol", Ol, kSpecial | kClosesParagraph)                    \
  X("optgroup", Optgroup, kImpliedEnd)                        \
  X("option", Option, kImpliedEnd)                            \
  X("p", P, kSpecial | kClosesParagraph | kImpliedEnd)        \
  X("param", Param, kSpecial | kVoid)                         \
  X("plaintext", Plaintext, kSpecial | kClosesParagraph)      \
  X("pre", Pre, kSpecial | kClosesParagraph)                  \
  X("rb", Rb, kImpliedEnd)                                    \
  X("rp", Rp, kImpliedEnd)                                    \
  X("rt", Rt, kImpliedEnd)                                    \
  X("rtc", Rtc, kImpliedEnd)                                  \
  X("ruby", Ruby, 0)                                          \
  X("s", S, kFormatting)                                      \
  X("script", Script, kSpecial | kRawText)                    \
  X("section", Section, kSpecial | kClosesParagraph)          \
  X("select", Select, kSpecial)                               \
  X("small", Small, kFormatting)                              \
  X("source", Source, kSpecial | kVoid)                       \
  X("strike", Strike, kFormatting)                            \
  X("strong", Strong, kFormatting)                            \
  X("style", Style, kSpecial | kRawText)                      \
  X("summary", Summary, kSpecial | kClosesParagraph)          \
  X("svg", Svg, 0)                                            \
  X("table", Table, kSpecial | kClosesParagraph | kEndsScope) \
  X("tbody", Tbody, kSpecial | kTablePart)                    \
  X("td", Td, kSpecial | kEndsScope | kTablePart)             \
  X("template", Template, kSpecial | kEndsScope)              \
  X("textarea", Textarea, kSpecial | kEscapableText)          \
  X("tfoot", Tfoot, kSpecial | kTablePart)                    \
  X("th", Th, kSpecial | kEndsScope | kTablePart)             \
  X("thead", Thead, kSpecial | kTablePart)                    \
  X("title", Title, kSpecial | kEscapableText)                \
  X("tr", Tr, kSpecial | kTablePart)                          \
  X("track", Track, kSpecial | kVoid)                         \
  X("tt", Tt, kFormatting)                                    \
  X("u", U, kFormatting)                                      \
  X("ul", Ul, kSpecial | kClosesParagraph)                    \
  X("wbr", Wbr, kSpecial | kVoid)                             \
  X("xmp", Xmp, kSpecial | kClosesParagraph | kRawText)

// Numbers follow the order of the rows: Other is 0, A is 1, Address is 2. Inserting a row
// renumbers those after it, which is harmless as long as the numbers are not kept outside the
// program. One byte leaves room for 255 rows besides Other.
enum class Tag : uint8_t {
  // Must stay first, since entry 0 of the lookup array is its placeholder, with no flags; has is
  // therefore false for it whatever is asked.
  Other,  // an element the builder has no rule of its own for
#define AGENT_HTML_TAG_ENUM(name, tag, flags) tag,
  AGENT_HTML_TAGS(AGENT_HTML_TAG_ENUM)
#undef AGENT_HTML_TAG_ENUM
};

// The match is exact and nothing is lowered here: "DIV" gives Tag::Other, as an unknown name does.
// The view is only read during the call.
Tag tagOf(std::string_view lowerCaseName);
// The tag is used as an array index without a check, so it must be one of the enumerators.
uint16_t flagsOf(Tag tag);
// True when at least one of the given flags is set, not necessarily all. Td has 4 + 32 + 64 = 100,
// so asking for kVoid | kTablePart (65) leaves 64 and answers true. To require several flags
// together, call it once for each.
inline bool has(Tag tag, uint16_t flags) {
  return (flagsOf(tag) & flags) != 0;
}

}  // namespace platform::ui::html
