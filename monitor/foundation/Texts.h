#pragma once

#include <string>
#include <string_view>

// Display texts: looked up by section and key in TQLang.ini in the program's folder at every
// call, with a built-in Spanish default. Sections, keys and defaults are UTF-8 literals;
// results are UTF-8.
namespace ModIdi {

inline constexpr std::string_view kLanguageFile = "TQLang.ini";

/// The text of the key, or the default when the file, the section or the key is missing (a
/// key present with an empty value gives ""). "/CRLF/" and CR LF become line breaks ("\n"),
/// and the spaces at both ends go, from the default too.
std::string Texto(std::string_view section, std::string_view key, std::string_view defaultText);

/// Texto of section "COMMON": the texts that code asks for by key.
std::string TextoComun(std::string_view key, std::string_view defaultText);

/// The title of every window: key "FrmCaption" of section "GEN".
std::string TituloVentana();

}  // namespace ModIdi
