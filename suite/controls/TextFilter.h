#pragma once

#include <functional>
#include <string>
#include <string_view>

class wxTextCtrl;

/// What a field keeps of a text; it must keep of a text's beginning what it keeps of the
/// beginning of the whole (the digits, the first three letters).
using TextRule = std::function<std::string(std::string_view)>;

/// Writes back into the field what the rule keeps of its text, with the caret between the
/// same kept characters; nothing happens when the rule drops nothing.
void ApplyTextFilter(wxTextCtrl* field, const TextRule& rule);

/// Filters the field after every change of its text. GTK places the caret after a typed
/// character only once the change's handler has returned, so the correction waits until then.
void FilterAsTyped(wxTextCtrl* field, TextRule rule);
