#include "tests/support/GuiTestHelpers.h"

#include <thread>

#include <wx/app.h>
#include <wx/uiaction.h>

namespace {

wxPoint pointIn(wxWindow* window, wxPoint at) {
  if (at == wxDefaultPosition) return wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
  return at;
}

void sendMouse(wxWindow* window, wxEventType type, wxPoint at) {
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetPosition(at);
  event.m_leftDown = type == wxEVT_LEFT_DOWN;
  window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxTheApp->ProcessPendingEvents();
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void runPendingEvents(std::chrono::milliseconds during) {
  waitFor([] { return false; }, during);
}

void sendClick(wxWindow* window, wxPoint at) {
  at = pointIn(window, at);
  sendMouse(window, wxEVT_LEFT_DOWN, at);
  sendMouse(window, wxEVT_LEFT_UP, at);
}

void simulateClick(wxWindow* window, wxPoint at) {
  wxUIActionSimulator simulator;
  simulator.MouseMove(window->ClientToScreen(pointIn(window, at)));
  runPendingEvents();
  simulator.MouseClick();
  runPendingEvents();
}
