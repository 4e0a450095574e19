#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/foundation/MessageStyles.h"
#include "monitor/foundation/dialogs/Twips.h"

// The rules of the message box frmMensaje, without a window: the box's size and layout (which
// buttons a style shows, and which Enter and Escape press, are MessageStyles').
namespace monitor {

/// The box's design size, which is also its smallest.
inline constexpr TwipSize kMessageBoxMinimum{5595, 2775};

/// Where the text begins in the box.
inline constexpr int kMessageTextLeft = 180;
inline constexpr int kMessageTextTop = 1200;

/// The box's width for its title label: its right edge + 60 + the close button's width,
/// at least the design width.
int messageBoxWidth(const TwipRect& title, int closeWidth);

/// The box's height for its text label: the buttons' height + the label's bottom edge + 60 +
/// 120, at least the design height.
int messageBoxHeight(const TwipRect& text, int buttonHeight);

/// Measures a text as the box draws it, in twips: its widest line and the height of all its
/// lines ('\n' between them).
using TextMeasure = std::function<TwipSize(const std::string& text)>;

/// The text with each amount kept whole: a blank between a figure and the currency's `sign`
/// (after the figure or before it) becomes a no-break space, so that no wrapping parts them.
/// Unchanged for a currency written with no sign.
std::string withAmountsWhole(const std::string& text, const std::string& sign);

/// The text's lines within `width`: its own line breaks kept ("\r\n" or "\n"), broken at blanks,
/// a word wider than the width broken between characters.
std::vector<std::string> wrapMessageText(const std::string& text, int width, const TextMeasure& measure);

/// How the box shows its text.
struct MessageBoxFit {
  TwipSize client;   // the box
  TwipRect textArea; // the text's place in it
  std::string shown; // the text with the line breaks the box puts in it
  TwipSize shownSize;
  bool scrolls;      // the text is taller than its place: it scrolls there
};

/// Fits the text in a box `width` wide (as its title asks) within the screen's work area: the
/// text wraps within the width less 240; a word that does not fit widens the box, up to the
/// work area; a text taller than the work area allows takes the area's whole width, and
/// beyond that its place scrolls (a vertical bar `scrollBar` wide at its right).
MessageBoxFit fitMessageBox(const std::string& text, int width, TwipSize workArea, TwipSize button, int scrollBar,
                            const TextMeasure& measure);

/// Where the box's controls go.
struct MessageBoxLayout {
  TwipRect border;
  TwipRect header;
  TwipRect close;
  TwipRect text;
  TwipRect first;
  TwipRect second;
};

/// The layout for a client area: the border over all of it, the header at (10, 10) 30 narrower,
/// the close button at the header's right end and centred in its height, the text 240
/// narrower, boton(1) 120 from the bottom-right corner and boton(0) 120 to its left. Heights,
/// the text's place and the buttons' sizes come from the controls as they are.
MessageBoxLayout layOutMessageBox(TwipSize client, const TwipRect& header, const TwipRect& close,
                                  const TwipRect& text, TwipSize button);

}  // namespace monitor
