#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/event.h>
#include <wx/window.h>

#include "platform/gui/ButtonClick.h"

// What the owner-drawn controls share: their bevel shades, their rounded plates, their
// pictures and the click they send.

/// The colour with `delta` added to each 8-bit channel, wrapping modulo 256 (no clamping),
/// opaque: the light (+10) and dark (-10) edges of a bevel.
wxColour shiftedColour(const wxColour& colour, int delta);

/// The colour with a separate amount added to each channel, wrapping as above.
wxColour shiftedColour(const wxColour& colour, int red, int green, int blue);

/// A rounded rectangle filled with a solid brush and no outline.
void fillRoundedRect(wxDC& dc, const wxColour& colour, int x, int y, int width, int height, int radius);

/// True when the rectangle lies wholly inside the rounded rectangle of that corner radius, as
/// fillRoundedRect draws it: clear of its round corners too.
bool insideRoundedRect(const wxRect& inner, const wxRect& rounded, int radius);

/// Fills the whole surface with the control's background colour.
void clearTo(wxDC& dc, const wxColour& background);

/// The light and the dark rounded plates (radius 10) under the face of a raised control
/// `size` large: a light edge at the top and left, a dark one at the bottom and right.
void drawRaisedEdges(wxDC& dc, const wxColour& background, const wxSize& size);

/// Draws a control's word-wrapped label in its font and colour, on a transparent background.
void drawControlLabel(wxDC& dc, const wxFont& font, const wxColour& colour, const wxString& text, const wxRect& box);

/// Draws a picture with its own transparency; a null picture draws nothing.
void drawPicture(wxDC& dc, const wxBitmap& picture, const wxPoint& at);

// The click rule is Tessivane's too.
using platform::isInside;
using platform::sendButtonClick;
