/*
 * Turns errno values and file states into one-sentence explanations for the technician, each a
 * language-file text with a built-in default. UnreadableFileText checks the path with stat, then
 * its kind, then a trial open, and reports the first failure.
 */
#include "suite/links/settings/FileProblemTexts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "suite/links/settings/DisplayTexts.h"

namespace {

struct ErrorPhrase {
  int errorNumber;
  std::string_view key;
  std::string_view text;
};

// Searched in order and the first match wins. EACCES and EPERM share one key, so both read the
// same.
constexpr std::array<ErrorPhrase, 10> kErrorPhrases = {{
    {ENOSPC, "archivoDiscoLleno", "El disco está lleno."},
    {EDQUOT, "archivoCuota", "Se ha agotado la cuota de disco."},
    {EFBIG, "archivoGrande", "Supera el tamaño de archivo permitido."},
    {EROFS, "archivoSoloLectura", "El disco es de solo lectura."},
    {EACCES, "archivoPermiso", "Permiso denegado."},
    {EPERM, "archivoPermiso", "Permiso denegado."},
    {ENOENT, "archivoNoExiste", "No existe el archivo o su carpeta."},
    {ELOOP, "archivoBucle", "Es un enlace simbólico que forma un bucle."},
    {EISDIR, "archivoCarpeta", "Es una carpeta."},
    {EIO, "archivoLectura", "Error de entrada/salida del disco."},
}};

wxString commonText(std::string_view key, std::string_view text) { return GetText("common", key, text); }

// What stands at the path once the links are followed, when that is no regular file.
std::optional<wxString> notAFileText(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return std::nullopt;
  if (S_ISDIR(status.st_mode)) return FileErrorText(EISDIR);
  if (S_ISFIFO(status.st_mode)) return commonText("archivoFifo", "Es una tubería (FIFO), no un archivo.");
  // Sockets, devices and anything else that is neither a file, a folder nor a FIFO share one text.
  return commonText("archivoEspecial", "No es un archivo normal.");
}

bool isSymbolicLink(const std::filesystem::path& file) {
  struct stat status {};
  return ::lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

}  // namespace

wxString FileErrorText(int errorNumber) {
  for (const ErrorPhrase& phrase : kErrorPhrases) {
    if (phrase.errorNumber == errorNumber) return commonText(phrase.key, phrase.text);
  }
  // An unlisted number gets the system-error label followed by strerror's own words.
  return commonText("archivoSistema", "Error del sistema:") + " " + wxString::FromUTF8(std::strerror(errorNumber));
}

std::optional<wxString> UnreadableFileText(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    // errno is saved before lstat, which may change it.
    const int error = errno;
    // A link whose target is missing is told apart from a path that is missing itself.
    if (error == ENOENT && isSymbolicLink(file)) {
      return commonText("archivoEnlaceRoto", "Es un enlace a un archivo que no existe.");
    }
    return FileErrorText(error);
  }
  if (std::optional<wxString> kind = notAFileText(status)) return kind;
  // O_NONBLOCK keeps the open from waiting should the path have become a FIFO after the stat. The
  // descriptor only proves the open works and is closed at once.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return FileErrorText(errno);
  ::close(descriptor);
  return std::nullopt;
}
