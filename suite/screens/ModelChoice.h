#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/machine/DeviceTable.h"
#include "suite/links/machine/FirmwareVersion.h"

// The rules of the model screen: which models it offers, which one it shows as the machine's
// own, and the device table each model starts from. Model ids are those the machine state
// derives from a device table, and the window ids of the model options.

/// The six places of the model grid, in the screen's member order.
enum class ModelPlace { TopLeft, TopMiddle, TopRight, BottomRight, BottomLeft, BottomMiddle };

inline constexpr std::size_t kModelPlaces = 6;

/// One model option: its id, the word its pictures are named after ("_NOM", "_SELECCIONAT")
/// and where the picture sits inside the option.
struct ModelOption {
  int id = 0;
  const char* pictureWord = "";
  int pictureX = 0;
  int width = 202;
};

/// What the grid offers: each place's option, or nothing where the place is hidden.
using ModelSet = std::array<std::optional<ModelOption>, kModelPlaces>;

/// A serial beginning with W or w marks a PLEK machine.
bool isPlekSerial(std::string_view serial);

/// The options by the controller's major version and the serial: the six of firmware 2.x;
/// QZR52, QZR52MAX and the bottom row under 3.x; the three PLEK models under 3.x with a W
/// serial.
ModelSet modelSetFor(const FirmwareVersion& firmware, std::string_view serial);

/// QZPETIT can be chosen only on a controller newer than 2.109.0.
bool isPetitUnlocked(const FirmwareVersion& firmware);

/// The place that shows the machine's present model as selected, if the grid offers it.
std::optional<ModelPlace> presentModelPlace(std::string_view serial, int modelId);

/// Writes the model's template into the table: the model setting, the device count and the
/// fields of records 0 and 1 that the model fixes; everything else keeps its value. An id
/// outside 1 to 10 changes nothing.
void applyModelTemplate(DeviceTable& table, int modelId);

/// The name the save confirmation gives the model ("QZPetit", "QZPLEK LOW"); empty for the
/// models that go on to their note-device screen instead.
std::string confirmationName(int modelId);
