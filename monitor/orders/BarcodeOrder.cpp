/*
 * Turns a scanned barcode into a charge order and queues it. readBarcodeOrder checks the scan's
 * length in code points against the settings and cuts out the ticket code and the amount digits at
 * their configured positions. It then converts the digits to minor units and returns either a
 * Missatge or a BarcodeRefusal. queueBarcodeOrder hands the order to the store. When the order is
 * not added, it logs a tagged line and shows the cashier a message chosen by the store's outcome.
 */
#include "monitor/orders/BarcodeOrder.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "monitor/foundation/DatabaseConnection.h"
#include "monitor/foundation/DayLog.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/RecordOperations.h"
#include "monitor/foundation/Texts.h"
#include "monitor/foundation/Utf8Text.h"

namespace monitor {
namespace {

// Each refusal pairs a key in the language file's common section with its built-in text.
BarcodeRefusal wrongLength() {
  return {"errorLongitudCodigoBarras", "El mensaje tiene que tener la misma lungitud que la de la configuración"};
}

BarcodeRefusal wrongPositions() {
  return {"errorConfiguracionCodigoBarras", "La configuración no corresponde con la longitud del còdigo de barras"};
}

BarcodeRefusal wrongAmount() {
  return {"errorImporteCodigoBarras", "Configuración de importe en el codigo de barras no admitido"};
}

// A first and last position (from 1, both included) that can be cut out of `length`
// characters.
bool cuttable(std::uint8_t first, std::uint8_t last, std::size_t length) {
  // Zero means a position is unset, so it is refused. First 3 and last 8 on a 13-character scan
  // cut six characters.
  return first != 0 && last != 0 && first <= last && last <= length;
}

std::string characters(const std::u32string& text, std::uint8_t first, std::uint8_t last) {
  // Positions count from 1, hence first - 1, so first 3 and last 8 become substr(2, 6). The cut is
  // made on code points, so a multibyte character counts once.
  return fromCodePoints(std::u32string_view(text).substr(first - 1U, static_cast<std::size_t>(last - first + 1)));
}

// The separator that follows the first field of a regional format ("%d/%m/%Y" gives '/').
char separatorOf(const char* format, char fallback) {
  // Each conversion specifier is skipped together with its letter, and the first literal character
  // is returned: "%H:%M:%S" gives ':'. A null or empty format, or a trailing '%', gives the
  // fallback.
  for (const char* at = format; at != nullptr && *at != '\0'; ++at) {
    if (*at == '%') {
      if (*++at == '\0') break;
      continue;
    }
    return *at;
  }
  return fallback;
}

// The date and time separators of the user's regional settings (LC_TIME).
std::pair<char, char> regionalSeparators() {
  // The empty locale name takes LC_TIME from the environment. If that locale cannot be built, the
  // separators fall back to '/' and ':'.
  const locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (user == static_cast<locale_t>(nullptr)) return {'/', ':'};
  const std::pair<char, char> separators{separatorOf(nl_langinfo_l(D_FMT, user), '/'),
                                         separatorOf(nl_langinfo_l(T_FMT, user), ':')};
  // Freed only after both nl_langinfo_l results have been copied into chars, since those strings
  // belong to the locale.
  freelocale(user);
  return separators;
}

// The ticket code of a scan without one: the moment of the scan, month first.
std::string scanMoment(const DateTime& now) {
  const auto [date, time] = regionalSeparators();
  char text[40];
  // Month, day, four-digit year, then hour, minute and second, each zero-padded. The 19 characters
  // fit the 40-byte buffer.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%04d-%02d%c%02d%c%02d", now.month, date, now.day, date, now.year,
                now.hour, time, now.minute, time, now.second);
  return text;
}

// Digits only, within 32 bits.
std::optional<std::int64_t> amountDigits(const std::string& digits) {
  // An empty text, or any character that is not a digit (including a sign or space), refuses the
  // amount.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : digits) {
    value = value * 10 + (digit - '0');
    // Checked after every digit, so the value stops at most one digit past 32 bits and never
    // overflows 64.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return value;
}

// The digits' amount in minor units: whole, and within 32 bits.
std::optional<std::int32_t> minorUnits(std::int64_t digits, std::int32_t amountFactor, std::uint8_t decimals) {
  std::int64_t divisor = 1;
  // Decimals above 7 are treated as 7.
  for (int power = 0; power < std::min<int>(decimals, 7); ++power) divisor *= 10;
  // Digits 1250 with factor 100 and 2 decimals give 125000 / 100 = 1250 minor units. With factor 1
  // and 2 decimals, 1250 / 100 leaves a remainder of 50 and is refused as not whole.
  const std::int64_t scaled = digits * amountFactor;
  if (scaled % divisor != 0 || scaled / divisor > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(scaled / divisor);
}

}  // namespace

std::string BarcodeRefusal::text() const { return ModIdi::TextoComun(key, defaultText); }

std::optional<BarcodeScan> readBarcodeOrder(std::string_view text, const Configuracio& settings,
                                            std::int32_t amountFactor, const DateTime& now) {
  // A zero EAN returns no scan at all, which callers can tell apart from a refusal.
  if (settings.EAN == 0) return std::nullopt;
  const std::u32string scanned = toCodePoints(text);
  // The length is compared in code points, not bytes.
  if (scanned.size() != settings.EAN) return wrongLength();
  // The ticket positions are checked only when the barcode carries a ticket code; the amount
  // positions are always checked.
  const bool ticketCut =
      !settings.IndicaCodigoTicket || cuttable(settings.CodTicketIni, settings.CodTicketFin, scanned.size());
  if (!ticketCut || !cuttable(settings.CodImporteIni, settings.CodImporteFin, scanned.size())) return wrongPositions();
  const std::optional<std::int64_t> digits =
      amountDigits(characters(scanned, settings.CodImporteIni, settings.CodImporteFin));
  if (!digits) return wrongAmount();
  const std::optional<std::int32_t> amount = minorUnits(*digits, amountFactor, settings.NumDecimals);
  if (!amount) return wrongAmount();

  Missatge order;
  order.Canal = 1;
  order.Comanda = "C";
  // The ticket code, or the scan moment when there is none, is cut to its first 50 characters.
  order.ID1 = firstCharacters(settings.IndicaCodigoTicket
                                  ? characters(scanned, settings.CodTicketIni, settings.CodTicketFin)
                                  : scanMoment(now),
                              50);
  order.Import = *amount;
  return order;
}

bool queueBarcodeOrder(dades& store, const Missatge& order) {
  std::optional<DatabaseError> failure;
  const dades::Outcome outcome = store.insertOrder(order, failure);
  // Only Added returns true. Every other outcome logs a line, tells the cashier, and returns
  // false.
  if (outcome == dades::Outcome::Added) {
    modQZ::EscribirLog("CODIGOBARRAS_AÑADIDO: " + order.ID1 + " - " + std::to_string(order.Import));
    return true;
  }
  // The cashier is told why the ticket is not in the queue.
  const auto tell = [&order](const std::string& tag, const std::string& text) {
    modQZ::EscribirLog("CODIGOBARRAS_" + tag + ": " + order.ID1);
    modQZ::Mensaje(ModIdi::TextoComun("ticketNoAñadido", "Ticket no añadido"), text + " " + order.ID1, 0);
  };
  switch (outcome) {
    case dades::Outcome::AlreadyCharged:
      tell("COBRADO", ModIdi::TextoComun("ticketYaCobrado", "Este ticket ya está cobrado:"));
      break;
    case dades::Outcome::AlreadyQueued:
      tell("YA_EN_COLA", ModIdi::TextoComun("ticketYaEnCola", "Este ticket ya está en la cola de cobro:"));
      break;
    case dades::Outcome::ReservedIdentifier:
      tell("RESERVADO", ModIdi::TextoComun("ticketReservado",
                                           "Este código es el de un cobro agrupado, no el de un ticket:"));
      break;
    default:
      // With no database error to show, a generic rescan message is given. With one, the queue's
      // own error display shows it instead.
      if (!failure) {
        tell("ERROR", ModIdi::TextoComun("ticketNoGuardado",
                                         "No se ha podido añadir a la cola; vuelva a escanear el ticket:"));
        break;
      }
      modQZ::EscribirLog("CODIGOBARRAS_ERROR: " + order.ID1 + " - " + modQZ::textoError(*failure));
      modQZ::MostrarErrorCola(*failure);
      break;
  }
  return false;
}

}  // namespace monitor
