/*
 * Builds the buttons of the kit screens from the shared styled-button factory: large picture
 * tiles, a disabled variant with a greyed picture, and the grey VOLVER button.
 */
#include "suite/screens/KitControls.h"

#include "suite/controls/StyledControls.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/resources/Pictures.h"

QZButton* newKitTile(wxWindow* screen, const Theme& theme, const wxPoint& at, const wxString& label,
                     const char* picture, const wxPoint& pictureAt) {
  // The label sits in a 182 x 60 band, 190 pixels down the tile and below the picture area.
  QZButton* tile = newButton(screen, theme, QZButton::Kind::Raised, kTileButton, wxRect(at, wxSize(202, 280)),
                             FontSize::Large, label, wxRect(10, 190, 182, 60));
  tile->SetBitmap(Picture(picture), pictureAt);
  return tile;
}

QZButton* newInactiveKitTile(wxWindow* screen, const Theme& theme, const wxPoint& at, const wxString& label,
                             const char* picture, const wxPoint& pictureAt) {
  QZButton* tile = newKitTile(screen, theme, at, label, picture, pictureAt);
  // The greyed copy is made from the same picture and placed at the same point.
  tile->SetDisabledBitmap(Picture(picture).ConvertToDisabled(), pictureAt);
  tile->SetEnabled(false);
  return tile;
}

QZButton* newKitBackButton(wxWindow* screen, const Theme& theme) {
  return newButton(screen, theme, QZButton::Kind::Inset, kGreyButton, wxRect(300, 432, 200, 50), FontSize::Largest,
                   GetText("common", "volver", "VOLVER"));
}
