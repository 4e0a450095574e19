#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"

#include <wx/uiaction.h>

#include "monitor/foundation/InstalledService.h"
#include "tests/support/GuiTestHelpers.h"

DialogWindowTest::DialogWindowTest() : previous_(installService<MessagePrompt>(&boxes)) {}

DialogWindowTest::~DialogWindowTest() { installService<MessagePrompt>(previous_); }

void DialogWindowTest::pressKey(wxWindow& window, int key) {
  wxUIActionSimulator simulator;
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
  return DialogAnswer::Doing([text, key](monitor::TessivaneDialog& dialog) {
    typeText(dialog, text);
    pressKey(dialog, key);
  });
}
