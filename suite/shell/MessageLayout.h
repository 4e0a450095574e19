#pragma once

#include <wx/gdicmn.h>

/// The width a message's text is laid out in.
inline constexpr int kMessageTextWidth = 560;

/// Where a message's parts stand in the 800 x 600 message box once the height its text takes
/// is known. A text of up to 105 pixels (four or five lines) keeps the box's design; a taller
/// one makes the body grow by what it needs, the title band and the body staying centred,
/// until the band stands 20 pixels from the box's top. A text taller still has that tallest
/// body, and scrolls there.
struct MessageLayout {
  wxRect titleBand;
  wxRect body;
  wxRect text;     // within the body
  int buttonsTop;  // within the body
};

MessageLayout messageLayout(int textHeight);
