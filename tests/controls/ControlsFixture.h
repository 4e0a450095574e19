#pragma once

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "tests/support/GuiTestHelpers.h"

// A shown frame with a panel of the main window's background colour, to put controls on,
// and a count of the button commands that reach the panel.
class ControlsFixture : public testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(400, 300), wxBORDER_NONE);
    panel = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    panel->SetBackgroundColour(wxColour(38, 38, 38));
    panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
      ++clicks;
      lastId = event.GetId();
      lastClientData = event.GetClientData();
      lastObject = event.GetEventObject();
    });
    frame->Show();
    waitFor([this] { return frame->IsShownOnScreen(); });
    runPendingEvents();
  }
  void TearDown() override {
    frame->Destroy();
    runPendingEvents();
  }

  wxFrame* frame = nullptr;
  wxPanel* panel = nullptr;
  int clicks = 0;
  int lastId = 0;
  void* lastClientData = nullptr;
  wxObject* lastObject = nullptr;
};

/// Sends one mouse event of that type to the window's own handlers, at a point of it.
void sendMouse(wxWindow* window, wxEventType type, wxPoint at);
