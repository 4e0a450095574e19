#include "suite/screens/MainMenuRules.h"

#include "suite/screens/ModelChoice.h"

MainMenuButtons mainMenuButtons(std::string_view serial, int modelId) {
  const bool wSerial = isPlekSerial(serial);
  const bool deviceConfig = wSerial ? modelId == 9 : (modelId == 3 || modelId == 5 || modelId == 6);
  return {deviceConfig, !wSerial};
}

std::optional<ScreenId> deviceScreenOfModel(int modelId) {
  switch (modelId) {
    case 5:
    case 6: return ScreenId::QZPlus;
    case 3: return ScreenId::QZR740;
    case 9: return ScreenId::QZPlekP;
    default: return std::nullopt;
  }
}
