#pragma once

#include <string_view>

#include <wx/bitmap.h>

namespace monitor {

/// Tessivane's picture of that name ("TQLOGO", "ICOQZCON"), drawn by scripts/pictures and
/// kept in the program; a null bitmap when there is none.
wxBitmap tessivanePicture(std::string_view name);

}  // namespace monitor
