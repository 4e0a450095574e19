#pragma once

#include <gtest/gtest.h>

#include "suite/shell/Plantilla.h"
#include "suite/shell/ScreenPanel.h"
#include "suite/shell/pnlMessageBox.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/MessageBoxAnswers.h"
#include "tests/support/TestFolders.h"

// A shown main window with plain screens, in a fresh program folder, for dialogs over it.
class MessageBoxFixture : public testing::Test {
 protected:
  void SetUp() override {
    window = new Plantilla([this](Plantilla* main, ScreenId id) { return makeScreen(main, id); });
    window->ShowPanel(0, 0);
    window->Show();
    waitFor([this] { return window->IsShownOnScreen(); });
  }
  void TearDown() override {
    window->Destroy();
    runPendingEvents();
  }

  /// The main window's screens: plain ones unless a test needs one of its own.
  virtual ScreenPanel* makeScreen(Plantilla* main, ScreenId) { return new ScreenPanel(main); }

  pnlMessageBox* make(MessageBoxMode mode, MessageBoxButtons buttons = MessageBoxButtons::CancelOk,
                      const wxString& text = "text", ProgressJob job = ProgressJob::DownloadDayLogs) {
    return new pnlMessageBox(window, mode, buttons, job, "TITLE", text, "ACEPTAR", "OTRO");
  }

  TestFolders folders;
  Plantilla* window = nullptr;
};
