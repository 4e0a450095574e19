/*
 * Looks up display texts in the language file of the program folder on every call. The value is
 * decoded as UTF-8 or CP1252, its markers and CR LF pairs become line breaks, and the blanks at
 * both ends are trimmed; a default passes through the same steps.
 */
#include "monitor/foundation/Texts.h"

#include <optional>

#include "monitor/foundation/Program.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/Cp1252.h"
#include "platform/PrivateProfile.h"

namespace ModIdi {

namespace {

std::string trimmedSpaces(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // Only the space character is trimmed, so tabs and line breaks at the ends remain.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string withLineBreaks(std::string text) {
  // The /CRLF/ marker is replaced first, then real CR LF pairs; a lone CR is left as it is.
  text = monitor::replaceAll(std::move(text), "/CRLF/", "\n");
  return monitor::replaceAll(std::move(text), "\r\n", "\n");
}

}  // namespace

std::string Texto(std::string_view section, std::string_view key, std::string_view defaultText) {
  const std::optional<std::string> value =
      platform::readProfileValue(monitor::programFolder() / kLanguageFile, section, key);
  const std::string text = value ? platform::utf8FromUtf8OrCp1252(*value) : std::string(defaultText);
  return trimmedSpaces(withLineBreaks(text));
}

std::string TextoComun(std::string_view key, std::string_view defaultText) {
  return Texto("COMMON", key, defaultText);
}

std::string TituloVentana() { return Texto("GEN", "FrmCaption", "Morvantile ®"); }

}  // namespace ModIdi
