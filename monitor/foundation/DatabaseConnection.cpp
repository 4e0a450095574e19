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
