#pragma once

#include <wx/colour.h>
#include <wx/font.h>

// The look of Tessivane's windows: dark faces, a darker header band, a green title, grey
// text boxes that turn dark red when their value is refused, and Arial.
namespace look {

inline wxColour background() { return {30, 30, 30}; }
inline wxColour header() { return {51, 51, 51}; }
inline wxColour border() { return {96, 96, 96}; }
inline wxColour title() { return {145, 207, 77}; }
inline wxColour message() { return {255, 190, 0}; }
inline wxColour label() { return {225, 225, 225}; }
inline wxColour textBox() { return {204, 204, 204}; }
inline wxColour refused() { return {192, 0, 0}; }
inline wxColour buttonFace() { return {66, 66, 66}; }
inline wxColour buttonHeld() { return {40, 40, 40}; }
inline wxColour buttonEdge() { return {110, 110, 110}; }
inline wxColour buttonCaption() { return {240, 240, 240}; }
inline wxColour buttonDisabled() { return {120, 120, 120}; }
inline wxColour buttonOn() { return {145, 207, 77}; }
inline wxColour buttonOnCaption() { return {24, 24, 24}; }

/// Arial (or its metric twin) at a size in points.
wxFont font(int points, bool bold = false);

}  // namespace look
