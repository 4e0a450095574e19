/*
 * Filters a text field's contents through a rule. The rule is applied once directly, or after
 * every edit, deferred until the edit's handler returns.
 */
#include "suite/controls/TextFilter.h"

#include <wx/textctrl.h>

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace

void ApplyTextFilter(wxTextCtrl* field, const TextRule& rule) {
  const wxString text = field->GetValue();
  const std::string kept = rule(utf8(text));
  // The text is compared after a round trip through UTF-8, so a rule that keeps everything leaves
  // the field and caret untouched.
  if (wxString::FromUTF8(kept) == text) return;
  const long caret = field->GetInsertionPoint();
  // The caret is placed by applying the rule to the text before it. With a digits-only rule,
  // "12a3" with the caret at 3 gives "12", so the caret goes to 2.
  const std::string keptBeforeCaret = rule(utf8(text.Left(static_cast<std::size_t>(caret))));
  // ChangeValue sends no text event, so the rewrite does not start the filter again.
  field->ChangeValue(wxString::FromUTF8(kept));
  field->SetInsertionPoint(static_cast<long>(wxString::FromUTF8(keptBeforeCaret).length()));
}

void FilterAsTyped(wxTextCtrl* field, TextRule rule) {
  field->Bind(wxEVT_TEXT, [field, rule = std::move(rule)](wxCommandEvent&) {
    field->CallAfter([field, rule] { ApplyTextFilter(field, rule); });
  });
}
