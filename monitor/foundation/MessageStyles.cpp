/*
 * Maps a message style, with or without the flag kSecondButtonDefault, to the buttons it shows and
 * the button that Enter or Escape presses; buttonForKey reads its answer through buttonsForStyle.
 */
#include "monitor/foundation/MessageStyles.h"

namespace monitor {

namespace {

// A negative style is none of the styles: it holds no flag.
bool secondIsDefault(int style) { return style >= 0 && (style & kSecondButtonDefault) != 0; }

bool isOneButtonStyle(int style) {
  return style == 0 || style == 16 || style == 32 || style == 48 || style == 64;
}

}  // namespace

MessageButtons buttonsForStyle(int styleAndFlags) {
  // The flag is removed before the style is matched, so 257 reads as style 1, OK and Cancel.
  const int style = secondIsDefault(styleAndFlags) ? styleAndFlags - kSecondButtonDefault : styleAndFlags;
  if (isOneButtonStyle(style)) return {false, 0, 1, true};
  switch (style) {
    case 1:
      return {true, 1, 2, false};
    case 3:
    case 4:
      return {true, 6, 7, false};
    case 5:
      return {true, 4, 2, false};
    default:
      return {true, 1, 7, false};
  }
}

int buttonForKey(MessageKey key, int style) {
  if (!buttonsForStyle(style).firstShown) return 1;
  // Escape always presses boton(1), and Enter presses it only when the flag is set: with style 4 +
  // 256, Enter answers No (7).
  return key == MessageKey::Enter && !secondIsDefault(style) ? 0 : 1;
}

}  // namespace monitor
