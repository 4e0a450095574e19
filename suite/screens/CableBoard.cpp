/*
 * Keeps the drawing in parallel arrays indexed by connector number, with a colour and a linked
 * flag for each connector, plus each cable's higher end and the single pending first end. A load
 * needs Clear, then LoadPort for each slot, then ContinueCables. Clicks go through Click, which
 * starts a cable itself and hands the second end to Join. Join and the removals end in Redraw,
 * which rewrites the colours through SetColour so that each linked flag follows its colour.
 * PortText reads the ports back from the inputs' colours.
 */
#include "suite/screens/CableBoard.h"

#include <algorithm>

#include "suite/links/machine/FieldRecord.h"

namespace {

constexpr int kHeadA = 1;
constexpr int kHeadB = 2;
constexpr int kFirstDeviceConnector = 3;

bool isHead(int id) { return id == kHeadA || id == kHeadB; }
bool isDeviceConnector(int id) { return id >= kFirstDeviceConnector; }
bool isOutput(int id) { return isDeviceConnector(id) && id % 2 == 0; }
int inputOfSlot(int slot) { return 2 * slot + 1; }

// A device alone on its bus (a BNF or a UBA) ends the bus at its own output.
bool endsBusAlone(int deviceType) { return deviceType == 8 || deviceType == 11; }

}  // namespace

std::array<int, CableBoard::kConnectors + 1> CableBoard::FreeColours() {
  std::array<int, kConnectors + 1> free;
  free.fill(kFree);
  return free;
}

void CableBoard::Clear() {
  colours = FreeColours();
  linked.fill(false);
  cableEnd.fill(0);
  pending = 0;
}

void CableBoard::LoadPort(int slot, std::string_view portText) {
  if (slot < 1 || slot > kSlots) return;
  const std::uint64_t port = nonNegativeValue(portText);
  if (port < 3 || port > 6) return;
  const int cable = static_cast<int>(port) - 3;
  At(inputOfSlot(slot)) = cable;
  cableEnd[static_cast<std::size_t>(cable)] = inputOfSlot(slot);
}

void CableBoard::ContinueCables() {
  // For example, slot 1 on "3" and slot 2 on "4" give cable 0 at connector 3 and cable 1 at
  // connector 5; the first connector on cable 0 is 3, so output 4 gets cable 1.
  for (const int cable : {0, 2}) {
    if (!HasCable(cable + 1)) continue;
    for (int id = kFirstDeviceConnector; id < kConnectors; ++id) {
      if (At(id) != cable) continue;
      At(id + 1) = cable + 1;
      break;
    }
  }
}

void CableBoard::Click(int id) {
  if (!IsConnector(id)) return;
  // A linked connector is the pending end, a connector on a cable, or a bus end. Clicking the
  // pending end cancels it, a bus end ignores the click, and a cabled connector loses its whole
  // cable.
  if (linked[static_cast<std::size_t>(id)]) {
    if (At(id) == kFree) {
      DropPending();
      linked[static_cast<std::size_t>(id)] = false;
      return;
    }
    if (At(id) == kBusEnd) return;
    DropPending();
    if (IsCable(At(id))) RemoveCable(At(id));
    return;
  }
  if (pending == 0) {
    // An output may start a cable only while its own input carries one; colours from kBusEnd
    // upward mean it does not.
    if (isOutput(id) && At(id - 1) >= kBusEnd) return;
    SetColour(id, kPending);
    linked[static_cast<std::size_t>(id)] = true;
    pending = id;
    return;
  }
  Join(pending, id);
}

// The second end of a cable: the pending end and `second` take the cable that one of them
// offers, when exactly one of them offers one and the pair may be joined at all.
void CableBoard::Join(int first, int second) {
  if (RefusesPair(first, second)) return;
  const int chainFirst = ChainColour(first);
  const int chainSecond = ChainColour(second);
  // Head A (offers 0) and a free input 5 (offers 6) give cable 0 ending at 5; two ends that both
  // offer a cable, or that offer none, change nothing.
  if (IsCable(chainFirst) == IsCable(chainSecond)) return;
  const int cable = IsCable(chainFirst) ? chainFirst : chainSecond;
  cableEnd[static_cast<std::size_t>(cable)] = std::max(first, second);
  // Heads get their colour from Redraw through HasCable. The pending end's colour is set here
  // because Redraw skips it.
  if (isDeviceConnector(first)) At(first) = cable;
  if (isDeviceConnector(second)) At(second) = cable;
  Redraw();
  pending = 0;
  linked[static_cast<std::size_t>(second)] = true;
}

// A head joins only a device input; two device connectors join only input to output.
bool CableBoard::RefusesPair(int first, int second) const {
  if (isHead(second) && first % 2 == 0) return true;
  if (isHead(first) && second % 2 == 0) return true;
  return isDeviceConnector(first) && isDeviceConnector(second) && first % 2 == second % 2;
}

// The cable a connector offers: its own for a head or an input, the next one for an output.
int CableBoard::ChainColour(int id) const {
  if (id == kHeadA) return 0;
  if (id == kHeadB) return 2;
  const int input = colours[static_cast<std::size_t>(isOutput(id) ? id - 1 : id)];
  // Output 4, whose input 3 is on cable 0, offers cable 1; an output whose input is free offers 7,
  // which is no cable.
  return isOutput(id) ? input + 1 : input;
}

void CableBoard::RemoveCable(int cable) {
  if (!IsCable(cable)) return;
  FreeCable(cable, kHeadA);
  // The continuations 1 and 3 are only ever placed on device connectors, so their search starts
  // there.
  if (cable == 0 || cable == 2) FreeCable(cable + 1, kFirstDeviceConnector);
  Redraw();
}

void CableBoard::FreeCable(int cable, int fromId) {
  for (int id = fromId; id <= kConnectors; ++id) {
    if (At(id) != cable) continue;
    At(id) = kFree;
    if (id < kConnectors && At(id + 1) == kBusEnd) At(id + 1) = kFree;
  }
  cableEnd[static_cast<std::size_t>(cable)] = 0;
}

void CableBoard::FreeSlot(int slot) {
  if (slot < 1 || slot > kSlots) return;
  const int input = inputOfSlot(slot);
  if (pending == input || pending == input + 1) DropPending();
  if (IsCable(At(input))) {
    RemoveCable(At(input));
  } else {
    Redraw();
  }
}

// A cable begun before the redraw stays begun: its first end keeps its mark and its flag.
void CableBoard::Redraw() {
  RedrawHead(kHeadA, 0);
  RedrawHead(kHeadB, 2);
  for (int id = kFirstDeviceConnector; id <= kConnectors; ++id) {
    if (id != pending) SetColour(id, At(id));
  }
  if (HasCable(1)) MarkBusEnds(1);
  if (HasCable(3)) MarkBusEnds(3);
  // Cables 1 and 3 always end at their devices' outputs; cables 0 and 2 do so only when record 1's
  // device type ends its bus alone.
  if (endsBusAlone(devices.devices[1].type)) {
    if (HasCable(0)) MarkBusEnds(0);
    if (HasCable(2)) MarkBusEnds(2);
  }
}

void CableBoard::RedrawHead(int head, int cable) {
  if (HasCable(cable)) {
    SetColour(head, cable);
  } else if (head != pending) {
    SetColour(head, kFree);
  }
}

// The outputs of the devices on `cable` can carry no cable further.
void CableBoard::MarkBusEnds(int cable) {
  for (int slot = kSlots; slot >= 1; --slot) {
    if (At(inputOfSlot(slot)) == cable) SetColour(inputOfSlot(slot) + 1, kBusEnd);
  }
}

void CableBoard::SetColour(int id, int colour) {
  At(id) = colour;
  // Colours 0 to 4 set the flag, and kPending and kFree clear it, which is why Click sets the flag
  // again after kPending.
  if (colour <= kBusEnd) {
    linked[static_cast<std::size_t>(id)] = true;
  } else if (colour <= kFree) {
    linked[static_cast<std::size_t>(id)] = false;
  }
}

void CableBoard::DropPending() {
  if (pending == 0) return;
  SetColour(pending, kFree);
  pending = 0;
}

std::optional<std::string> CableBoard::PortText(int slot, int firmwareMajor) const {
  if (slot < 1 || slot > kSlots) return std::nullopt;
  // Under major version 3 the port follows the slot, not the cable: slot 1 gives "7" and slot 4
  // gives "10", even with no cable drawn.
  if (firmwareMajor == 3) return std::to_string(slot + 6);
  const int cable = ColourOf(inputOfSlot(slot));
  if (!IsCable(cable)) return std::nullopt;
  return std::to_string(cable + 3);
}

int CableBoard::ColourOf(int id) const { return IsConnector(id) ? colours[static_cast<std::size_t>(id)] : kFree; }

bool CableBoard::IsLinked(int id) const { return IsConnector(id) && linked[static_cast<std::size_t>(id)]; }

bool CableBoard::HasCable(int cable) const { return IsCable(cable) && cableEnd[static_cast<std::size_t>(cable)] != 0; }

const char* CableBoard::PictureOf(int colour) {
  static constexpr std::array<const char*, 7> kPictures = {"CON_BLAU", "CON_VERD",  "CON_GROC", "CON_ROSA",
                                                           "CON_STOP", "CON_BLANC", "CON_GRIS"};
  // Any other colour draws as the kFree picture.
  return colour >= 0 && colour < static_cast<int>(kPictures.size()) ? kPictures[static_cast<std::size_t>(colour)]
                                                                      : "CON_GRIS";
}
