#pragma once

#include <wx/bitmap.h>
#include <wx/control.h>

/// The image button of Tessivane's windows: a rounded face with an optional picture and an
/// optional caption, in which "¬" breaks the line. A click sends the toolkit's button command
/// event with the button's id, only on a release inside the button; Press() sends it from code.
/// Its pressed state (the toggles of the editors) is read and set by code. Mouse-down and
/// mouse-move events reach other handlers bound to it, so a header button drags its window.
/// It never takes the focus, so a keypad key types into the box that had it.
class ZezurEvIveza : public wxControl {
 public:
  ZezurEvIveza(wxWindow* parent, const wxString& caption = wxString(), const wxBitmap& picture = wxNullBitmap);

  /// The caption as written, "¬" included.
  const wxString& Caption() const { return caption_; }
  void SetCaption(const wxString& caption);
  void SetPicture(const wxBitmap& picture);
  /// A flat button draws no face, only its picture on its parent's background (header buttons).
  void SetFlat(bool flat);

  /// The text a window keeps with the button: a key's character, an answer's value.
  const wxString& Tag() const { return tag_; }
  void SetTag(const wxString& tag) { tag_ = tag; }

  /// The pressed state of a toggle.
  bool Value() const { return value_; }
  void SetValue(bool pressed);

  /// Performs a press from code, as a click does; nothing while the button is disabled or hidden.
  void Press();

  bool AcceptsFocus() const override { return false; }
  bool AcceptsFocusFromKeyboard() const override { return false; }

  /// Draws the button on any surface, as its paint handler does.
  void Draw(wxDC& dc);

 protected:
  wxSize DoGetBestSize() const override { return wxSize(1, 1); }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void PaintNow();

  wxString caption_;
  wxBitmap picture_;
  wxString tag_;
  bool flat_ = false;
  bool value_ = false;
  bool held_ = false;
};
