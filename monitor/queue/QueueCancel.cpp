#include "monitor/queue/QueueCancel.h"

#include "monitor/foundation/BusyFlag.h"
#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"

namespace modTessivane {

std::string textoAnulacion(const std::string& causa) {
  if (causa.empty()) return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado");
  return ModIdi::TextoComun("cobroAnulado", "Cobro Anulado: " + causa);
}

bool AnularCola(std::int32_t idQZ, const std::string& causa) {
  const std::string error = textoAnulacion(causa);
  Database& database = modQZ::ConexionBD();
  modQZ::MarcarActivo(true);
  bool moved = false;
  try {
    database.begin();
    modQZ::EscribirLog("ANULARCOBRO_BEGINTRANS");
    moved = modQZ::AñadirColaProcesada("TESSIVANE_CLICK", idQZ, "CANCEL", 0, 0, 0, error) > 0;
    if (moved) {
      database.commit();
      modQZ::EscribirLog("ANULARCOBRO_COMMIT");
    }
  } catch (const DatabaseError& failure) {
    modQZ::EscribirLog("ANULARCOBRO_ERROR_" + std::to_string(failure.code()) + " - " + failure.description());
  }
  if (!moved) {
    database.rollbackIfOpen();
    modQZ::EscribirLog("ANULARCOBRO_ROLLBACK");
    modQZ::Mensaje("", ModIdi::TextoComun("errorAlProcesarOperacion",
                                          "Error al procesar la operación, consulte con el técnico de Morvantile"),
                   0);
  }
  modQZ::MarcarActivo(false);
  return moved;
}

}  // namespace modTessivane
