#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fakes/LoopbackServer.h"
#include "tests/support/Waiting.h"

// A machine's controller on loopback, for tests, benchmarks and `scripts/run`. It speaks the
// controller's protocol with framing code of its own (not Orbanex's), so a fault in Orbanex's
// framing cannot hide behind the same fault here.
namespace fakes {

/// One device record: type, item texts and denomination pairs (value, currency).
struct DoubleDevice {
  int type = 0;
  std::vector<std::string> texts;
  std::vector<std::pair<std::string, std::string>> pairs;
};

/// What the double knows of the machine it plays. Commands that write (1 "7|serial", 83,
/// 85, 86, 89, 91, 93) change it, and so does a firmware upload (56): an image it takes runs
/// from its next restart.
struct DoubleMachine {
  std::uint32_t seed = 1234567;
  /// The login challenge; nothing: drawn for every login from a generator seeded with 1.
  std::optional<std::uint32_t> challenge;
  /// Refuses a wrong login with reply 58 status 0 but keeps the connection and answers every
  /// command, as a controller that is not one of ours was seen to do.
  bool answersAfterRefusedLogin = false;
  /// Reply 82 fields 2 to 10: host name, DHCP flag, IP address, gateway, netmask, DNS1,
  /// DNS2, master port, office port.
  std::array<std::string, 9> network = {"MORVANTILE", "0",       "127.0.0.1", "192.168.1.1", "255.255.255.0",
                                        "8.8.8.8",    "8.8.4.4", "8001",      "8002"};
  std::uint32_t networkNumber = 7;
  std::string firmware = "2.109.3";
  std::string serial = "M0A1B2C3";
  std::string setting18 = "0";
  bool restartPending = false;  // field 2 of reply 40
  int modelSetting = 0;
  std::vector<DoubleDevice> devices;  // record 0 is the cabinet
  std::vector<std::array<std::string, 6>> errorHistory;
  std::string currency;
  std::string currencyDecimals = "2";
  std::string currencyFactor = "100";
  std::map<std::string, std::string> dayLogs;  // "LOG3.LOG" -> its bytes; names match exactly
  /// Reply 84 lists the day logs by their weekday digit ("1,3") instead of by name.
  bool listsDayLogsByDigit = false;
  /// Answers the block request of this offset (in any day log) twice, as a controller was
  /// seen to: the second time late, just before its answer to the next frame, so that the
  /// repeated block comes where the next one is awaited.
  std::optional<std::uint32_t> repeatsBlockAt;
  /// The network record a factory reset of the network (85 with 4 in its digit) puts back.
  std::array<std::string, 9> factoryNetwork = {"MORVANTILE", "1",       "192.168.0.100", "192.168.0.1", "255.255.255.0",
                                               "8.8.8.8",    "8.8.4.4", "8001",          "8002"};
  /// A factory reset of more than the logs restarts the controller: it closes the
  /// connection after its reply.
  bool restartAfterReset = true;

  /// Field 2 of reply 55: the number the controller gives an upload.
  std::uint8_t uploadNumber = 3;
  /// Status of the reply 56 given after fetching a firmware image; nothing: no reply.
  std::optional<std::string> firmwareVerdict = "1";
  /// Offsets asked after the whole image, as a controller that asks too far would; each is
  /// read as the block the size allows (none past the end) and kept in `firmwareProbes`.
  std::vector<std::uint32_t> firmwareProbeOffsets;
  /// The image of the last upload, the answers to the probe offsets, and what was wrong with
  /// Orbanex's answers (empty when nothing).
  std::string firmwareImage;
  std::vector<std::string> firmwareProbes;
  std::string firmwareProblem;
  /// The version of the image taken last, which `firmware` becomes when the controller
  /// restarts (its connection ends); empty when none waits. The maker's images carry their
  /// version in their names ("ndxV2.110.0.bin"); an image whose name carries none changes no
  /// version.
  std::string firmwareAfterRestart;
};

/// How the double treats the next frames of one command, instead of its usual answer.
struct Reaction {
  static constexpr int kEveryTime = -1;

  int command = 0;
  std::optional<std::string> data{};    // only frames with this data (what follows "n|")
  int times = 1;                        // frames it applies to, or kEveryTime
  std::chrono::milliseconds delay{0};
  bool noReply = false;
  std::optional<std::string> refuse{};  // answer status 0 with this text
  std::optional<std::string> reply{};   // these bytes instead of the usual reply
  bool close = false;                   // close the connection instead of answering
  std::string before{};                 // bytes written first: noise, unsolicited frames
  std::size_t pieceSize = 0;            // write the reply in pieces of this many bytes
};

/// Day logs in the controller's record format, LOG1.LOG to LOG5.LOG, generated once: every
/// kind of device the analysers read has a unit on one day or another, in binary and text
/// traces. Monday: the controller, a Tavorino (Bulk1), a Smart Hopper (Hopper0) and SCR
/// units 3 and 4; Tuesday: a ZLT (ZLT0) and a Smart Payout (Payout0); Wednesday: a Tavorino
/// (Bulk2), a Smart Hopper (Hopper1) and NV11 units 3 and 4; Thursday: a ZLT (ZLT1) and a
/// UBA (UBA0); Friday: a Smart Hopper (Hopper1) and a UBA (UBA1). The controller's own log
/// is in every one.
const std::map<std::string, std::string>& recordDayLogs();

/// The ready machines of the program's --scenario, by name; nothing for an unknown name.
std::optional<DoubleMachine> scenarioMachine(std::string_view name);
std::vector<std::string> scenarioNames();

/// Listens on a loopback address (127.0.0.1 unless given) and serves one connection after
/// another until it is destroyed.
/// Checks the login against its seed and records every frame it receives. A command that
/// reads the machine is answered in `query`, one that changes it in `change`; commands other
/// than the login are answered only after a good login, and "$1|1#" (restart) is answered by
/// closing the connection.
///
/// Files: a day log is served by its size (116, reply 80) and its raw blocks (117: 'z' and
/// up to 1024 bytes); a firmware upload (56) is fetched the same way with the roles swapped,
/// reading each block by the length the size allows, and ended with 118 and the verdict.
class ControllerDouble {
 public:
  /// Starts listening at once; port 0 takes a free port. port() is 0 when it cannot listen.
  explicit ControllerDouble(DoubleMachine machine = {}, std::uint16_t port = 0, const std::string& host = "127.0.0.1");
  ~ControllerDouble();
  ControllerDouble(const ControllerDouble&) = delete;
  ControllerDouble& operator=(const ControllerDouble&) = delete;

  std::uint16_t port() const { return server_.port(); }
  /// Adds a reaction; the first one that matches a frame is used.
  void script(Reaction reaction);
  /// Every frame received so far, without '$' and '#', over all connections. A frame the sender
  /// awaits no reply to (the restart) may come after the sender has moved on: wait for it first.
  std::vector<std::string> frames() const;
  /// Waits until at least `count` frames have come; false only when none comes before a hang's
  /// deadline.
  bool waitForFrames(std::size_t count) const;
  /// Waits until the frame has come (on any connection, at any time before); false only on a
  /// hang.
  bool waitForFrame(const std::string& frame) const;
  /// Waits until every connection accepted so far has ended, so that frames() holds everything
  /// sent on them: what a test finds missing then was never sent. False only on a hang.
  bool waitForConnectionsToEnd() const;
  int connectionsAccepted() const;
  /// The machine as the commands have left it.
  DoubleMachine machine() const;
  /// Called with every frame received, on the double's thread.
  void onFrame(std::function<void(const std::string&)> observer);
  /// Bytes received outside any frame or asked-for block.
  std::string strayBytes() const;

 private:
  struct Session;

  void converse(int socket);
  void restart();
  bool handleFrame(Session& session, const std::string& frame);
  std::optional<std::string> readFrame(Session& session);
  std::optional<std::string> readBlock(Session& session, std::size_t dataBytes);
  bool receiveMore(Session& session);
  void recordFrame(const std::string& frame);
  std::string factoryReset(Session& session, const std::string& digit);
  std::string serveDayLog(Session& session, int command, const std::vector<std::string>& fields);
  std::string fetchFirmware(Session& session, const std::string& path);
  std::optional<std::string> askBlock(Session& session, std::uint32_t offset, std::uint32_t size);
  std::string firmwareProblem(const std::string& problem);
  std::optional<Reaction> reactionFor(int command, const std::string& data);
  std::string answer(Session& session, int command, const std::vector<std::string>& fields);
  std::string login(Session& session, int command, const std::vector<std::string>& fields);
  std::string query(int command, const std::vector<std::string>& fields);
  std::string change(int command, const std::vector<std::string>& fields);
  bool write(int socket, std::string_view bytes, std::size_t pieceSize);
  bool pause(std::chrono::milliseconds delay);

  mutable std::mutex mutex_;  // guards everything below but the server
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  DoubleMachine machine_;
  std::mt19937 challenges_{1};
  std::vector<Reaction> reactions_;
  std::vector<std::string> frames_;
  int connectionsEnded_ = 0;
  std::string stray_;
  std::function<void(const std::string&)> observer_;

  LoopbackServer server_;  // last: its conversations use everything above
};

}  // namespace fakes
