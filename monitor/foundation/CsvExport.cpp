#include "monitor/foundation/CsvExport.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/Utf8Text.h"
#include "platform/AtomicFile.h"
#include "platform/CLocaleFormat.h"

namespace fs = std::filesystem;

namespace modQZ {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A signed amount as the grids show it: a sign, the user's currency symbol where the amount
// carries one ("-£12.50", "-12,50 zł"), then digits with separators and blanks only
// (non-breaking ones too, which some locales group with).
bool isSignedAmount(std::string_view text, std::string_view currencySymbol) {
  std::string_view number = text.substr(1);
  if (!currencySymbol.empty()) {
    if (number.starts_with(currencySymbol)) {
      number.remove_prefix(currencySymbol.size());
    } else if (number.ends_with(currencySymbol)) {
      number.remove_suffix(currencySymbol.size());
    }
  }
  if (number.empty() || !isDigit(number.front())) return false;
  const std::u32string rest = monitor::toCodePoints(number);
  for (char32_t c : rest) {
    if (!(c < 0x80 && isDigit(static_cast<char>(c))) && c != U'.' && c != U',' && c != U' ' && c != 0xA0 &&
        c != 0x202F) {
      return false;
    }
  }
  return true;
}

// A cell a spreadsheet would run as a formula starts with one of these.
bool startsLikeAFormula(std::string_view text, std::string_view currencySymbol) {
  if (text.empty()) return false;
  const char first = text.front();
  if (first == '=' || first == '@' || first == '\t' || first == '\r') return true;
  return (first == '+' || first == '-') && !isSignedAmount(text, currencySymbol);
}

std::string csvCell(std::string text, std::string_view currencySymbol) {
  QuitarEuro(text);
  if (startsLikeAFormula(text, currencySymbol)) text.insert(text.begin(), '\'');
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted(1, '"');
  quoted.append(monitor::replaceAll(text, "\"", "\"\"")).push_back('"');
  return quoted;
}

// Separators and control characters cannot make a file name leave the exports folder.
std::string safeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  return safe;
}

void showExportFailure(const std::string& reason) {
  Mensaje(ModIdi::TextoComun("exportar0", "Exportar datos"),
          ModIdi::TextoComun("errorExportar", "No se han podido exportar los datos.") + "\n" + reason, 0);
}

}  // namespace

// One pass, as a stack: a byte that completes a euro sign at the end of what is kept takes the
// sign away, so a sign the removal of another joins ("\xE2" "€" "\x82\xAC") goes too and none
// is left.
std::string QuitarEuro(std::string& text) {
  constexpr std::string_view kEuro = "€";
  std::size_t kept = 0;
  for (const char byte : text) {
    text[kept++] = byte;
    if (kept >= kEuro.size() && std::string_view(text).substr(kept - kEuro.size(), kEuro.size()) == kEuro) {
      kept -= kEuro.size();
    }
  }
  text.resize(kept);
  return text;
}

std::string csvText(const GridSource& grid) {
  const std::string currencySymbol = monitor::monetaryConventions().currencySymbol;
  std::string text(kByteOrderMark);
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      if (column > 0) text += ';';
      text += csvCell(grid.cellText(row, column), currencySymbol);
    }
    text += "\r\n";
  }
  return text;
}

std::optional<fs::path> ExportarCSV(const GridSource& grid, std::string_view nombre) {
  const fs::path folder = monitor::programFolder() / "exports";
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) {
    showExportFailure(folder.string() + ": " + error.message());
    return std::nullopt;
  }
  const monitor::DateTime moment = monitor::now();
  const fs::path file = folder / (safeFileName(nombre) + "_" + monitor::formatCompactDate(moment) + "_" +
                                  platform::formatC("%02d%02d%02d", moment.hour, moment.minute, moment.second) + ".csv");
  if (!platform::replaceFileAtomically(file, csvText(grid))) {
    showExportFailure(file.string() + ": " + std::strerror(errno));
    return std::nullopt;
  }
  Mensaje(ModIdi::TextoComun("exportar0", "Exportar datos"),
          ModIdi::TextoComun("exportar1", "Se han exportado los datos correctamente"), 0);
  return file;
}

}  // namespace modQZ
