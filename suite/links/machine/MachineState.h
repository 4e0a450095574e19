#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/machine/DeviceTable.h"
#include "suite/links/machine/ErrorHistoryEntry.h"
#include "suite/links/machine/FieldRecord.h"
#include "suite/links/machine/FirmwareVersion.h"
#include "suite/links/machine/NetworkConfig.h"

class TransferProgress;

/// Orbanex's one picture of the connected machine. The command functions fill it; the link
/// and the screens read and change its fields directly. Owned by the GUI thread, except
/// while the day-log download runs on the progress dialog's worker, and the link's receive
/// thread clears `connected`. The file of an upload is handed to the link, which serves the
/// controller from its own copy of the path, never from `uploadPath`.
class MachineState {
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

  // Controller commands: each sends through `controllerLink`, stores what the replies carry
  // and returns false when a send, a wait or a status fails (the link then holds the error).
  bool readNetworkConfig();
  bool writeNetworkConfig();
  bool saveNetworkConfig(std::string hostname, std::string dhcp, std::string ipAddress, std::string gateway,
                         std::string netmask, std::string dns1, std::string dns2, std::string masterPort,
                         std::string officePort, std::string seedText);
  bool readDeviceTable();
  bool readMachineSerial();
  bool assignMachineSerial(std::string newSerial);
  bool syncCurrency(std::string currency);
  bool readErrorHistory();
  /// Asks which day logs the controller keeps (84) into `AvailableLogDays`; false, the kept
  /// list unchanged, when the command fails or its status is not 1.
  bool readAvailableLogDays();
  /// Marks for download every weekday `AvailableLogDays` lists; the other marks stay.
  void selectAvailableLogDays();
  bool readSetting18();
  bool saveDeviceConfig();
  bool downloadDeviceLogs(TransferProgress& progress);
  bool uploadFirmware(std::string path);

  /// Sets `modelId`, `modelName` and, where its row gives one, `cloudModelType`.
  void classifyMachineModel(DeviceTable table);
};

/// The program's one machine state, alive for the whole run.
extern MachineState machineState;

/// The model id of a table, by the note-device screens' simpler rule.
std::uint8_t modelIdOfDevices(const DeviceTable& table);

/// The weekday (0 Sunday .. 6 Saturday) a field of the controller's day-log list names: a
/// day log's name with the digit in fourth place ("LOG3.LOG"), or the bare digit.
std::optional<int> weekdayOfListedLog(std::string_view field);

/// True when the logs folder in use (logsFolderInUse) holds a file or folder of that name
/// (letter case ignored).
bool LogFileExists(std::string_view name);
