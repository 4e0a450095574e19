#pragma once

#include "monitor/foundation/dialogs/Twips.h"

namespace monitor {

/// The header band of a window and its close button.
struct HeaderLayout {
  TwipRect header;
  TwipRect close;
};

/// The shared header layout for a client width: the band at (10, 10), 30 narrower than the
/// window and `height` high, the close button at its right end and centred in its height.
HeaderLayout layOutHeader(int clientWidth, int height, TwipSize close);

}  // namespace monitor
