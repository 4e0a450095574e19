#pragma once

#include <string>
#include <string_view>

#include "monitor/foundation/TranslatableForm.h"

namespace ModIdi {

/// Texto of the window's own section.
std::string TextoForm(const TranslatableForm& form, std::string_view key, std::string_view defaultText);

/// The key of a control's caption: its name, or for an element of a control array its
/// name, "_" and its index.
std::string claveControl(const TranslatableControl& control);

/// Gives the window the common title and its labels and buttons their captions from the
/// window's section, each control's current caption being the default. Frames, text boxes,
/// grids and pictures keep theirs.
void TraducirForm(TranslatableForm& form);

}  // namespace ModIdi
