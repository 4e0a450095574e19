/*
 * Turns a caught exception into the text the cashier reads by rethrowing it and matching its type.
 * A failure that no operation handled goes to both the day log and a message.
 */
#include "monitor/foundation/UnexpectedFailure.h"

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MachineObject.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"

namespace modQZ {

std::string textoFallo(std::exception_ptr failure) {
  try {
    // Rethrowing is how the type held by an exception_ptr is read. The clauses are tried in order,
    // so a DatabaseError or MachineError that derives from std::exception still reaches its own
    // clause.
    std::rethrow_exception(failure);
  } catch (const DatabaseError& error) {
    return textoError(error);
  } catch (const MachineError& error) {
    return "Error nº " + std::to_string(error.number()) + " - " + error.what();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return ModIdi::TextoComun("errorDesconocido", "Error desconocido");
  }
}

void informarFallo(std::exception_ptr failure) {
  const std::string text = textoFallo(failure);
  // The same text is logged first, behind a marker that sets it apart in the day log.
  EscribirLog(">>> Error inesperado: " + text);
  Mensaje(ModIdi::TextoComun("errorInesperado", "Error inesperado"), text, 0);
}

}  // namespace modQZ
