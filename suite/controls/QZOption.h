#pragma once

#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>

/// One look of an option tile: a face colour and an optional picture.
struct OptionLook {
  wxBitmap bitmap;
  wxPoint bitmapPos;
  bool hasBitmap = false;
  wxColour colour;
};

/// The owner-drawn selectable tile of the setup and log screens: a raised rounded panel,
/// selected or not and possibly locked, each state with its own look. A left release on an
/// unlocked tile toggles it and sends the toolkit's button command event with the tile's id,
/// the tile as event object and as client data.
class QZOption : public wxPanel {
 public:
  /// The radius of an inner face's round corners.
  static constexpr int kInnerFaceRadius = 8;

  QZOption(wxWindow* parent, const wxPoint& position, const wxSize& size, int id = wxID_ANY);

  /// Where a tile of `size` draws its inner face: 8 pixels in from every side.
  static wxRect InnerFace(const wxSize& size);
  /// The label, laid out in `labelBox` of an inner-face tile of `size` in `font`, stays whole
  /// on one line of its coloured face, clear of its round ends.
  static bool LabelFitsOnFace(const wxFont& font, const wxString& label, const wxSize& size, const wxRect& labelBox);
  /// `font`, or the largest smaller size of it (down to 7 points, still read at a glance) at
  /// which every one of the labels fits on the face of such a tile (LabelFitsOnFace): tiles
  /// side by side then show their words in one size, whatever the desktop's font.
  static wxFont FontFittingEvery(const wxFont& font, const std::vector<wxString>& labels, const wxSize& size,
                                 const wxRect& labelBox);

  /// The look while selected (locked or not).
  void SetSelectedLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour);
  /// The look while neither selected nor locked.
  void SetNormalLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour);
  /// The look while locked and not selected.
  void SetDisabledLook(const wxBitmap& picture, const wxPoint& at, const wxColour& colour);
  /// Draws the look's colour as a smaller inner face, without any picture.
  void SetInnerFace(bool inner);
  void SetLabel(const wxString& text, const wxRect& box);
  /// Gives the tile another fixed size (a tile keeps the size it is given).
  void SetTileSize(const wxSize& size);
  /// A locked tile ignores clicks.
  void SetLocked(bool lock);
  /// Sets the state and draws the tile at once.
  void SetSelected(bool select);

  bool IsSelected() const { return selected; }
  bool IsLocked() const { return locked; }
  const wxString& GetLabelText() const { return label; }
  /// The box the label is laid out in.
  const wxRect& GetLabelBox() const { return labelRect; }
  /// The look in force for the current state.
  const OptionLook& CurrentLook() const;

  /// Draws the tile at once.
  void PaintNow();
  /// Draws the tile on any surface, as its paint handler does.
  void Draw(wxDC& dc);

 private:
  void SetLook(OptionLook& look, const wxBitmap& picture, const wxPoint& at, const wxColour& colour);
  void OnPaint(wxPaintEvent& event);
  void OnLeftUp(wxMouseEvent& event);

  bool selected = false;
  bool locked = false;
  wxString label;
  wxRect labelRect;
  bool hasLabel = false;
  bool innerFace = false;
  OptionLook selectedLook;
  OptionLook normalLook;
  OptionLook disabledLook;
};
