/*
 * Turns the command line into StartupOptions, checks that the path it names can be analysed on the
 * first screen, and maps mailboxes to their settings and addresses. parseCommandLine reads the
 * arguments once, left to right, so a later switch overrides an earlier one. analysisPathProblem
 * picks the file check or the folder check by screen, and each check returns the first problem it
 * meets. That problem is a text of the "MyApp" language section. mailboxAddress reads the mailbox
 * setting as UTF-8, and isDefaultSupportMailbox compares an address with the support mailbox's
 * value.
 */
#include "suite/shell/StartupOptions.h"

#include <filesystem>
#include <fstream>

#include "platform/Cp1252.h"
#include "suite/links/machine/DayLogFolder.h"
#include "suite/links/settings/DisplayTexts.h"
#include "suite/links/settings/SettingsTable.h"

namespace fs = std::filesystem;

namespace {

// Upper-cases a to z only, whatever the locale says of other bytes.
std::string asciiUpper(std::string text) {
  // Only ASCII letters change, so "Ana" becomes "ANA" while every other byte of an argument stays
  // as given.
  for (char& c : text) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return text;
}

// A text of the language file and its built-in default.
struct Phrase {
  std::string_view key;
  std::string_view text;
};

constexpr Phrase kTraceUse{"anaUso", "Uso: orbanex ANA archivo-de-log"};
constexpr Phrase kFolderUse{"anadirUso", "Uso: orbanex ANADIR carpeta-de-logs"};

// What is wrong, the path on a line of its own, and what to do.
wxString problemText(Phrase what, const fs::path& path, Phrase advice) {
  // The result reads "what:", then the path on its own line, then the advice.
  return GetText("MyApp", what.key, what.text) + ":\n" + platform::pathText(path) + "\n" +
         GetText("MyApp", advice.key, advice.text);
}

std::optional<wxString> traceProblem(const fs::path& file) {
  std::error_code error;
  // The overload taking an error code does not throw; a status that cannot be read does not count
  // as existing, so it is reported as a missing file.
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) return problemText({"anaNoExiste", "El archivo no existe"}, file, kTraceUse);
  // The checks run in order: exists, not a folder, a regular file, can be opened, not empty. The
  // first that fails gives the message.
  if (fs::is_directory(status)) {
    return problemText({"anaCarpeta", "Es una carpeta, no un archivo de log"}, file,
                       {"anaCarpetaUso", "Para una carpeta: orbanex ANADIR carpeta"});
  }
  if (!fs::is_regular_file(status)) return problemText({"anaNoArchivo", "No es un archivo de log"}, file, kTraceUse);
  // Opening the file for reading is the readability test; the stream is closed again at once.
  if (!std::ifstream(file)) {
    return problemText({"anaIlegible", "No se puede leer el archivo"}, file,
                       {"anaPermiso", "Compruebe sus permisos de lectura."});
  }
  if (fs::file_size(file, error) == 0) {
    return problemText({"anaVacio", "El archivo está vacío"}, file,
                       {"anaOtro", "Nada que analizar: indique otro archivo."});
  }
  return std::nullopt;
}

std::optional<wxString> dayLogFolderProblem(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) return problemText({"anadirNoExiste", "La carpeta no existe"}, folder, kFolderUse);
  if (!fs::is_directory(status)) {
    return problemText({"anadirArchivo", "Es un archivo, no es una carpeta"}, folder,
                       {"anadirArchivoUso", "Para un archivo: orbanex ANA archivo"});
  }
  // Whether the folder holds day logs is left to holdsDayLogs, given the path as a string.
  if (!holdsDayLogs(folder.string())) {
    return problemText({"anadirSinLogs", "La carpeta no tiene logs de día (LOG0.LOG a LOG6.LOG)"}, folder, kFolderUse);
  }
  return std::nullopt;
}

}  // namespace

StartupOptions parseCommandLine(const std::vector<std::string>& arguments) {
  StartupOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string word = asciiUpper(arguments[i]);
    const bool hasNext = i + 1 < arguments.size();
    if (word == "BOX") {
      options.boxMode = true;
    } else if (word == "XPA" || word == "XPB") {
      options.staffMode = true;
      options.mailbox = word == "XPA" ? StartupOptions::Mailbox::StaffA : StartupOptions::Mailbox::StaffB;
    } else if (word == "ANA" || word == "ANADIR") {
      // ANA or ANADIR as the last argument has no path to take, so it is skipped.
      if (!hasNext) continue;
      // The increment uses up the next argument as the path, so "ANA BOX" analyses a file named
      // BOX and does not set box mode.
      options.analysisPath = arguments[++i];
      options.firstScreen = word == "ANA" ? ScreenId::Ana : ScreenId::LogsAnalisis;
      if (word == "ANADIR") options.analysisPathIsFolder = true;
    } else {
      // Any other word is a path to analyse as a trace, kept with its own bytes rather than the
      // upper-cased copy.
      options.analysisPath = arguments[i];
      options.firstScreen = ScreenId::Ana;
    }
  }
  return options;
}

std::optional<wxString> analysisPathProblem(ScreenId firstScreen, const fs::path& path) {
  switch (firstScreen) {
    // Only the trace screen and the day-log folder screen analyse a path; any other first screen
    // needs no check.
    case ScreenId::Ana: return traceProblem(path);
    case ScreenId::LogsAnalisis: return dayLogFolderProblem(path);
    default: return std::nullopt;
  }
}

const TextSetting& mailboxSetting(StartupOptions::Mailbox mailbox) {
  switch (mailbox) {
    case StartupOptions::Mailbox::StaffA: return settings::staffMailboxA;
    case StartupOptions::Mailbox::StaffB: return settings::staffMailboxB;
    // Support, and any other value, maps to the support mailbox setting.
    default: return settings::supportMailbox;
  }
}

// Settings are UTF-8, whatever the process locale says.
wxString mailboxAddress(StartupOptions::Mailbox mailbox) { return wxString::FromUTF8(mailboxSetting(mailbox).value()); }

bool isDefaultSupportMailbox(const wxString& address) {
  // The comparison is by value, so a staff mailbox whose setting holds the support address also
  // counts as the default.
  return address == mailboxAddress(StartupOptions::Mailbox::Support);
}
