/*
 * Builds barcode settings and a factor from the leading fuzz bytes and reads the rest as a scan at
 * a fixed date and time, so each outcome depends on the bytes alone. It aborts when the result
 * breaks the reader's rules.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/orders/BarcodeOrder.h"
#include "platform/Cp1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  Configuracio settings;
  settings.EAN = input.ConsumeIntegral<std::uint8_t>();
  settings.IndicaCodigoTicket = input.ConsumeBool();
  settings.CodTicketIni = input.ConsumeIntegral<std::uint8_t>();
  settings.CodTicketFin = input.ConsumeIntegral<std::uint8_t>();
  settings.CodImporteIni = input.ConsumeIntegral<std::uint8_t>();
  settings.CodImporteFin = input.ConsumeIntegral<std::uint8_t>();
  settings.NumDecimals = input.ConsumeIntegral<std::uint8_t>();
  const auto factor = static_cast<std::int32_t>(input.ConsumeIntegral<std::uint8_t>());
  const std::string scanned = input.ConsumeRemainingBytesAsString();

  const std::optional<monitor::BarcodeScan> scan =
      monitor::readBarcodeOrder(scanned, settings, factor, monitor::DateTime{2025, 1, 31, 14, 5, 9});
  if (!scan) {
    if (settings.EAN != 0) std::abort();  // only an unset barcode length turns the entry off
    return 0;
  }
  // Only an order read from the scan is checked. It needs a non-negative amount and an ID1 of
  // valid UTF-8 with at most 50 characters, and the scan must be exactly EAN characters long.
  if (const auto* order = std::get_if<Missatge>(&*scan)) {
    if (order->Import < 0 || !platform::isValidUtf8(order->ID1) || monitor::characterCount(order->ID1) > 50 ||
        monitor::characterCount(scanned) != settings.EAN) {
      std::abort();
    }
  }
  return 0;
}
