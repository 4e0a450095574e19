/*
 * Holds the model screen's rules as tables and switches keyed by model ids 1 to 10. The option
 * constants fill the six-place grid, presentModelPlace maps an id back onto those same places, and
 * applyModelTemplate writes each model's fixed device-table fields. The places used by modelSetFor
 * and presentModelPlace must stay in step for the present model to show as selected.
 */
#include "suite/screens/ModelChoice.h"

namespace {

constexpr ModelOption kQZR52{1, "QZR52", 43};
constexpr ModelOption kQZR31T{2, "QZR31T", 43};
// QZR740 and QZPETIT take a 282-wide option; the others keep the 202 default.
constexpr ModelOption kQZR740{3, "QZR740", 17, 282};
constexpr ModelOption kQZPetit{4, "QZPETIT", 65, 282};
constexpr ModelOption kMirta{5, "QZMIRTA", 57};
constexpr ModelOption kKarn{6, "QZKARN", 38};
constexpr ModelOption kQZR52Max{7, "QZR52MAX", 43};
constexpr ModelOption kPlekStandard{8, "QZPLEKSTANDARD", 60};
constexpr ModelOption kPlekPremium{9, "QZPLEKPREMIUM", 60};
constexpr ModelOption kPlekLow{10, "QZPLEKLOW", 60};

// The set is indexed by the enum's member value, so reordering ModelPlace reorders the grid.
std::size_t at(ModelPlace place) { return static_cast<std::size_t>(place); }

void setCabinet(DeviceRecord& cabinet, int type) {
  cabinet.type = type;
  if (type == 6) {
    cabinet.itemCount = 1;
    cabinet.texts[0] = "0";
  } else if (type == 0) {
    cabinet.itemCount = 2;
    cabinet.texts[0] = "0";
    cabinet.texts[1] = "1";
  } else {
    // Other cabinet types get no items; their old texts stay in place but are no longer counted.
    cabinet.itemCount = 0;
  }
}

// The single note device of the one-device models, on the port its text names.
void setNoteDevice(DeviceRecord& device, int type, const char* port) {
  device.type = type;
  device.itemCount = 1;
  device.texts[0] = port;
}

}  // namespace

bool isPlekSerial(std::string_view serial) { return !serial.empty() && (serial.front() == 'W' || serial.front() == 'w'); }

ModelSet modelSetFor(const FirmwareVersion& firmware, std::string_view serial) {
  ModelSet set;
  if (firmware.major == 3 && isPlekSerial(serial)) {
    set[at(ModelPlace::TopLeft)] = kPlekLow;
    set[at(ModelPlace::TopMiddle)] = kPlekStandard;
    set[at(ModelPlace::TopRight)] = kPlekPremium;
    return set;
  }
  set[at(ModelPlace::TopLeft)] = kQZR52;
  set[at(ModelPlace::TopMiddle)] = firmware.major == 3 ? kQZR52Max : kQZR31T;
  // Under 3.x the top right stays empty, since every place of a fresh set starts empty.
  if (firmware.major != 3) set[at(ModelPlace::TopRight)] = kQZR740;
  set[at(ModelPlace::BottomRight)] = kQZPetit;
  set[at(ModelPlace::BottomLeft)] = kMirta;
  set[at(ModelPlace::BottomMiddle)] = kKarn;
  return set;
}

bool isPetitUnlocked(const FirmwareVersion& firmware) { return isGreaterThan(firmware, "2.109"); }

// The place depends on the id alone, not on the firmware: model 3 gives TopRight even where
// modelSetFor leaves it empty under 3.x.
std::optional<ModelPlace> presentModelPlace(std::string_view serial, int modelId) {
  if (isPlekSerial(serial)) {
    switch (modelId) {
      case 8: return ModelPlace::TopMiddle;
      case 9: return ModelPlace::TopRight;
      case 10: return ModelPlace::TopLeft;
      default: return std::nullopt;
    }
  }
  switch (modelId) {
    case 1: return ModelPlace::TopLeft;
    case 2:
    case 7: return ModelPlace::TopMiddle;
    case 3: return ModelPlace::TopRight;
    case 4: return ModelPlace::BottomRight;
    case 5: return ModelPlace::BottomLeft;
    case 6: return ModelPlace::BottomMiddle;
    default: return std::nullopt;
  }
}

void applyModelTemplate(DeviceTable& table, int modelId) {
  struct Template {
    int modelSetting;
    int deviceCount;
    int cabinetType;
    std::optional<int> deviceType;  // record 1, when the model has one
    const char* port;               // record 1's only text; nothing: its items stay as they are
  };
  static constexpr std::array<Template, 10> kTemplates = {{
      {1, 2, 0, 1, "3"},          // 1 QZR52
      {0, 2, 0, 1, "3"},          // 2 QZR31T
      {0, 2, 0, 2, nullptr},      // 3 QZR740: its items come from its own screen
      {2, 2, 0, 10, "3"},         // 4 QZPETIT
      {1, 1, 0, {}, nullptr},     // 5 MIRTA
      {1, 1, 5, {}, nullptr},     // 6 KARN
      {1, 2, 0, 15, "3"},         // 7 QZR52MAX
      {1, 2, 6, 10, "3"},         // 8 PLEK STANDARD
      {1, 2, 6, 14, "7"},         // 9 PLEK PREMIUM
      {1, 1, 6, {}, nullptr},     // 10 PLEK LOW
  }};
  if (modelId < 1 || modelId > static_cast<int>(kTemplates.size())) return;
  // Example: model 9 sets model setting 1 and two devices. Record 0 becomes a type 6 cabinet with
  // the one item "0", and record 1 becomes type 14 with the one item "7".
  const Template& model = kTemplates[static_cast<std::size_t>(modelId - 1)];
  table.modelSetting = model.modelSetting;
  table.deviceCount = model.deviceCount;
  setCabinet(table.devices[0], model.cabinetType);
  if (!model.deviceType) return;
  if (model.port) {
    setNoteDevice(table.devices[1], *model.deviceType, model.port);
  } else {
    // Only the type changes here, as for QZR740, whose items its own screen sets.
    table.devices[1].type = *model.deviceType;
  }
}

std::string confirmationName(int modelId) {
  switch (modelId) {
    case 1: return "QZR52";
    case 2: return "QZR31T";
    case 4: return "QZPetit";
    case 7: return "QZR52MAX";
    case 8: return "QZPLEK";
    case 10: return "QZPLEK LOW";
    // Models 3, 5, 6 and 9 get the empty name; these are the same models that deviceScreenOfModel
    // sends to a note-device screen.
    default: return {};
  }
}
