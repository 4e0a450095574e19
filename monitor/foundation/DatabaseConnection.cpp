#include "monitor/foundation/DatabaseConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "monitor/foundation/DatabaseSchema.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/IniFiles.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"

namespace modQZ {

namespace {

// Reads the schema, so that a file that is not a database, is damaged, is locked or lacks a
// table of the program fails here; a connection that could not write fails too.
void checkUsable(Database& database) {
  if (const std::optional<std::string_view> missing = TablaQueFalta(database)) {
    throw DatabaseError(SQLITE_ERROR, "no such table: " + std::string(*missing));
  }
  if (database.isReadOnly()) throw DatabaseError(SQLITE_READONLY, "the database file is write-protected");
}

// Makes the folder's new entry outlive a power cut.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes what the connection holds into a new file beside `file`, then links it at `file`
// while nothing stands there, so the file appears whole or not at all. Nothing once it is in
// place; otherwise what stands in the way.
std::optional<EstadoFicheroBaseDatos> writeBack(const Database& connection, const std::filesystem::path& file) {
  using Estado = EstadoFicheroBaseDatos::Estado;
  const std::filesystem::path partial = std::filesystem::path(file).concat("-repuesta");
  ::unlink(partial.c_str());
  const int fd = ::open(partial.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return EstadoFicheroBaseDatos{Estado::Desaparecido, std::strerror(errno)};
  ::close(fd);
  std::optional<EstadoFicheroBaseDatos> failure;
  try {
    connection.copyTo(partial);
    if (::link(partial.c_str(), file.c_str()) != 0) {
      failure = EstadoFicheroBaseDatos{errno == EEXIST ? Estado::Sustituido : Estado::Desaparecido,
                                       std::strerror(errno)};
    }
  } catch (const DatabaseError& error) {
    failure = EstadoFicheroBaseDatos{Estado::Desaparecido, error.description()};
  }
  ::unlink(partial.c_str());
  ::unlink(std::filesystem::path(partial).concat("-journal").c_str());
  if (!failure) syncFolder(file.parent_path());
  return failure;
}

}  // namespace

EstadoFicheroBaseDatos ComprobarFicheroBaseDatos() {
  using Estado = EstadoFicheroBaseDatos::Estado;
  Database& connection = ConexionBD();
  if (!connection.isOpen() || connection.inTransaction() || !connection.fileMoved()) return {};
  const std::filesystem::path file = rutaBaseDatos();
  struct stat standing {};
  if (::lstat(file.c_str(), &standing) == 0) return {Estado::Sustituido, ""};
  // A path that cannot be looked at may still hold the file: the writes' own failure tells.
  if (errno != ENOENT) return {};
  if (std::optional<EstadoFicheroBaseDatos> failure = writeBack(connection, file)) return *failure;
  connection.open(file, Database::OpenMode::ExistingFile, connection.busyTimeout());
  return {Estado::Repuesto, ""};
}

std::filesystem::path rutaBaseDatos() { return monitor::programFolder() / "Tessivan2.mdb"; }

Database& ConexionBD() {
  static Database connection;
  return connection;
}

std::string CadenaConexion() { return rutaBaseDatos().string(); }

bool AbrirBD() {
  Database& connection = ConexionBD();
  if (connection.isOpen()) return true;
  if (!ExisteFichero(rutaBaseDatos())) {
    Mensaje("Error de configuración", "No se encuentra la base de datos de Tessivane", 0);
    EscribirLog("No se encuentra el fichero de configuración de la aplicación");
    return false;
  }
  try {
    connection.open(rutaBaseDatos(), Database::OpenMode::ExistingFile, kBusyTimeout);
    checkUsable(connection);
    return true;
  } catch (const DatabaseError& error) {
    connection.close();
    Mensaje(ModIdi::TextoComun("errorDeConfiguracion", "Error de configuración"), problemaBaseDatos(error), 0);
    EscribirLog("ERROR_" + std::to_string(error.code()) + " - " + error.description() + ": " + CadenaConexion());
    return false;
  }
}

std::string textoError(const DatabaseError& error) {
  return "Error nº " + std::to_string(error.code()) + " - " + error.description();
}

std::string problemaBaseDatos(const DatabaseError& error) {
  const std::string file = " " + CadenaConexion() + "\n";
  const int primary = error.code() & 0xFF;
  if (error.locked()) {
    return ModIdi::TextoComun("baseDatosEnUso", "La base de datos está en uso por otro programa:") + file +
           ModIdi::TextoComun("baseDatosEnUso2", "Cierre ese programa y vuelva a intentarlo.");
  }
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) {
    return ModIdi::TextoComun("baseDatosDañada", "La base de datos está dañada:") + file + error.description() +
           "\n" +
           ModIdi::TextoComun("baseDatosDañada2",
                              "No se ha escrito nada en ella. Restaure una copia o consulte con su técnico.");
  }
  const std::string head =
      primary == SQLITE_READONLY
          ? ModIdi::TextoComun("baseDatosSoloLectura", "No se puede escribir en la base de datos:")
          : ModIdi::TextoComun("baseDatosNoDisponible", "No se puede usar la base de datos:");
  return head + file + error.description() + "\n" +
         (primary == SQLITE_FULL
              ? ModIdi::TextoComun("discoLleno", "Libere espacio en el disco.")
              : ModIdi::TextoComun("baseDatosNoDisponible2",
                                   "Compruebe que se pueden leer y escribir el fichero, su fichero -journal si lo "
                                   "hay, y su carpeta."));
}

}  // namespace modQZ
