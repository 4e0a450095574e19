/*
 * Builds the widgets the log screens share from the theme: option tiles coloured by an
 * OptionColours triple, thin rules drawn as filled child windows, and the fixed-width report font,
 * with weekday labels read from the language file.
 */
#include "suite/devlogs/LogScreenControls.h"

#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/window.h>

#include "suite/controls/QZOption.h"
#include "suite/links/settings/DisplayTexts.h"

wxString weekdayText(const WeekdayLabel& weekday) { return GetText("pnlLogsAnalisis", weekday.key, weekday.text); }

QZOption* newOption(wxWindow* parent, const Theme& theme, const wxRect& rect, const OptionColours& look, FontSize font,
                    const wxString& label, const wxRect& labelBox) {
  // No state gets a bitmap, so selected, normal and locked differ only by the theme colour each
  // look names.
  auto* option = new QZOption(parent, rect.GetPosition(), rect.GetSize());
  option->SetForegroundColour(theme.colour(Colour::Face));
  option->SetFont(theme.font(font));
  option->SetSelectedLook(wxNullBitmap, wxPoint(), theme.colour(look.selected));
  option->SetNormalLook(wxNullBitmap, wxPoint(), theme.colour(look.normal));
  option->SetDisabledLook(wxNullBitmap, wxPoint(), theme.colour(look.locked));
  option->SetLabel(label, labelBox);
  return option;
}

FontSize optionFont(const Theme& theme, const wxString& label, const wxSize& option, FontSize preferred) {
  // The label is tested against a box as large as the whole tile, and a label that fails at the
  // preferred size falls straight to FontSize::Small.
  return QZOption::LabelFitsOnFace(theme.font(preferred), label, option, wxRect(option)) ? preferred
                                                                                          : FontSize::Small;
}

wxWindow* newRule(wxWindow* parent, const Theme& theme, const wxRect& rect, Colour colour) {
  auto* rule = new wxWindow(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE);
  rule->SetBackgroundColour(theme.colour(colour));
  return rule;
}

wxFont reportFont(const wxWindow& window) {
  wxString face = "Courier New";
  if (!wxFontEnumerator::IsValidFacename(face)) face = "Liberation Mono";
  wxFontInfo info(window.GetFont().GetPointSize() + 3);
  // If neither face is known, the generic teletype family at the same size is used.
  if (wxFontEnumerator::IsValidFacename(face)) return wxFont(info.FaceName(face));
  return wxFont(info.Family(wxFONTFAMILY_TELETYPE));
}
