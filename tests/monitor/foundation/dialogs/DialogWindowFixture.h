#pragma once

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

  MensajeDialogs boxes;

 private:
  MessagePrompt* previous_;
};
