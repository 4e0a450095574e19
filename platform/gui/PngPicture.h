#pragma once

#include <string_view>

#include <wx/bitmap.h>

namespace platform {

/// The picture of a PNG file's bytes (kept in the program); a null bitmap when the bytes are
/// empty or no PNG.
wxBitmap bitmapFromPng(std::string_view bytes);

}  // namespace platform
