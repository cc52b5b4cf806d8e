/*
 * Remembers measured text widths in one process-wide table shared by threads under a single mutex.
 * A text and its font hash to one slot; a full comparison decides whether that slot answers, and a
 * miss measures and overwrites it.
 */
#include "platform/ui/web/text_widths.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform::ui {

namespace {

struct Slot {
  bool used = false;
  bool bold = false;
  bool italic = false;
  uint8_t length = 0;
  double points = 0;
  int width = 0;
  std::array<char, TextWidths::kMaxText> text{};
};

// The mutex guards the contents of the slots; the array itself never moves.
struct Table {
  std::mutex mutex;
  std::array<Slot, TextWidths::kSlots> slots;
};

// Never destroyed, so threads still running at exit can use it.
Table& table() {
  static auto* kept = new Table;  // lives as long as the process
  return *kept;
}

// FNV-1a over the text and the font's size and style.
uint64_t hashOf(const Font& font, std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ull;
  };
  for (char c : text) mix(static_cast<unsigned char>(c));
  const double points = font.pointSize();
  unsigned char bytes[sizeof points];
  std::memcpy(bytes, &points, sizeof points);
  for (unsigned char b : bytes) mix(b);
  mix(static_cast<unsigned char>(font.isBold() * 2 + font.isItalic()));
  return hash;
}

// Different texts can share a slot, so everything hashed is compared too.
bool holds(const Slot& slot, const Font& font, std::string_view text) {
  return slot.used && slot.points == font.pointSize() && slot.bold == font.isBold() &&
         slot.italic == font.isItalic() && slot.length == text.size() &&
         std::memcmp(slot.text.data(), text.data(), text.size()) == 0;
}

}  // namespace

int TextWidths::width(const Font& font, std::string_view text,
                      const std::function<int()>& measure) {
  // A longer text would not fit the slot's array.
  if (text.size() > kMaxText) return measure();
  auto& kept = table();
  Slot& slot = kept.slots[hashOf(font, text) % kSlots];
  {
    std::lock_guard lock(kept.mutex);
    if (holds(slot, font, text)) return slot.width;
  }
  // Measured outside the lock: two threads may measure the same text, and
  // both find the same width.
  const int measured = measure();
  // Another thread may have filled the slot meanwhile, so every field is written again under one
  // lock.
  std::lock_guard lock(kept.mutex);
  slot.used = true;
  slot.points = font.pointSize();
  slot.bold = font.isBold();
  slot.italic = font.isItalic();
  slot.length = static_cast<uint8_t>(text.size());
  // Bytes left from a longer earlier text stay behind; the length keeps them out of comparisons.
  std::memcpy(slot.text.data(), text.data(), text.size());
  slot.width = measured;
  return measured;
}

void TextWidths::clear() {
  auto& kept = table();
  std::lock_guard lock(kept.mutex);
  // A measurement under way elsewhere can still store its width after this.
  kept.slots.fill(Slot{});
}

}  // namespace platform::ui
