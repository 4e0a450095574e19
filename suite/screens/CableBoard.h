#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "suite/links/machine/DeviceTable.h"

/// The cables of the multi-device note screen: ten connectors (1 and 2 the heads of buses A
/// and B under the cabinet; 2s + 1 the input and 2s + 2 the output of the device in slot s)
/// and four cables (0 from head 1, continued by 1; 2 from head 2, continued by 3). The
/// cable that reaches a device's input is the controller port saved for that device. The
/// screen draws each connector by its colour after every change.
class CableBoard {
 public:
  static constexpr int kConnectors = 10;
  static constexpr int kCables = 4;
  static constexpr int kSlots = 4;

  /// A connector's colour: 0 to 3 the cable on it, or one of these.
  static constexpr int kBusEnd = 4;   // a device output that may carry no cable
  static constexpr int kPending = 5;  // the first end of a cable being drawn
  static constexpr int kFree = 6;

  /// The bus ends follow the device type of record 1 of `devices`, read at every redraw.
  explicit CableBoard(const DeviceTable& devices) : devices(devices) {}

  /// No cable, every connector free, nothing pending.
  void Clear();
  /// The device in `slot` is on the cable its port text names ("3" cable 0 .. "6" cable 3);
  /// another text leaves its input free.
  void LoadPort(int slot, std::string_view portText);
  /// After loading: a device on cable 0 (2) passes cable 1 (3) on at its output.
  void ContinueCables();
  /// A click on connector `id`: starts a cable, completes the pending one, cancels it, or
  /// removes the cable clicked on, as the rule allows; any other click changes nothing.
  void Click(int id);
  /// Frees every connector of the cable, and of the cable that continues it.
  void RemoveCable(int cable);
  /// The device of `slot` is removed: its input's cable goes, and a cable begun on one of its
  /// connectors is given up.
  void FreeSlot(int slot);
  /// The heads follow their cables and the outputs that end a bus are marked.
  void Redraw();

  /// The port text saved for the device in `slot`: "3" to "6" by the cable on its input, or
  /// nothing when none reaches it; under a controller of major version 3, "7" to "10".
  std::optional<std::string> PortText(int slot, int firmwareMajor) const;

  int ColourOf(int id) const;
  bool IsLinked(int id) const;
  /// The connector clicked first while a cable is being drawn; 0 when none.
  int Pending() const { return pending; }
  bool HasCable(int cable) const;

  /// The picture that shows a colour ("CON_BLAU" .. "CON_GRIS").
  static const char* PictureOf(int colour);

 private:
  static bool IsConnector(int id) { return id >= 1 && id <= kConnectors; }
  static bool IsCable(int colour) { return colour >= 0 && colour < kCables; }
  int& At(int id) { return colours[static_cast<std::size_t>(id)]; }
  int ChainColour(int id) const;
  bool RefusesPair(int first, int second) const;
  void SetColour(int id, int colour);
  void DropPending();
  void Join(int first, int second);
  void FreeCable(int cable, int fromId);
  void RedrawHead(int head, int cable);
  void MarkBusEnds(int cable);

  const DeviceTable& devices;
  std::array<int, kConnectors + 1> colours = FreeColours();  // element 0 belongs to no connector
  std::array<bool, kConnectors + 1> linked{};
  std::array<int, kCables> cableEnd{};  // the cable's higher connector, 0 while it does not exist
  int pending = 0;

  static std::array<int, kConnectors + 1> FreeColours();
};
