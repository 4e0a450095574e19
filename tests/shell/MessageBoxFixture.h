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
    window = new Plantilla([](Plantilla* main, ScreenId) { return new ScreenPanel(main); });
    window->ShowPanel(0, 0);
    window->Show();
    waitFor([this] { return window->IsShownOnScreen(); });
  }
  void TearDown() override {
    window->Destroy();
    runPendingEvents();
  }

  pnlMessageBox* make(MessageBoxMode mode, MessageBoxButtons buttons = MessageBoxButtons::CancelOk,
                      const wxString& text = "text", ProgressJob job = ProgressJob::DownloadDayLogs) {
    return new pnlMessageBox(window, mode, buttons, job, "TITLE", text, "ACEPTAR", "OTRO");
  }

  TestFolders folders;
  Plantilla* window = nullptr;
};
