#pragma once

#include <functional>
#include <string>
#include <vector>

#include "monitor/foundation/dialogs/Twips.h"

// The rules of the message box frmMensaje, without a window: which buttons a style shows and
// what they answer, which button Enter and Escape press, and the box's size and layout.
namespace monitor {

/// The box's design size, which is also its smallest.
inline constexpr TwipSize kMessageBoxMinimum{5595, 2775};

/// Where the text begins in the box.
inline constexpr int kMessageTextLeft = 180;
inline constexpr int kMessageTextTop = 1200;

/// The answer buttons of a style.
struct MessageButtons {
  bool firstShown;        // boton(0)
  int firstValue;         // its answer, when shown
  int secondValue;        // boton(1)'s answer
  bool secondSaysAccept;  // boton(1) shows COMMON "boton_0" ("Aceptar") instead of its own caption

  friend bool operator==(const MessageButtons&, const MessageButtons&) = default;
};

/// The buttons of a style: 0 (and the icon values 16, 32, 48, 64) one button answering 1;
/// 1 OK 1 and Cancel 2; 3 and 4 Yes 6 and No 7; 5 Retry 4 and Cancel 2; any other 1 and 7.
MessageButtons buttonsForStyle(int style);

/// The answer of the header's close button, in every style.
inline constexpr int kClosedAnswer = 2;

enum class MessageKey { Enter, Escape };

/// The button a key presses: 0 or 1. Enter presses boton(0) when it is shown, Escape
/// boton(1) when boton(0) is shown; with one button both press boton(1).
int buttonForKey(MessageKey key, bool firstShown);

/// The box's width for its title label: its right edge + 60 + the close button's width,
/// at least the design width.
int messageBoxWidth(const TwipRect& title, int closeWidth);

/// The box's height for its text label: the buttons' height + the label's bottom edge + 60 +
/// 120, at least the design height.
int messageBoxHeight(const TwipRect& text, int buttonHeight);

/// Measures a text as the box draws it, in twips: its widest line and the height of all its
/// lines ('\n' between them).
using TextMeasure = std::function<TwipSize(const std::string& text)>;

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
