#pragma once

#include "monitor/foundation/MessagePrompt.h"

// The styles of the message box as modQZ::Mensaje takes them: which buttons a style shows, what
// they answer, and which one Enter and Escape press. The box draws them; a scripted box answers
// by them as a hurried cashier's keys would.
namespace monitor {

/// The answer buttons of a style.
struct MessageButtons {
  bool firstShown;        // boton(0)
  int firstValue;         // its answer, when shown
  int secondValue;        // boton(1)'s answer
  bool secondSaysAccept;  // boton(1) shows COMMON "boton_0" ("Aceptar") instead of its own caption

  friend bool operator==(const MessageButtons&, const MessageButtons&) = default;
};

/// The buttons of a style: 0 (and the icon values 16, 32, 48, 64) one button answering 1;
/// 1 OK 1 and Cancel 2; 3 and 4 Yes 6 and No 7; 5 Retry 4 and Cancel 2; any other 1 and 7. The
/// flag kSecondButtonDefault changes no button.
MessageButtons buttonsForStyle(int style);

/// The answer of the header's close button, in every style.
inline constexpr int kClosedAnswer = 2;

enum class MessageKey { Enter, Escape };

/// The button a key presses in a box of the style: 0 or 1. Enter presses boton(0) when it is
/// shown, unless the style holds kSecondButtonDefault; Escape presses boton(1); with one button
/// both press boton(1).
int buttonForKey(MessageKey key, int style);

}  // namespace monitor
