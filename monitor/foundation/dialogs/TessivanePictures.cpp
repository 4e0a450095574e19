/*
 * Loads a named picture by adding ".png" to its name, fetching those PNG bytes and decoding them
 * into a wxBitmap.
 */
#include "monitor/foundation/dialogs/TessivanePictures.h"

#include <string>

#include "platform/gui/PngPicture.h"

std::string_view tessivanePictureBytes(std::string_view name);

namespace monitor {

wxBitmap tessivanePicture(std::string_view name) {
  return platform::bitmapFromPng(tessivanePictureBytes(std::string(name) + ".png"));
}

}  // namespace monitor
