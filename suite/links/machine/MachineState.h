#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/controller/DeviceCommands.h"
#include "suite/links/controller/FirmwareCommands.h"
#include "suite/links/controller/IdentityCommands.h"
#include "suite/links/controller/LogCommands.h"
#include "suite/links/controller/NetworkCommands.h"
#include "suite/links/machine/DeviceTable.h"
#include "suite/links/machine/ErrorHistoryEntry.h"
#include "suite/links/machine/FieldRecord.h"
#include "suite/links/machine/FirmwareVersion.h"
#include "suite/links/machine/ModelClassification.h"
#include "suite/links/machine/NetworkConfig.h"

/// Orbanex's one picture of the connected machine. The command functions fill it; the link
/// and the screens read and change its fields directly. Owned by the GUI thread, except
/// while the day-log download runs on the progress dialog's worker, and the link's receive
/// thread clears `connected`. The file of an upload is handed to the link, which serves the
/// controller from its own copy of the path, never from `uploadPath`.
///
/// Its commands come in groups, each declared in a header named after it and inherited
/// here, so that `machineState.readNetworkConfig()` reads as a call on the machine: the
/// controller's command groups in suite/links/controller (the one include of this folder that
/// goes up a layer: declarations only) and the model classification beside this file.
class MachineState : public NetworkCommands,
                     public DeviceCommands,
                     public IdentityCommands,
                     public LogCommands,
                     public FirmwareCommands,
                     public ModelClassification {
 public:
  static constexpr std::size_t kMostErrorEntries = 20;

  std::atomic<bool> connected = false;
  std::string logsFolder;      // with a trailing separator
  std::string firmwareFolder;  // with a trailing separator
  std::string uploadPath;
  bool updateLookupDone = false;
  NetworkConfig network;
  std::uint32_t seed = 0;
  std::uint32_t networkNumber = 0;
  bool restartPending = false;
  bool settingsChanged = false;
  bool networkDirty = false;
  std::array<std::uint8_t, 7> LogDaySelection{};  // 0 Sunday .. 6 Saturday; 1 = chosen
  std::uint8_t errorCount = 0;
  std::array<ErrorHistoryEntry, kMostErrorEntries> errorHistory;
  DeviceTable currentDevices;
  DeviceTable editedDevices;
  std::uint8_t uploadNumber = 0;
  FirmwareVersion firmwareVersion;
  std::string serial;
  std::uint32_t currencyFactor = 0;
  std::uint32_t currencyDecimals = 0;
  std::optional<FieldRecord> AvailableLogDays;
  int modelId = 0;
  int cloudModelType = 0;
  std::string modelName;

  /// Minor units per currency unit, 100 while the controller has not given a usable one.
  std::uint32_t currencyFactorOrDefault() const { return currencyFactor ? currencyFactor : 100; }
};

/// The program's one machine state, alive for the whole run.
extern MachineState machineState;

/// The machine state a command group's function runs on: the groups are bases of
/// MachineState alone.
template <typename CommandGroup>
MachineState& stateOf(CommandGroup& group) {
  return static_cast<MachineState&>(group);
}

/// True when the logs folder in use (logsFolderInUse) holds a file or folder of that name
/// (letter case ignored).
bool LogFileExists(std::string_view name);
