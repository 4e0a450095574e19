/*
 * Gives an owner-drawn window a native button's click: a hit test of the mouse position against
 * the client area, and a button command event processed at once.
 */
#include "platform/gui/ButtonClick.h"

namespace platform {

bool isInside(const wxWindow& window, const wxMouseEvent& event) {
  return wxRect(window.GetClientSize()).Contains(event.GetPosition());
}

void sendButtonClick(wxWindow& window, wxObject* eventObject, void* clientData) {
  wxCommandEvent click(wxEVT_BUTTON, window.GetId());
  click.SetEventObject(eventObject);
  click.SetClientData(clientData);
  window.GetEventHandler()->ProcessEvent(click);
}

}  // namespace platform
