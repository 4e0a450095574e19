#pragma once

#include <string>

#include <wx/textctrl.h>
#include <wx/window.h>

#include "monitor/foundation/dialogs/frmMensaje.h"
#include "tests/monitor/foundation/dialogs/DialogAnswers.h"
#include "tests/monitor/foundation/dialogs/DialogsFixture.h"

/// A window test of Tessivane's dialogs: the real message box answers modQZ::Mensaje, and
/// the scripted dialogs answer it.
class DialogWindowTest : public DialogsTest {
 protected:
  DialogWindowTest();
  ~DialogWindowTest() override;

  /// Types a key through the X server into the window under the pointer, after moving the
  /// pointer over the window.
  static void pressKey(wxWindow& window, int key);
  /// Types text through the X server into the focused box of the window.
  static void typeText(wxWindow& window, const char* text);
  /// An answer that types `text` into the dialog as it opens, then presses `key`, through the X
  /// server, with no click: what a person at the keyboard does.
  static DialogAnswer typing(const char* text, int key);

  /// Whose hands key an amount: the keyboard's keys and Return, or the pointer on the keypad's
  /// own keys and "Entrar".
  enum class Hands { Keyboard, Pointer };
  /// Moves the pointer over the window and waits until its window is active. On the test's X
  /// server, with no window manager, the keyboard follows the pointer, and the activation
  /// that gives the field the keyboard (and may select its text) comes when the pointer does.
  static void pointAt(wxWindow& window);
  /// Points at the text box, then clicks into it where the caret lands before its text (at its
  /// left edge).
  static void clickBeforeTheText(wxTextCtrl& box);
  /// What the amount keypad showed: where the click left the caret, and the field's text as it
  /// was entered.
  struct Keyed {
    long caretAfterTheClick = -1;
    std::string shown;
  };
  /// Keys `amount` into the amount keypad after a click before its field's text ("." is the
  /// decimal separator: typed as it stands, or the keypad's separator key), then enters it.
  static DialogAnswer keyingAfterAClick(const char* amount, Hands hands, Keyed* keyed = nullptr);

  MensajeDialogs boxes;

 private:
  MessagePrompt* previous_;
};
