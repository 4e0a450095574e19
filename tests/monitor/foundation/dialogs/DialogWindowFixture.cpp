/*
 * Drives Tessivane's dialogs in window tests through the X server with wxUIActionSimulator. The
 * fixture puts its MensajeDialogs in as the MessagePrompt service for its lifetime. Its helpers
 * move the pointer over a window before typing or clicking, since keys go to the window under the
 * pointer. typing and keyingAfterAClick wrap these helpers into DialogAnswer steps that a
 * ScriptedDialogs runs on the shown dialog.
 */
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"

#include <gtest/gtest.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "monitor/foundation/InstalledService.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "tests/support/GuiTestHelpers.h"

// installService returns the service it replaces, and the destructor puts that one back, so a
// later test sees the earlier prompt again.
DialogWindowTest::DialogWindowTest() : previous_(installService<MessagePrompt>(&boxes)) {}

DialogWindowTest::~DialogWindowTest() { installService<MessagePrompt>(previous_); }

void DialogWindowTest::pressKey(wxWindow& window, int key) {
  wxUIActionSimulator simulator;
  // (5, 5) lands just inside the window's corner; pending events run before the key so the
  // activation the pointer brings has already happened.
  simulator.MouseMove(window.GetScreenPosition() + wxPoint(5, 5));
  runPendingEvents();
  simulator.Char(key);
  runPendingEvents();
}

void DialogWindowTest::typeText(wxWindow& window, const char* text) {
  wxUIActionSimulator simulator;
  simulator.MouseMove(window.GetScreenPosition() + wxPoint(5, 5));
  runPendingEvents();
  simulator.Text(text);
  runPendingEvents(std::chrono::milliseconds(100));
}

DialogAnswer DialogWindowTest::typing(const char* text, int key) {
  // Captures the pointer `text` rather than a copy of its characters, so the text must outlive the
  // answer; a string literal does.
  return DialogAnswer::Doing([text, key](monitor::TessivaneDialog& dialog) {
    typeText(dialog, text);
    pressKey(dialog, key);
  });
}

void DialogWindowTest::pointAt(wxWindow& window) {
  wxUIActionSimulator().MouseMove(window.GetScreenPosition() + wxPoint(5, 5));
  auto* topLevel = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window));
  EXPECT_TRUE(waitFor([topLevel] { return topLevel->IsActive(); })) << "the window never became active";
  runPendingEvents();
}

void DialogWindowTest::clickBeforeTheText(wxTextCtrl& box) {
  pointAt(box);
  // x = 2 falls inside the box's left edge, before its first character; y is the middle of its
  // client area.
  simulateClick(&box, wxPoint(2, box.GetClientSize().y / 2));
  waitFor([&box] { return wxWindow::FindFocus() == &box; });
}

namespace {

// The keypad's key that types the character: a digit's key, else the separator key.
ZezurEvIveza* keyFor(frmCash& cash, char typed) {
  // Returns the first of keys 0 to 9 whose tag equals the character; any other character, such as
  // '.', falls through to key 10, the separator key.
  for (int index = 0; index <= 9; ++index) {
    if (cash.teci(index)->Tag() == wxString(typed)) return cash.teci(index);
  }
  return cash.teci(10);
}

}  // namespace

DialogAnswer DialogWindowTest::keyingAfterAClick(const char* amount, Hands hands, Keyed* keyed) {
  return DialogAnswer::Doing([amount, hands, keyed](monitor::TessivaneDialog& dialog) {
    auto* cash = dynamic_cast<frmCash*>(&dialog);
    ASSERT_NE(cash, nullptr) << "the amount keypad was expected";
    clickBeforeTheText(*cash->amountBox());
    // Read before anything is typed, so it records where the click alone left the caret.
    if (keyed) keyed->caretAfterTheClick = cash->amountBox()->GetInsertionPoint();
    if (hands == Hands::Keyboard) {
      typeText(*cash->amountBox(), amount);
    } else {
      // One click per character: for "12.50", the keys tagged 1 and 2, the separator key, then the
      // keys tagged 5 and 0.
      for (const char* typed = amount; *typed; ++typed) simulateClick(keyFor(*cash, *typed));
    }
    if (keyed) keyed->shown = cash->amountBox()->GetValue().ToStdString(wxConvUTF8);
    if (hands == Hands::Keyboard) {
      pressKey(*cash->amountBox(), WXK_RETURN);
    } else {
      simulateClick(cash->teci(11));
    }
  });
}
