#include "monitor/foundation/dialogs/MessageBoxRules.h"

#include <algorithm>

#include "monitor/foundation/dialogs/WindowLayout.h"

namespace monitor {

namespace {

bool isOneButtonStyle(int style) {
  return style == 0 || style == 16 || style == 32 || style == 48 || style == 64;
}

}  // namespace

MessageButtons buttonsForStyle(int style) {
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

int buttonForKey(MessageKey key, bool firstShown) {
  if (!firstShown) return 1;
  return key == MessageKey::Enter ? 0 : 1;
}

int messageBoxWidth(const TwipRect& title, int closeWidth) {
  return std::max(modQZ::Derecha(title) + 60 + closeWidth, kMessageBoxMinimum.width);
}

int messageBoxHeight(const TwipRect& text, int buttonHeight) {
  return std::max(buttonHeight + (modQZ::Abajo(text) + 60) + 120, kMessageBoxMinimum.height);
}

MessageBoxLayout layOutMessageBox(TwipSize client, const TwipRect& header, const TwipRect& close,
                                  const TwipRect& text, TwipSize button) {
  MessageBoxLayout layout;
  layout.border = {0, 0, client.width, client.height};
  const HeaderLayout band = layOutHeader(client.width, header.height, close.size());
  layout.header = band.header;
  layout.close = band.close;
  layout.text = {text.left, text.top, client.width - 240, text.height};
  layout.second = {client.width - button.width - 120, client.height - button.height - 120, button.width,
                   button.height};
  layout.first = {layout.second.left - button.width - 120, layout.second.top, button.width, button.height};
  return layout;
}

}  // namespace monitor
