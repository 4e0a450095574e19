/*
 * Simulates typing a key string into a text box. The text, caret and selection are handled as code
 * points, so positions count characters rather than UTF-8 bytes.
 */
#include "monitor/foundation/KeySending.h"

#include <algorithm>

#include "monitor/foundation/Utf8Text.h"

namespace GlobalVars {

namespace {

constexpr char32_t kBackspace = 8;

// Characters the key notation gives a meaning of its own, and control characters.
bool isNotation(char32_t c) {
  // The backspace is left out because it is the one control character the typing handles.
  return (c < 0x20 && c != kBackspace) || c == 0x7F || std::u32string_view(U"{}[]()+^%~").find(c) != std::u32string_view::npos;
}

}  // namespace

std::optional<TextBoxEdit> EnviarTeclas(std::string_view keys, const TextBoxEdit& box) {
  const std::u32string typed = monitor::toCodePoints(keys);
  if (std::any_of(typed.begin(), typed.end(), isNotation)) return std::nullopt;

  std::u32string text = monitor::toCodePoints(box.text);
  // Selection and caret are clamped to the text. For example, with "abcd", start 1, length 2 and
  // the key "x", "bc" is erased and "x" is inserted at 1, giving "axd" with the caret at 2.
  std::size_t from = std::min(box.selectionStart, text.size());
  std::size_t length = std::min(box.selectionLength, text.size() - from);
  std::size_t caret = length > 0 ? from : std::min(box.caret, text.size());
  for (char32_t key : typed) {
    if (length > 0) {
      text.erase(from, length);
      length = 0;
      // A backspace over a selection only deletes the selection.
      if (key == kBackspace) continue;
    } else if (key == kBackspace) {
      // A backspace at the start of the text does nothing.
      if (caret > 0) text.erase(--caret, 1);
      continue;
    }
    text.insert(caret++, 1, key);
  }
  // The result has no selection, and its start sits at the caret.
  return TextBoxEdit{monitor::fromCodePoints(text), caret, caret, 0};
}

}  // namespace GlobalVars
