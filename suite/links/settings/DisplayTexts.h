#pragma once

#include <filesystem>
#include <string_view>

#include <wx/string.h>

// Texts and ini files of the program's folder. Sections, keys and default texts are given
// as UTF-8 literals, so a default such as "envío" reads the same under any locale.

inline constexpr std::string_view kLanguageFile = "OBXLang.ini";
inline constexpr std::string_view kCredentialsFile = "OBXCredentials.ini";

/// The program's folder: $ORBANEX_HOME, else ~/.local/share/orbanex; created when missing.
std::filesystem::path appDir();

/// The display text of the key in the language file, else the default. Read at every call,
/// so a changed file takes effect at once; "\r" and "\n" escapes become line breaks.
wxString GetText(std::string_view section, std::string_view key, std::string_view defaultText);

/// One value of an ini file in the program's folder, else the default. A value is read as
/// UTF-8, or as Windows-1252 when it is not valid UTF-8; it is cut after 2047 characters.
wxString ReadIni(std::string_view file, std::string_view section, std::string_view key, std::string_view defaultText);

/// Writes one value of an ini file in the program's folder (created readable by its owner
/// only); false when the file could not be written.
bool WriteIni(std::string_view file, std::string_view section, std::string_view key, const wxString& value);
