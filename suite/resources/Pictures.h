#pragma once

#include <string_view>

#include <wx/bitmap.h>

/// The program's picture of that name ("CERRAR", "CON_SCR"); a null bitmap when there is
/// none, which every drawing call of the controls tolerates.
wxBitmap Picture(std::string_view name);
