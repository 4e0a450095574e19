#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "monitor/foundation/Clock.h"
#include "monitor/foundation/Configuracio.h"
#include "monitor/orders/Missatge.h"
#include "monitor/orders/dades.h"

namespace monitor {

/// Why a scan queues nothing: the message's key in section COMMON and its built-in text.
struct BarcodeRefusal {
  std::string key;
  std::string defaultText;

  /// The message as the language file gives it.
  std::string text() const;

  friend bool operator==(const BarcodeRefusal&, const BarcodeRefusal&) = default;
};

/// What a scan gives: the order to queue, or why it is refused.
using BarcodeScan = std::variant<Missatge, BarcodeRefusal>;

/// Reads a scanned ticket (the barcode field's text when Enter is pressed) by the barcode
/// settings: its length must be `EAN` characters; the ticket code (when the barcode carries
/// one; else `now` as "mm/dd/yyyy-hh:mm:ss" with the region's separators) and the amount
/// digits are cut at their positions, counted from 1, both ends included. The digits are the
/// amount times 10 to the power `NumDecimals` (at most 7), turned into minor units with
/// `amountFactor`. Refused: a wrong length; positions missing, reversed or beyond the text;
/// digits that are not only digits, or an amount that is not whole minor units or does not
/// fit 32 bits. Nothing when `EAN` is 0: the barcode entry is off.
std::optional<BarcodeScan> readBarcodeOrder(std::string_view text, const Configuracio& settings,
                                            std::int32_t amountFactor, const DateTime& now);

/// Queues a scanned order through the order store, with a day-log line. A ticket already
/// queued or already charged (a cancelled one may be scanned again) is not added, and neither
/// is one the database refuses: the cashier is told which and why. True when it was added.
bool queueBarcodeOrder(dades& store, const Missatge& order);

}  // namespace monitor
