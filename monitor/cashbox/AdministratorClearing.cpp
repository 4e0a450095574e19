/*
 * Deletes every row of one table, either the closings or the accesses, after an administrator
 * check and a yes/no question. Both public functions describe their table, texts and log tag in a
 * Clearing and hand it to clear. clear validates the user against the access place, asks with
 * style 4, and then counts and deletes the rows inside one transaction. It logs the user's name
 * with the count and returns the count. A refused user or any answer but yes returns nothing and
 * touches no row. A DatabaseError rolls back the open transaction and is rethrown.
 */
#include "monitor/cashbox/AdministratorClearing.h"

#include <string>
#include <string_view>

#include "monitor/foundation/Database.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Seguretat.h"
#include "monitor/foundation/Texts.h"

namespace {

// The texts are string_views to string literals, so a Clearing holds no storage of its own. They
// are copied into std::string wherever a call needs one.
struct Clearing {
  std::string_view place;  // the access register's place key of the administrator's check
  std::string_view titleKey;
  std::string_view title;
  std::string_view questionKey;
  std::string_view question;
  std::string_view table;
  std::string_view logTag;
  std::string_view countName;
};

// The answer the yes/no message style (4) gives for its first button.
constexpr int kYes = 6;

std::optional<std::int64_t> clear(const Clearing& clearing) {
  Seguretat& seguretat = GlobalVars::seguretat();
  // Nothing is asked or deleted unless the user validates for this place.
  if (!seguretat.ValidarUsuari(0, std::string(clearing.place))) return std::nullopt;
  if (modQZ::Mensaje(ModIdi::TextoComun(clearing.titleKey, clearing.title),
                     ModIdi::TextoComun(clearing.questionKey, clearing.question), 4) != kYes) {
    return std::nullopt;
  }
  Database& database = modQZ::ConexionBD();
  try {
    database.begin();
    // The count is read inside the same transaction, just before the delete, and it is the number
    // logged and returned.
    Statement count = database.prepare("SELECT COUNT(*) FROM " + std::string(clearing.table));
    count.step();
    const std::int64_t rows = count.integer(0);
    // The table name is spliced into the SQL text straight from the fixed descriptions below.
    database.prepare("DELETE FROM " + std::string(clearing.table)).run();
    database.commit();
    modQZ::EscribirLog(std::string(clearing.logTag) + ": USUARIO=" + seguretat.GetNom() + " " +
                       std::string(clearing.countName) + "=" + std::to_string(rows));
    return rows;
  } catch (const DatabaseError&) {
    // Rolls back only if a transaction is still open, for instance when begin itself threw.
    database.rollbackIfOpen();
    throw;
  }
}

}  // namespace

std::optional<std::int64_t> limpiarHistorial() {
  return clear({"authLimpiarHistorial", "limpiarHistorial", "Limpiar historial", "limiarHistorial",
                "¿Desea eliminar el historial de los cierres?", "Cierres", "LIMPIAR_HISTORIAL_OK", "CIERRES"});
}

std::optional<std::int64_t> eliminarAccesos() {
  return clear({"authEliminarAccesos", "eliminarAccesos", "Eliminar Accesos", "eliminarAccesos1",
                "¿Desea eliminar todo el historial de accesos?", "Accesos", "ELIMINAR_ACCESOS_OK", "ACCESOS"});
}
