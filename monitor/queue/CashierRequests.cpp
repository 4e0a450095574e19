/*
 * Asks the cashier, through the `ask_` callback, for the text an operation needs: the cause of a
 * cancellation or the concept of a payment or manual charge. Each request carries four texts, each
 * a language key with a Spanish fallback. `required` turns the settings flag and the answer into
 * empty, refused or the given text.
 */
#include "monitor/queue/CashierRequests.h"

#include <utility>

#include "monitor/foundation/GlobalVars.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"

namespace {

// Reads the key from the language texts, with the fallback when the key has none.
std::string translated(const CashierRequests::Text& text) { return ModIdi::TextoComun(text.key, text.fallback); }

const CashierRequests::Request kCancellation{
    {"anularMovimiento", "Anular movimiento"},
    {"introduzcaCausa", "Introduzca la causa de la anulación"},
    {"anulacionCancelada", "Anulación cancelada"},
    {"anulacionCancelada2", "No se puede anular un movimiento sin indicar la causa"}};

const CashierRequests::Request kPayment{
    {"pago11", "Pago"},
    {"pago12", "Introduzca el concepto del pago"},
    {"pagoAnulado", "Pago anulado"},
    {"pagoAnulado2", "No se puede realizar un pago sin indicar el concepto"}};

const CashierRequests::Request kManualCharge{
    {"cobroManual2", "Cobro manual"},
    {"conceptoCobroManual", "Introduzca el concepto del cobro manual"},
    {"cobroManualAnulado", "Cobro manual anulado"},
    {"noSePuedeRealizarCobroManual", "No se puede realizar un cobro manual sin indicar el concepto"}};

// Payments and manual charges share this setting; cancellations read qzPreguntarAnular.
bool conceptAsked() { return GlobalVars::configuracio().qzPreguntarCto == 1; }

}  // namespace

CashierRequests::CashierRequests(AskText ask) : ask_(std::move(ask)) {}

std::optional<std::string> CashierRequests::cancellationCause() {
  return required(GlobalVars::configuracio().qzPreguntarAnular == 1, kCancellation);
}

std::optional<std::string> CashierRequests::paymentConcept() { return required(conceptAsked(), kPayment); }

std::optional<std::string> CashierRequests::manualChargeConcept(const std::string& given) {
  // A concept that came with the request skips both the setting and the prompt.
  if (!given.empty()) return given;
  return required(conceptAsked(), kManualCharge);
}

std::optional<std::string> CashierRequests::required(bool asked, const Request& request) {
  // An empty string lets the operation go on without a text; only a refusal gives nullopt.
  if (!asked) return std::string();
  std::string answer = ask_(translated(request.title), translated(request.prompt));
  // A blank answer shows the request's refusal message and refuses the operation.
  if (answer.empty()) {
    modQZ::Mensaje(translated(request.refusalTitle), translated(request.refusal), 0);
    return std::nullopt;
  }
  return answer;
}
