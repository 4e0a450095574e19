#pragma once

#include <wx/event.h>
#include <wx/window.h>

// The click of an owner-drawn button, as a native button gives it.
namespace platform {

/// True when the mouse event lies inside the window's client area. GTK sends the release
/// of a button to the window that got the press, wherever the pointer is by then.
bool isInside(const wxWindow& window, const wxMouseEvent& event);

/// Sends the toolkit's button command event with the window's id through the window's own
/// handler chain (and on to its parents), at once, as a native button's click.
void sendButtonClick(wxWindow& window, wxObject* eventObject = nullptr, void* clientData = nullptr);

}  // namespace platform
