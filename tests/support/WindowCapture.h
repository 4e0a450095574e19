#pragma once

#include <filesystem>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

/// What the X server shows of the window, as a bitmap of its size: read back from the
/// display, so it holds what a person (or a phone's camera) would see.
inline wxBitmap capturedWindow(wxWindow* window) {
  const wxSize size = window->GetSize();
  wxBitmap bitmap(size);
  wxMemoryDC memory(bitmap);
  wxWindowDC shown(window);
  memory.Blit(0, 0, size.x, size.y, &shown, 0, 0);
  memory.SelectObject(wxNullBitmap);
  return bitmap;
}

/// Writes a PNG of the window as it shows on the screen, after its pending paints; prints
/// "wrote FILE" (or that it could not). For the screenshot programs.
bool capture(wxWindow* window, const std::filesystem::path& file);
