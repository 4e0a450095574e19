#pragma once

#include <string_view>

/// The bytes of an embedded file by its file name ("OBXLang.ini", "LOGOQZ.png"); empty when
/// there is none.
std::string_view resourceBytes(std::string_view name);
