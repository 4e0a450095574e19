/*
 * Decodes PNG bytes held in memory into a bitmap; empty bytes and bytes that do not decode give
 * wxNullBitmap.
 */
#include "platform/gui/PngPicture.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace platform {

wxBitmap bitmapFromPng(std::string_view bytes) {
  if (bytes.empty()) return wxNullBitmap;
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  const wxImage image(stream, wxBITMAP_TYPE_PNG);
  return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}

}  // namespace platform
