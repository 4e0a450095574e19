/*
 * Lays out the header band at (10, 10), 30 narrower than the client, and the close button centred
 * at its right end.
 */
#include "monitor/foundation/dialogs/WindowLayout.h"

namespace monitor {

HeaderLayout layOutHeader(int clientWidth, int height, TwipSize close) {
  HeaderLayout layout;
  layout.header = {10, 10, clientWidth - 30, height};
  layout.close = {layout.header.width - close.width, (height - close.height) / 2, close.width, close.height};
  return layout;
}

}  // namespace monitor
