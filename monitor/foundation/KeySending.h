#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace GlobalVars {

/// A text box as the keypads type into it: its text (UTF-8), the caret and the selection,
/// counted in characters. A selection of length 0 is none.
struct TextBoxEdit {
  std::string text;
  std::size_t caret = 0;
  std::size_t selectionStart = 0;
  std::size_t selectionLength = 0;

  friend bool operator==(const TextBoxEdit&, const TextBoxEdit&) = default;
};

/// The box after the keys were typed into it, as the keypads send them: a character types
/// itself over the selection, and the backspace character (code 8) deletes the selection
/// or the character before the caret. Nothing when the keys use any other notation
/// ("{TAB}", "+", "^", "%", "~", brackets, braces, other control characters).
std::optional<TextBoxEdit> EnviarTeclas(std::string_view keys, const TextBoxEdit& box);

}  // namespace GlobalVars
