#pragma once

namespace platform::render {

// What the desktop's pointer shows over the phone's screen: an I-beam over
// a field that takes typing, a hand over what acts on a click, else the
// arrow.
enum class PointerShape { Arrow, Hand, IBeam };

}  // namespace platform::render
