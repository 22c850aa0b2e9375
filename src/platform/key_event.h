// One key-down event as the switcher reads it: hardware key code, characters and modifier flags.
#pragma once

#include <QString>

#include <cstdint>

namespace quorvix {

// Hardware virtual key codes of the keys the switcher treats specially.
namespace KeyCode {
inline constexpr std::uint16_t escape = 53;
inline constexpr std::uint16_t leftArrow = 123;
inline constexpr std::uint16_t rightArrow = 124;
// A key without a hardware code of its own here.
inline constexpr std::uint16_t unknown = 0xFFFF;
}  // namespace KeyCode

using ModifierFlags = std::uint32_t;
namespace ModifierFlag {
inline constexpr ModifierFlags shift = 1u << 17;
inline constexpr ModifierFlags control = 1u << 18;
inline constexpr ModifierFlags option = 1u << 19;
inline constexpr ModifierFlags command = 1u << 20;
}  // namespace ModifierFlag

struct KeyEvent {
  std::uint16_t keyCode = KeyCode::unknown;
  QString characters;  // as typed, every modifier applied
  // As typed with every modifier but Shift ignored: Command+1 gives "1", Shift+a gives "A".
  QString charactersIgnoringModifiers;
  ModifierFlags modifierFlags = 0;
  // The key window's focus is on a text object (an editable field or a text view).
  bool firstResponderIsText = false;

  bool operator==(const KeyEvent&) const = default;
};

}  // namespace quorvix
