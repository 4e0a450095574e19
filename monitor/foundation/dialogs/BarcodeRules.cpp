/*
 * Checks the six barcode texts against each other and writes them into the settings as bytes.
 * checkField is the one rule shared by keyInBarcodeField, which runs it on the field being left,
 * and storeBarcode, which runs it on every field in order. It parses the text as a signed number
 * and refuses a field by blanking (or zeroing) and marking it. On acceptance it can reset the
 * fields after it to "0" so they are entered again.
 */
#include "monitor/foundation/dialogs/BarcodeRules.h"

#include <optional>
#include <string_view>

#include "monitor/foundation/Configuracio.h"
#include "monitor/foundation/MessagePrompt.h"

namespace monitor {

namespace {

enum Field { kLength, kTicketStart, kTicketEnd, kAmountStart, kAmountEnd, kDecimals };

constexpr long kLargest = 255;  // the members are bytes

// A field's number: an optional sign, then digits. Nothing for any other text.
std::optional<long> wholeNumber(std::string_view text) {
  std::size_t pos = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  // An empty text or a lone sign is no number.
  if (pos == text.size()) return std::nullopt;
  long value = 0;
  for (; pos < text.size(); ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return std::nullopt;
    // Accumulation stops once the value exceeds 255, so no run of digits overflows: "99999" reads
    // as 999, still above kLargest and so refused.
    if (value <= kLargest) value = value * 10 + (text[pos] - '0');
  }
  return text[0] == '-' ? -value : value;
}

long valueOf(const BarcodeForm& form, int index) {
  // An unreadable text, such as the "" a refused field holds, counts as 0 for the other fields'
  // rules.
  return wholeNumber(form.texts[static_cast<std::size_t>(index)]).value_or(0);
}

void zeroFrom(BarcodeForm& form, int first) {
  for (int i = first; i < kBarcodeFields; ++i) form.texts[static_cast<std::size_t>(i)] = "0";
}

void refuse(BarcodeForm& form, int index, const char* text) {
  form.texts[static_cast<std::size_t>(index)] = text;
  form.refused[static_cast<std::size_t>(index)] = true;
}

// The field's rule: false when it refuses the field (marked, emptied or "0"); when it accepts,
// the field loses its mark and, with `resetLater`, the fields the rule clears become "0" (the
// store checks each field as it stands and clears nothing).
bool checkField(BarcodeForm& form, int index, std::uint8_t machineDecimals, bool resetLater) {
  const std::optional<long> number = wholeNumber(form.texts[static_cast<std::size_t>(index)]);
  if (!number || *number > kLargest) {
    refuse(form, index, "");
    return false;
  }
  const long length = valueOf(form, kLength);
  const long ticketStart = valueOf(form, kTicketStart);
  const long ticketEnd = valueOf(form, kTicketEnd);
  const long amountStart = valueOf(form, kAmountStart);
  const long amountEnd = valueOf(form, kAmountEnd);
  const bool negative = *number < 0;  // a byte member would wrap it round
  bool refused = false;
  // kBarcodeFields as the start means no field is reset.
  int clearFrom = kBarcodeFields;
  switch (index) {
    case kLength:
      // A negative length is refused, but shown as "0" rather than emptied.
      if (length < 0) {
        refuse(form, index, "0");
        return false;
      }
      // A length of 0 resets every later field, which with the store leaves zeros everywhere.
      if (length == 0) clearFrom = kTicketStart;
      break;
    case kTicketStart:
    case kTicketEnd:
      // Without the box ticked, the ticket fields are forced to "0" and accepted, and the fields
      // after them are reset.
      if (!form.ticketCode) {
        form.texts[static_cast<std::size_t>(index)] = "0";
        clearFrom = index + 1;
      } else if (index == kTicketStart) {
        // The ticket code must start within 1..length: with length 13, a start of 14 or 0 is
        // refused.
        refused = negative || ticketStart > length || ticketStart == 0;
        clearFrom = kTicketEnd;
      } else {
        refused = negative || ticketStart > ticketEnd || ticketEnd > length;
        clearFrom = kAmountStart;
      }
      break;
    case kAmountStart:
      // The amount must start after the ticket code ends: with the ticket at 1..6, 6 is refused
      // and 7 is accepted. With the box off, the ticket end is 0, so the start must be at least 1.
      // No later field is reset here.
      refused = negative || amountStart <= ticketEnd || amountStart > length;
      break;
    case kAmountEnd:
      refused = negative || amountStart > amountEnd || amountEnd > length;
      clearFrom = kDecimals;
      break;
    case kDecimals:
      // Decimals above the machine's are refused with a message; equal counts are accepted.
      if (*number > machineDecimals) {
        modQZ::Mensaje("", "El numero de decimales tiene que ser inferior a " + std::to_string(machineDecimals), 0);
        refused = true;
      }
      refused = refused || negative;
      break;
  }
  if (refused) {
    refuse(form, index, "");
    return false;
  }
  form.refused[static_cast<std::size_t>(index)] = false;
  // Only keyInBarcodeField asks for the reset; the store passes false.
  if (resetLater) zeroFrom(form, clearFrom);
  return true;
}

}  // namespace

BarcodeForm barcodeFormOf(const Configuracio& settings) {
  BarcodeForm form;
  form.texts = {std::to_string(settings.EAN),           std::to_string(settings.CodTicketIni),
                std::to_string(settings.CodTicketFin),  std::to_string(settings.CodImporteIni),
                std::to_string(settings.CodImporteFin), std::to_string(settings.NumDecimals)};
  form.ticketCode = settings.IndicaCodigoTicket;
  return form;
}

int keyInBarcodeField(BarcodeForm& form, int index, BarcodeKey key, std::uint8_t machineDecimals) {
  if (!checkField(form, index, machineDecimals, true)) return index;
  if (key == BarcodeKey::Up) return index > 0 ? index - 1 : index;
  // A refused field keeps the focus. Up stops at field 0, and forward moves stop at the amount's
  // end: from fields 4 and 5 the focus stays.
  return index < kAmountEnd ? index + 1 : index;
}

int storeBarcode(BarcodeForm& form, Configuracio& settings, std::uint8_t machineDecimals) {
  // The length is checked with reset, so a length of 0 turns the other texts into "0", and the
  // loop is skipped.
  if (!checkField(form, kLength, machineDecimals, true)) return kLength;
  if (valueOf(form, kLength) != 0) {
    for (int index = kTicketStart; index < kBarcodeFields; ++index) {
      // The first refused field stops the store; fields before it have lost their marks.
      if (!checkField(form, index, machineDecimals, false)) return index;
    }
  }
  std::array<std::uint8_t, kBarcodeFields> numbers{};
  for (int index = 0; index < kBarcodeFields; ++index) {
    // Each value is within 0..255 here, because every stored text either passed its rule or was
    // set to "0".
    numbers[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(valueOf(form, index));
  }
  settings.EAN = numbers[kLength];
  settings.CodTicketIni = numbers[kTicketStart];
  settings.CodTicketFin = numbers[kTicketEnd];
  settings.CodImporteIni = numbers[kAmountStart];
  settings.CodImporteFin = numbers[kAmountEnd];
  settings.NumDecimals = numbers[kDecimals];
  return -1;
}

}  // namespace monitor
