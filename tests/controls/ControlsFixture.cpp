/*
 * Builds a mouse event for a window and processes it synchronously through its handler.
 */
#include "tests/controls/ControlsFixture.h"

void sendMouse(wxWindow* window, wxEventType type, wxPoint at) {
  wxMouseEvent event(type);
  event.SetEventObject(window);
  event.SetPosition(at);
  window->GetEventHandler()->ProcessEvent(event);
}
