/*
 * Reads display texts and ini values from files in the program's folder, and writes ini values
 * back as UTF-8. The folder is found again at each call.
 */
#include "suite/links/settings/DisplayTexts.h"

#include <optional>

#include "platform/Cp1252.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"

namespace {

constexpr std::size_t kLongestValue = 2047;

wxString withLineBreaks(wxString text) {
  // Each two-character escape (a backslash then r, a backslash then n) becomes its control
  // character, so an escaped pair becomes CR LF.
  text.Replace("\\r", "\r");
  text.Replace("\\n", "\n");
  return text;
}

}  // namespace

std::filesystem::path appDir() { return platform::programFolder("ORBANEX_HOME", "orbanex"); }

wxString GetText(std::string_view section, std::string_view key, std::string_view defaultText) {
  return ReadIni(kLanguageFile, section, key, defaultText);
}

wxString ReadIni(std::string_view file, std::string_view section, std::string_view key, std::string_view defaultText) {
  const std::optional<std::string> value = platform::readProfileValue(appDir() / file, section, key);
  wxString text = value ? platform::fromUtf8OrCp1252(*value) : wxString::FromUTF8(defaultText.data(), defaultText.size());
  // The cut comes before the escapes are replaced, so each escape counts as two characters toward
  // the limit.
  if (text.length() > kLongestValue) text.Truncate(kLongestValue);
  return withLineBreaks(text);
}

bool WriteIni(std::string_view file, std::string_view section, std::string_view key, const wxString& value) {
  const wxScopedCharBuffer utf8 = value.utf8_str();
  return platform::writeProfileString(appDir() / file, section, key, std::string_view(utf8.data(), utf8.length()));
}
