/*
 * Decodes the embedded file named name + ".png" into a bitmap.
 */
#include "suite/resources/Pictures.h"

#include <string>

#include "platform/gui/PngPicture.h"
#include "suite/resources/Resources.h"

wxBitmap Picture(std::string_view name) { return platform::bitmapFromPng(resourceBytes(std::string(name) + ".png")); }
