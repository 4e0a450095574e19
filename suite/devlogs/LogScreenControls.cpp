#include "suite/devlogs/LogScreenControls.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/font.h>
#include <wx/fontenum.h>
#include <wx/window.h>

#include "suite/controls/DrawLabel.h"
#include "suite/controls/OwnerDrawn.h"
#include "suite/controls/QZOption.h"
#include "suite/links/settings/DisplayTexts.h"

wxString weekdayText(const WeekdayLabel& weekday) { return GetText("pnlLogsAnalisis", weekday.key, weekday.text); }

QZOption* newOption(wxWindow* parent, const Theme& theme, const wxRect& rect, const OptionColours& look, FontSize font,
                    const wxString& label, const wxRect& labelBox) {
  auto* option = new QZOption(parent, rect.GetPosition(), rect.GetSize());
  option->SetForegroundColour(theme.colour(Colour::Face));
  option->SetFont(theme.font(font));
  option->SetSelectedLook(wxNullBitmap, wxPoint(), theme.colour(look.selected));
  option->SetNormalLook(wxNullBitmap, wxPoint(), theme.colour(look.normal));
  option->SetDisabledLook(wxNullBitmap, wxPoint(), theme.colour(look.locked));
  option->SetLabel(label, labelBox);
  return option;
}

namespace {

constexpr int kSmallestFittedPoints = 7;

// The label as the option lays it out in its box: one line, whose whole text box stays on the
// inner face, clear of its round ends.
bool fitsOnFace(const wxFont& font, const wxString& label, const wxSize& option, const wxRect& labelBox) {
  wxScreenDC dc;
  dc.SetFont(font);
  const std::vector<LabelLine> lines =
      LayoutLabel(label, labelBox, [&dc](const wxString& text) { return dc.GetTextExtent(text); });
  if (lines.size() != 1) return false;
  const wxRect drawn(lines[0].at, dc.GetTextExtent(lines[0].text));
  return insideRoundedRect(drawn, QZOption::InnerFace(option), QZOption::kInnerFaceRadius);
}

}  // namespace

FontSize optionFont(const Theme& theme, const wxString& label, const wxSize& option, FontSize preferred) {
  return fitsOnFace(theme.font(preferred), label, option, wxRect(option)) ? preferred : FontSize::Small;
}

wxFont fontFittingEvery(const wxFont& font, const std::vector<wxString>& labels, const wxSize& option,
                        const wxRect& labelBox) {
  wxFont fitted = font;
  const auto everyFits = [&] {
    const auto fits = [&](const wxString& label) { return fitsOnFace(fitted, label, option, labelBox); };
    return std::all_of(labels.begin(), labels.end(), fits);
  };
  while (fitted.GetPointSize() > kSmallestFittedPoints && !everyFits()) fitted.SetPointSize(fitted.GetPointSize() - 1);
  return fitted;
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
  if (wxFontEnumerator::IsValidFacename(face)) return wxFont(info.FaceName(face));
  return wxFont(info.Family(wxFONTFAMILY_TELETYPE));
}
