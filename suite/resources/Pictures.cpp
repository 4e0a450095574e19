#include "suite/resources/Pictures.h"

#include <string>

#include <wx/image.h>
#include <wx/mstream.h>

#include "suite/resources/Resources.h"

wxBitmap Picture(std::string_view name) {
  const std::string_view bytes = resourceBytes(std::string(name) + ".png");
  if (bytes.empty()) return wxNullBitmap;
  wxMemoryInputStream stream(bytes.data(), bytes.size());
  const wxImage image(stream, wxBITMAP_TYPE_PNG);
  return image.IsOk() ? wxBitmap(image) : wxNullBitmap;
}
