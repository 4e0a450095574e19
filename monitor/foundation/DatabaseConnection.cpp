#include "monitor/foundation/DatabaseConnection.h"

#include <sqlite3.h>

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

}  // namespace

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
    Mensaje(ModIdi::TextoComun("errorDeConfiguracion", "Error de configuración"),
            ModIdi::TextoComun("errorMDB", "Error al crear el fichero MDB, el archivo ya esta en uso"), 0);
    EscribirLog("ERROR_" + std::to_string(error.code()) + " - " + error.description() + ": " + CadenaConexion());
    return false;
  }
}

std::string textoError(const DatabaseError& error) {
  return "Error nº " + std::to_string(error.code()) + " - " + error.description();
}

}  // namespace modQZ
