/*
 * Applies one key to the amount field's text. Positions count characters, not bytes, so a
 * multibyte separator or symbol is never split.
 */
#include "monitor/foundation/dialogs/AmountEntry.h"

#include <algorithm>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/foundation/dialogs/AmountRule.h"

namespace monitor {

GlobalVars::TextBoxEdit AmountEntry::type(std::string_view key, GlobalVars::TextBoxEdit field) {
  std::u32string text = toCodePoints(field.text);
  // Selection and caret are clamped to the text's length, so positions beyond its end cannot erase
  // past it.
  std::size_t from = std::min(field.selectionStart, text.size());
  std::size_t length = std::min(field.selectionLength, text.size() - from);
  std::size_t caret = std::min(field.caret, text.size());
  // The first key after start selects the whole text, so any key typed then replaces the starting
  // amount entirely.
  if (!edited_) {
    from = 0;
    length = text.size();
  }
  edited_ = true;

  // A selection is erased first for every key: backspace or delete then does nothing more, and any
  // other key types in its place.
  if (length > 0) {
    text.erase(from, length);
    caret = from;
  } else if (key == kBackspace && caret > 0) {
    text.erase(--caret, 1);
  } else if (key == kDelete && caret < text.size()) {
    text.erase(caret, 1);
  }
  if (key != kBackspace && key != kDelete) {
    // typedIntoAmount turns the key into text for the user's conventions, and the caret moves past
    // what it inserted.
    const std::u32string typed = toCodePoints(typedIntoAmount(key, conventions_));
    text.insert(caret, typed);
    caret += typed.size();
  }
  return {fromCodePoints(text), caret, caret, 0};
}

}  // namespace monitor
