#pragma once

#include <filesystem>

#include <wx/window.h>

/// Writes a PNG of the window as it shows on the screen, after its pending paints; prints
/// "wrote FILE" (or that it could not). For the screenshot programs.
bool capture(wxWindow* window, const std::filesystem::path& file);
