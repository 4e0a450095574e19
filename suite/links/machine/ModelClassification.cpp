/*
 * Maps a device table to a model id, a model name and sometimes a cloud model type, by its device
 * count, cabinet type and slot device types. classifyMachineModel writes its result straight into
 * the MachineState that inherits it, through stateOf. twoDeviceRow and longName supply the rows
 * for two-device and larger tables. modelIdOfDevices applies a coarser rule that gives only an id.
 */
#include "suite/links/machine/ModelClassification.h"

#include <optional>
#include <string>

#include "suite/links/machine/MachineState.h"

namespace {

constexpr const char* kUnknownModel = "MODEL DESCONEGUT";

struct ModelRow {
  int modelId;
  std::string name;
  std::optional<int> cloudType;  // nothing: the previous cloud type stays
};

// A multi-device cabinet with several devices: the family word, then one word per note
// device that has an edition name.
std::string longName(const char* family, const DeviceTable& table) {
  std::string name = family;
  // Starts at 1 to skip the cabinet: cabinet 0 with slot types 4 and 11 gives "MIRTA TORVE VOSK",
  // and any other slot type adds no word.
  for (int i = 1; i < table.deviceCount; ++i) {
    const int type = table.devices[i].type;
    if (type == 4) name += " TORVE";
    if (type == 11) name += " VOSK";
  }
  return name;
}

std::optional<ModelRow> twoDeviceRow(int cabinet, int device, int setting) {
  if (cabinet == 0) {
    switch (device) {
      case 1: return setting == 0 ? ModelRow{2, "QZR31T", 15} : ModelRow{1, "QZR52", 2};
      case 15: return ModelRow{7, "QZR52MAX", 20};
      case 10: return ModelRow{4, "QZPETIT", 4};
      case 2: return ModelRow{3, "QZR740", 3};
      case 4: return ModelRow{5, "MIRTA TORVE", 5};
      case 8: return ModelRow{5, "MIRTA HULVA", 6};
      case 9: return ModelRow{5, "MIRTA Q8", std::nullopt};
      case 11: return ModelRow{5, "MIRTA VOSK", 7};
      default: return ModelRow{5, kUnknownModel, std::nullopt};
    }
  }
  if (cabinet == 5) {
    switch (device) {
      case 4: return ModelRow{6, "KARN TORVE", 10};
      case 8: return ModelRow{6, "KARN HULVA", 9};
      case 9: return ModelRow{6, "KARN Q8", std::nullopt};
      case 11: return ModelRow{6, "KARN VOSK", 8};
      default: return ModelRow{6, kUnknownModel, std::nullopt};
    }
  }
  if (cabinet == 6 && device == 10) return ModelRow{8, "PLEK", std::nullopt};
  if (cabinet == 6 && device == 14) return ModelRow{9, "PLEK", std::nullopt};
  // Any other cabinet, or cabinet 6 with any other device, matches no row.
  return std::nullopt;
}

}  // namespace

void ModelClassification::classifyMachineModel(DeviceTable table) {
  MachineState& machine = stateOf(*this);
  // Reset first, so a table that matches no row ends with id 0 and the unknown name, while
  // cloudModelType keeps its last value.
  machine.modelId = 0;
  machine.modelName = kUnknownModel;
  const int count = table.deviceCount;
  const int cabinet = table.devices[0].type;

  std::optional<ModelRow> row;
  if (count == 1 && cabinet == 5) {
    row = ModelRow{6, "KARN", 18};
  } else if (count == 1 && cabinet == 0) {
    row = ModelRow{5, "MIRTA", 13};
  } else if (count == 1 && cabinet == 6) {
    row = ModelRow{10, "PLEK", std::nullopt};
  } else if (count == 2) {
    row = twoDeviceRow(cabinet, table.devices[1].type, table.modelSetting);
  } else if (count >= 3 && count <= 5 && (cabinet == 5 || cabinet == 0)) {
    const bool karn = cabinet == 5;
    // Only three-device cabinets give a cloud type; with four or five devices the previous cloud
    // type stays.
    const std::optional<int> cloudType = count == 3 ? std::optional<int>(karn ? 11 : 12) : std::nullopt;
    row = ModelRow{karn ? 6 : 5, longName(karn ? "KARN" : "MIRTA", table), cloudType};
  }
  if (!row) return;
  machine.modelId = row->modelId;
  machine.modelName = row->name;
  if (row->cloudType) machine.cloudModelType = *row->cloudType;
}

std::uint8_t modelIdOfDevices(const DeviceTable& table) {
  const int count = table.deviceCount;
  const int cabinet = table.devices[0].type;
  const int device = table.devices[1].type;
  // Every single-device table other than cabinet 5, cabinet 6 included, counts as 5 here.
  if (count == 1) return cabinet == 5 ? 6 : 5;
  if (count == 2 && cabinet == 0) {
    switch (device) {
      // Setting 1 gives id 1 and any other setting gives 2.
      case 1: return table.modelSetting == 1 ? 1 : 2;
      case 10: return 4;
      case 2: return 3;
      default: return 5;
    }
  }
  if (count >= 2 && cabinet == 5) return 6;
  if (count >= 3 && cabinet == 0) return 5;
  return 0;
}
