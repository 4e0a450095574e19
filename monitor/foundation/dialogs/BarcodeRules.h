#pragma once

#include <array>
#include <cstdint>
#include <string>

class Configuracio;

// The rules of the barcode editor Balanza, without a window: how the six fields are checked
// when the user leaves one with Enter or an arrow key, and the store. Fields are, in order,
// the barcode's length, the ticket code's first and last positions, the amount's first and
// last positions, and the amount's decimals.
namespace monitor {

inline constexpr int kBarcodeFields = 6;

/// What the editor holds: the fields' texts, which are marked as refused, and the "ticket
/// code included" box.
struct BarcodeForm {
  std::array<std::string, kBarcodeFields> texts;
  std::array<bool, kBarcodeFields> refused{};
  bool ticketCode = false;

  friend bool operator==(const BarcodeForm&, const BarcodeForm&) = default;
};

/// The form of the settings' barcode members.
BarcodeForm barcodeFormOf(const Configuracio& settings);

enum class BarcodeKey { Enter, Up, Down };

/// The key in field `index`: checks the field by its rule (with the machine's currency
/// decimals for the last), changes the texts and marks as the rule says, and returns the
/// field that has the focus afterwards. The decimals refusal is told with modQZ::Mensaje.
int keyInBarcodeField(BarcodeForm& form, int index, BarcodeKey key, std::uint8_t machineDecimals);

/// The store: the fields' rules run over every field in order; the first refused field is
/// marked and its index returned, and nothing is stored. Otherwise the six numbers go into the
/// settings and the result is -1. A length of 0 stores zeros everywhere.
int storeBarcode(BarcodeForm& form, Configuracio& settings, std::uint8_t machineDecimals);

}  // namespace monitor
