/*
 * Plays a controller on a TCP port: each accepted connection runs converse, which reads '$...#'
 * frames, records them and answers from a DoubleMachine unless a scripted Reaction for that
 * command matches first. Answers come from login, query and change, plus factory resets and
 * day-log blocks. A firmware upload turns the roles around, so the double asks the client for the
 * image's size and blocks. The machine, frames, reactions, stray bytes and observer are shared
 * with the test and touched only under mutex_, and changed_ wakes waiters when frames arrive,
 * connections end or the double stops.
 */
#include "tests/fakes/ControllerDouble.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <utility>

#include "bench/devlogs/DayLogGenerator.h"

namespace fakes {

namespace {

using namespace std::chrono_literals;

// Always gives at least one part and keeps empty ones: "" gives {""} and "47||5" gives {"47", "",
// "5"}, so field indexes stay where the sender put them.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Puts the separator only between parts: {"a","b"} gives "a|b", and no parts give an empty text.
std::string joined(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, separator) : "") + parts[i];
  return text;
}

// A missing field and text that is not a number both read as 0, so a frame without a command
// number is handled as command 0.
long numberOf(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? std::strtol(fields[index].c_str(), nullptr, 10) : 0;
}

// A missing field reads as an empty text.
std::string textOf(const std::vector<std::string>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : std::string();
}

// Wraps the command and its fields as the wire carries them: frame(57, {"42"}) gives "$57|42#".
std::string frame(int command, const std::vector<std::string>& fields) {
  std::string text = "$" + std::to_string(command);
  for (const std::string& field : fields) text += "|" + field;
  return text + "#";
}

// A success puts "1" before the fields: ok(58) gives "$58|1#".
std::string ok(int command, std::vector<std::string> fields = {}) {
  fields.insert(fields.begin(), "1");
  return frame(command, fields);
}

// A refusal carries "0" and the reason: refused(50, "No entry") gives "$50|0|No entry#".
std::string refused(int command, const std::string& text) { return frame(command, {"0", text}); }

// "2.110.0" of ".../ndxV2.110.0.bin": the first three numbers joined by points in the file's
// name; empty when there are none.
std::string versionInImageName(const std::string& path) {
  // Built once for all calls; regex_search takes the first match, so "v2.110.0.1.bin" gives
  // "2.110.0".
  static const std::regex version(R"(\d+\.\d+\.\d+)");
  const std::string name = std::filesystem::path(path).filename().string();
  std::smatch found;
  return std::regex_search(name, found, version) ? found.str() : std::string();
}

// Gives one text that holds its own bars: noteDevice(4, "3", {{"5000","EUR"}}) gives
// "4|1|3|5000,EUR", which ok(92, ...) then sends after the "1".
std::string deviceFields(const DoubleDevice& device) {
  std::vector<std::string> fields = {std::to_string(device.type), std::to_string(device.texts.size())};
  fields.insert(fields.end(), device.texts.begin(), device.texts.end());
  for (const auto& [value, currency] : device.pairs) fields.push_back(value + "," + currency);
  return joined(fields, '|');
}

// "index|type|count|texts...|value,currency..." as command 93 carries it.
DoubleDevice deviceOf(const std::vector<std::string>& fields) {
  // Field 0 is the command and 1 the index. After the type and count, the first count fields are
  // texts and each later one a value,currency pair, so "93|0|4|1|3|5000,EUR" gives type 4, texts
  // {"3"} and one pair. A pair without a comma gets an empty currency.
  DoubleDevice device;
  device.type = static_cast<int>(numberOf(fields, 2));
  const std::size_t count = static_cast<std::size_t>(numberOf(fields, 3));
  for (std::size_t i = 4; i < fields.size(); ++i) {
    if (i < 4 + count) {
      device.texts.push_back(fields[i]);
    } else {
      const std::vector<std::string> pair = splitAt(fields[i], ',');
      device.pairs.emplace_back(pair[0], textOf(pair, 1));
    }
  }
  return device;
}

// Only cabinet type 0 comes with the texts "0" and "1".
DoubleDevice cabinet(int type) { return {type, type == 0 ? std::vector<std::string>{"0", "1"} : std::vector<std::string>{}, {}}; }

DoubleDevice noteDevice(int type, std::string port, std::vector<std::pair<std::string, std::string>> pairs) {
  return {type, {std::move(port)}, std::move(pairs)};
}

// Every scenario starts with the same two error-history records and two short day logs unless it
// replaces them.
DoubleMachine machineWith(std::vector<DoubleDevice> devices, int modelSetting = 0) {
  DoubleMachine machine;
  machine.devices = std::move(devices);
  machine.modelSetting = modelSetting;
  machine.errorHistory = {{"2024-03-01", "10:15:00", "SCR", "1", "E12", "Atasco de billete"},
                          {"2024-03-02", "18:40:12", "HOPPER", "2", "E03", "Hopper vac\xEDo"}};
  machine.dayLogs = {{"LOG1.LOG", "1 10:00:00 DOLM start\r\n"}, {"LOG3.LOG", "3 11:00:00 DOLM start\r\n"}};
  return machine;
}

// The four euro pairs of the karn-vosk scenario's note device.
const std::vector<std::pair<std::string, std::string>> kEuroNotes = {{"500", "EUR"}, {"1000", "EUR"}, {"2000", "EUR"}, {"5000", "EUR"}};

// The records of the devices kept, each under the device byte it maps to; the others dropped.
std::string keepDevices(const std::string& dayLog, const std::map<std::uint8_t, std::uint8_t>& kept) {
  // Each record is a two-byte little-endian length followed by that many bytes, the first of which
  // names the device. A length of 5 at offset 0 spans bytes 0 to 6, and the next record starts at
  // 7. Walking stops at a zero length or at a record running past the end, so any bytes after it
  // are dropped.
  std::string out;
  for (std::size_t at = 0; at + 3 <= dayLog.size();) {
    const std::size_t length = static_cast<unsigned char>(dayLog[at]) | static_cast<unsigned char>(dayLog[at + 1]) << 8;
    if (length == 0 || at + 2 + length > dayLog.size()) break;
    // A kept record is copied whole, except that its device byte is replaced by the mapped one.
    if (const auto found = kept.find(static_cast<std::uint8_t>(dayLog[at + 2])); found != kept.end()) {
      out += dayLog.substr(at, 2);
      out += static_cast<char>(found->second);
      out += dayLog.substr(at + 3, length - 1);
    }
    at += 2 + length;
  }
  return out;
}

// The std::less<> comparator lets scenarioMachine look a name up by string_view without building a
// string. Every call builds a fresh map, so each caller gets its own machines; only recordDayLogs
// is cached.
std::map<std::string, DoubleMachine, std::less<>> scenarios() {
  const DoubleMachine mirtaTorve = machineWith({cabinet(0), noteDevice(4, "3", {{"5000", "EUR"}, {"10000", "EUR"}})});
  std::map<std::string, DoubleMachine, std::less<>> machines = {
      {"empty", machineWith({})},
      {"mirta", machineWith({cabinet(0)})},
      {"mirta-torve", mirtaTorve},
      {"karn", machineWith({cabinet(5)})},
      {"karn-vosk", machineWith({cabinet(5), noteDevice(11, "2", kEuroNotes)})},
      {"qzr52", machineWith({cabinet(0), {1, {}, {}}}, 1)},
      {"qzr31t", machineWith({cabinet(0), {1, {}, {}}}, 0)},
      {"qzr52max", machineWith({cabinet(0), {15, {}, {}}})},
      {"qzpetit", machineWith({cabinet(0), {10, {}, {}}})},
      {"qzr740", machineWith({cabinet(0), {2, {"5", "6"}, {{"1000", "EUR"}, {"2000", "EUR"}}}})},
      {"plek", machineWith({cabinet(6)})},
      {"plek-petit", machineWith({cabinet(6), {10, {}, {}}})},
      {"plek-p", machineWith({cabinet(6), {14, {"1"}, {{"500", "EUR"}, {"1000", "EUR"}}}})},
  };
  // Each firmware scenario is mirta-torve reporting that version.
  for (const char* version : {"2.69.9", "2.70.0", "3.1.0"}) {
    machines[std::string("firmware-") + version] = mirtaTorve;
    machines[std::string("firmware-") + version].firmware = version;
  }
  machines["day-logs"] = mirtaTorve;
  machines["day-logs"].dayLogs = recordDayLogs();
  machines["day-logs-by-digit"] = machines["day-logs"];
  machines["day-logs-by-digit"].listsDayLogsByDigit = true;
  machines["day-logs-repeated-block"] = machines["day-logs"];
  // 5120 is the offset of the sixth 1024-byte block, so serveDayLog owes that block a second time.
  machines["day-logs-repeated-block"].repeatsBlockAt = 5120;
  machines["bad-serial"] = mirtaTorve;
  machines["bad-serial"].serial = "XX00";
  // The default machine is the full day-logs one.
  machines["default"] = machines["day-logs"];
  return machines;
}

}  // namespace

const std::map<std::string, std::string>& recordDayLogs() {
  // Generated once per process. Each day takes the next seed, 1 to 5 in the array's order, so
  // reordering the days changes every log. Some map entries file a day's records under a device
  // byte other than the generator's.
  static const std::map<std::string, std::string> dayLogs = [] {
    struct Day {
      const char* name;
      std::map<std::uint8_t, std::uint8_t> devices;  // the generator's device byte -> the day's
    };
    const Day days[] = {
        {"LOG1.LOG", {{0x00, 0x00}, {0x51, 0x51}, {0x20, 0x20}, {0x72, 0x73}, {0x73, 0x74}}},
        {"LOG2.LOG", {{0x00, 0x00}, {0x60, 0x60}, {0x30, 0x30}}},
        {"LOG3.LOG", {{0x00, 0x00}, {0x52, 0x52}, {0x21, 0x21}, {0x43, 0x43}, {0x44, 0x44}}},
        {"LOG4.LOG", {{0x00, 0x00}, {0x61, 0x61}, {0x90, 0x90}}},
        {"LOG5.LOG", {{0x00, 0x00}, {0x21, 0x21}, {0x91, 0x91}}},
    };
    std::map<std::string, std::string> logs;
    unsigned seed = 1;
    for (const Day& day : days) {
      DayLogGenerator generator(seed++);
      // Each day starts from 160 KiB of generated records and keeps only the records of its own
      // devices.
      logs[day.name] = keepDevices(generator.generate(160 * 1024), day.devices);
    }
    return logs;
  }();
  return dayLogs;
}

// An unknown name gives std::nullopt; a known one gives a copy of that machine.
std::optional<DoubleMachine> scenarioMachine(std::string_view name) {
  const auto machines = scenarios();
  const auto found = machines.find(name);
  if (found == machines.end()) return std::nullopt;
  return found->second;
}

// Names come out in the map's sorted order.
std::vector<std::string> scenarioNames() {
  std::vector<std::string> names;
  for (const auto& [name, machine] : scenarios()) names.push_back(name);
  return names;
}

struct ControllerDouble::Session {
  int socket = -1;
  // Set by command 47; a login response that comes before any challenge is refused.
  std::optional<std::uint32_t> challenge;
  bool loggedIn = false;
  // Set by a reply after which the conversation ends: a restart command, a refused login, or a
  // reset on a machine that restarts.
  bool closeAfterReply = false;
  std::string pending;  // received and not yet read
  std::string dayLog;   // the file the last size request named; empty when none
  std::string owedRepeat;  // a block answered again before the next answer
};

// server_ calls converse once for each accepted connection, with that connection's socket.
ControllerDouble::ControllerDouble(DoubleMachine machine, std::uint16_t port, const std::string& host)
    : machine_(std::move(machine)), server_(port, [this](int socket) { converse(socket); }, host) {}

// stopping_ is set and waiters are woken before server_.stop(), so a conversation sleeping in
// pause returns false at once and ends instead of sleeping out its delay.
ControllerDouble::~ControllerDouble() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_.stop();
}

// Reactions are tried in the order scripted, and the first one that matches a frame wins.
void ControllerDouble::script(Reaction reaction) {
  std::lock_guard lock(mutex_);
  reactions_.push_back(std::move(reaction));
}

std::vector<std::string> ControllerDouble::frames() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

// True once at least count frames have been recorded across all connections; false when
// kWaitSeconds pass first.
bool ControllerDouble::waitForFrames(std::size_t count) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kWaitSeconds, [&] { return frames_.size() >= count; });
}

bool ControllerDouble::waitForFrame(const std::string& frame) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kWaitSeconds,
                           [&] { return std::find(frames_.begin(), frames_.end(), frame) != frames_.end(); });
}

// A conversation is counted as accepted before it starts and as ended once its last frame is
// recorded, so equal counts leave no frame on its way.
bool ControllerDouble::waitForConnectionsToEnd() const {
  // False when kWaitSeconds pass with a conversation still open.
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, kWaitSeconds, [&] { return connectionsEnded_ == server_.connectionsAccepted(); });
}

int ControllerDouble::connectionsAccepted() const { return server_.connectionsAccepted(); }

DoubleMachine ControllerDouble::machine() const {
  std::lock_guard lock(mutex_);
  return machine_;
}

// recordFrame calls the observer with each frame after mutex_ is released.
void ControllerDouble::onFrame(std::function<void(const std::string&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

// Bytes that came before a frame's '$' and were dropped from the conversation, gathered across all
// connections.
std::string ControllerDouble::strayBytes() const {
  std::lock_guard lock(mutex_);
  return stray_;
}

// A controller restarts when its connection ends, whichever side ends it; a connection that
// comes before the double has seen the last one end finds it restarted too.
void ControllerDouble::converse(int socket) {
  // The pending firmware change also applies at the start, for a connection that arrives before
  // the previous one's final restart has run.
  restart();
  Session session;
  session.socket = socket;
  while (const std::optional<std::string> text = readFrame(session)) {
    if (!handleFrame(session, *text)) break;
  }
  restart();
  {
    std::lock_guard lock(mutex_);
    // Incremented after the final restart, so a test that sees the counts match also sees the new
    // firmware.
    ++connectionsEnded_;
  }
  changed_.notify_all();
}

// The firmware that an accepted upload scheduled replaces the running one, once; an empty pending
// version means nothing is owed.
void ControllerDouble::restart() {
  std::lock_guard lock(mutex_);
  if (machine_.firmwareAfterRestart.empty()) return;
  machine_.firmware = std::exchange(machine_.firmwareAfterRestart, {});
}

// The next frame without '$' and '#'; nothing when the connection has ended.
std::optional<std::string> ControllerDouble::readFrame(Session& session) {
  // Bytes before '$' count as stray only once a whole frame is found, and a '#' before the '$'
  // does not end a frame. For example, "xx$1|8#$4" gives "1|8", adds "xx" to the stray bytes and
  // keeps "$4" for later.
  for (;;) {
    const std::size_t start = session.pending.find('$');
    const std::size_t end = start == std::string::npos ? std::string::npos : session.pending.find('#', start);
    if (end != std::string::npos) {
      {
        std::lock_guard lock(mutex_);
        stray_ += session.pending.substr(0, start);
      }
      std::string text = session.pending.substr(start + 1, end - start - 1);
      session.pending.erase(0, end + 1);
      return text;
    }
    if (!receiveMore(session)) return std::nullopt;
  }
}

// A raw block of exactly this many data bytes, read however the stream is cut; nothing when
// the connection ended or the next byte is not the block's 'z'.
std::optional<std::string> ControllerDouble::readBlock(Session& session, std::size_t dataBytes) {
  // Needs the 'z' plus dataBytes; a zero-byte block is the lone 'z' sent for an offset past the
  // end.
  while (session.pending.size() < dataBytes + 1) {
    if (!receiveMore(session)) return std::nullopt;
  }
  if (session.pending.front() != 'z') return std::nullopt;
  std::string data = session.pending.substr(1, dataBytes);
  session.pending.erase(0, dataBytes + 1);
  return data;
}

// Retries a receive interrupted by a signal; an orderly close (0) or any other error ends the
// conversation.
bool ControllerDouble::receiveMore(Session& session) {
  char buffer[4096];
  for (;;) {
    const ssize_t received = ::recv(session.socket, buffer, sizeof buffer, 0);
    if (received < 0 && errno == EINTR) continue;
    if (received <= 0) return false;
    session.pending.append(buffer, static_cast<std::size_t>(received));
    return true;
  }
}

// The observer is copied under the lock and called after it is released, so it runs without
// holding mutex_ and sees the observer set at that moment.
void ControllerDouble::recordFrame(const std::string& text) {
  std::function<void(const std::string&)> observer;
  {
    std::lock_guard lock(mutex_);
    frames_.push_back(text);
    observer = observer_;
  }
  changed_.notify_all();
  if (observer) observer(text);
}

// False when the connection is to be closed.
bool ControllerDouble::handleFrame(Session& session, const std::string& text) {
  // A repeat owed from the last day-log block goes out first, ahead of the answer to this frame;
  // an empty one writes nothing.
  recordFrame(text);
  if (!write(session.socket, std::exchange(session.owedRepeat, {}), 0)) return false;

  const std::vector<std::string> fields = splitAt(text, '|');
  const int command = static_cast<int>(numberOf(fields, 0));
  const std::size_t bar = text.find('|');
  // A reaction's data is matched against everything after the first '|', so for "117|1024" it is
  // "1024".
  const std::optional<Reaction> reaction = reactionFor(command, bar == std::string::npos ? "" : text.substr(bar + 1));
  if (!reaction) {
    const std::string reply = answer(session, command, fields);
    return write(session.socket, reply, 0) && !session.closeAfterReply;
  }
  // A reaction first waits its delay, then sends its extra bytes. close ends the connection after
  // those bytes, and noReply keeps it open without an answer.
  if (!pause(reaction->delay) || !write(session.socket, reaction->before, 0) || reaction->close) return false;
  if (reaction->noReply) return true;
  std::string reply;
  // A scripted reply goes out exactly as written, with no '$' or '#' added. refuse is framed as a
  // refusal, and otherwise the usual answer is sent, in pieces of pieceSize bytes.
  if (reaction->reply) {
    reply = *reaction->reply;
  } else if (reaction->refuse) {
    reply = refused(command, *reaction->refuse);
  } else {
    reply = answer(session, command, fields);
  }
  return write(session.socket, reply, reaction->pieceSize) && !session.closeAfterReply;
}

std::optional<Reaction> ControllerDouble::reactionFor(int command, const std::string& data) {
  std::lock_guard lock(mutex_);
  for (Reaction& reaction : reactions_) {
    // times 0 means used up, and a negative count is never decremented, so it matches without
    // limit. The match is returned as a copy.
    if (reaction.command != command || reaction.times == 0 || (reaction.data && *reaction.data != data)) continue;
    if (reaction.times > 0) --reaction.times;
    return reaction;
  }
  return std::nullopt;
}

// The usual answer; an empty text sends nothing.
std::string ControllerDouble::answer(Session& session, int command, const std::vector<std::string>& fields) {
  // Login commands are always answered; before login every other command gets silence, unless the
  // machine answers after a refused login.
  if (command == 47 || command == 57) return login(session, command, fields);
  if (!session.loggedIn && !machine().answersAfterRefusedLogin) return {};
  // Command 1 with "1" is a restart: no reply, and the conversation ends.
  if (command == 1 && textOf(fields, 1) == "1") {
    session.closeAfterReply = true;  // the controller restarts and answers nothing
    return {};
  }
  if (command == 85) return factoryReset(session, textOf(fields, 1));
  if (command == 116 || command == 117) return serveDayLog(session, command, fields);
  if (command == 56) return fetchFirmware(session, textOf(fields, 1));
  // query gives an empty text for commands it does not read, and those go on to change. So command
  // 1 with "8" or "18" reads, with "7" writes, and with anything else is refused.
  const std::string reply = query(command, fields);
  return reply.empty() ? change(command, fields) : reply;
}

std::string ControllerDouble::login(Session& session, int command, const std::vector<std::string>& fields) {
  std::lock_guard lock(mutex_);
  if (command == 47) {
    // A fixed challenge from the machine when it has one, else the next value of challenges_.
    session.challenge = machine_.challenge ? *machine_.challenge : static_cast<std::uint32_t>(challenges_());
    return frame(57, {std::to_string(*session.challenge)});
  }
  const auto response = static_cast<std::uint32_t>(std::strtoll(textOf(fields, 1).c_str(), nullptr, 10));
  // The response must equal seed plus challenge wrapped to 32 bits: seed 100 and challenge 5 need
  // "105". A 57 sent before any 47 finds no challenge and fails.
  session.loggedIn = session.challenge && response == machine_.seed + *session.challenge;
  if (session.loggedIn) return ok(58);
  // A refused login closes the connection unless the machine answers after one.
  session.closeAfterReply = !machine_.answersAfterRefusedLogin;
  return refused(58, "Login incorrecto");
}

// Commands that read the machine; an empty text for the others.
std::string ControllerDouble::query(int command, const std::vector<std::string>& fields) {
  std::lock_guard lock(mutex_);
  const DoubleMachine& m = machine_;
  switch (command) {
    case 1:
      if (textOf(fields, 1) == "8") return ok(1, {m.serial});
      if (textOf(fields, 1) == "18") return ok(1, {m.setting18});
      return {};
    case 40: return ok(40, {m.restartPending ? "1" : "0"});
    case 55: return ok(55, {std::to_string(m.uploadNumber)});
    case 49: return ok(49, {std::to_string(m.errorHistory.size())});
    case 50: {
      // Only the first character of the field is read, as a digit: "1" and "12" both give index 1.
      // An empty field gives '\0' minus '0', which wraps to a huge index and is refused.
      const std::size_t index = static_cast<unsigned char>(textOf(fields, 1).c_str()[0]) - static_cast<std::size_t>('0');
      if (index >= m.errorHistory.size()) return refused(50, "No entry");
      return ok(50, std::vector<std::string>(m.errorHistory[index].begin(), m.errorHistory[index].end()));
    }
    case 81: return ok(81);
    case 82: {
      std::vector<std::string> record(m.network.begin(), m.network.end());
      // Command 82's record is the network fields followed by the seed, the network number and the
      // firmware.
      record.insert(record.end(), {std::to_string(m.seed), std::to_string(m.networkNumber), m.firmware});
      return ok(82, record);
    }
    case 84: {
      std::vector<std::string> names;
      // With listsDayLogsByDigit each name shrinks to its fourth character: "LOG3.LOG" becomes
      // "3".
      for (const auto& [name, bytes] : m.dayLogs) names.push_back(m.listsDayLogsByDigit ? name.substr(3, 1) : name);
      return ok(84, {joined(names, ',')});
    }
    case 88: return ok(88, {std::to_string(m.modelSetting)});
    case 90: return ok(90, {std::to_string(m.devices.size())});
    case 92: {
      const long index = numberOf(fields, 1);
      if (index < 0 || static_cast<std::size_t>(index) >= m.devices.size()) return refused(92, "No device");
      return ok(92, {deviceFields(m.devices[static_cast<std::size_t>(index)])});
    }
    default: return {};
  }
}

// Commands that change the machine.
std::string ControllerDouble::change(int command, const std::vector<std::string>& fields) {
  std::lock_guard lock(mutex_);
  DoubleMachine& m = machine_;
  switch (command) {
    case 1:
      // Setting the serial needs exactly the three fields 1, 7 and the serial.
      if (textOf(fields, 1) != "7" || fields.size() != 3) return refused(1, "Bad request");
      m.serial = fields[2];
      return ok(1);
    case 83:
      // Twelve fields: the command, nine network fields (1 to 9), the seed and the network number.
      if (fields.size() != 12) return refused(83, "Bad record");
      std::copy(fields.begin() + 1, fields.begin() + 10, m.network.begin());
      m.seed = static_cast<std::uint32_t>(std::strtoul(fields[10].c_str(), nullptr, 10));
      m.networkNumber = static_cast<std::uint32_t>(std::strtoul(fields[11].c_str(), nullptr, 10));
      return ok(83);
    case 86:
      m.currency = textOf(fields, 1);
      return ok(86, {m.currencyDecimals, m.currencyFactor});
    case 89:
      // A model change marks a restart as pending; setting the same model leaves the flag as it
      // was, and nothing here clears it.
      m.restartPending = m.restartPending || numberOf(fields, 1) != m.modelSetting;
      m.modelSetting = static_cast<int>(numberOf(fields, 1));
      return ok(89);
    case 91: {
      const long count = numberOf(fields, 1);
      // At most five devices; growing the table adds default devices, and shrinking it drops the
      // last ones.
      if (count < 0 || count > 5) return refused(91, "Bad count");
      m.devices.resize(static_cast<std::size_t>(count));
      return ok(91);
    }
    case 93: {
      const long index = numberOf(fields, 1);
      if (index < 0 || static_cast<std::size_t>(index) >= m.devices.size()) return refused(93, "No device");
      m.devices[static_cast<std::size_t>(index)] = deviceOf(fields);
      return ok(93);
    }
    default: return refused(command, "Unknown command");
  }
}

// The digit sums the parts to reset: 1 the day logs, 2 the device table, 4 the network.
std::string ControllerDouble::factoryReset(Session& session, const std::string& digit) {
  std::lock_guard lock(mutex_);
  // Only a single digit from 1 to 7 is accepted: "6" resets the device table and the network but
  // keeps the day logs.
  if (digit.size() != 1 || digit[0] < '1' || digit[0] > '7') return refused(85, "Bad reset");
  const int parts = digit[0] - '0';
  if (parts & 1) machine_.dayLogs.clear();
  if (parts & 2) machine_.devices.clear();
  if (parts & 4) machine_.network = machine_.factoryNetwork;
  // Any reset beyond the day logs alone ends the conversation after the reply, when the machine
  // restarts on reset.
  session.closeAfterReply = parts > 1 && machine_.restartAfterReset;
  return ok(85);
}

// A size request names the file that the block requests then read.
std::string ControllerDouble::serveDayLog(Session& session, int command, const std::vector<std::string>& fields) {
  std::lock_guard lock(mutex_);
  if (command == 116) {
    const auto found = machine_.dayLogs.find(textOf(fields, 1));
    // An unknown name clears the remembered file, and the reply gives size 0.
    session.dayLog = found == machine_.dayLogs.end() ? std::string() : found->first;
    return frame(80, {found == machine_.dayLogs.end() ? "0" : std::to_string(found->second.size())});
  }
  const auto found = machine_.dayLogs.find(session.dayLog);
  const auto offset = static_cast<std::size_t>(std::strtoul(textOf(fields, 1).c_str(), nullptr, 10));
  // Blocks are raw bytes after a 'z', not frames: a 2500-byte file at offset 2048 gives 'z' and
  // 452 bytes. An unknown file or an offset past the end gives the lone 'z'.
  if (session.dayLog.empty() || found == machine_.dayLogs.end() || offset >= found->second.size()) return "z";
  const std::string block = "z" + found->second.substr(offset, 1024);
  // At repeatsBlockAt the same block is owed again, and handleFrame sends it before it answers the
  // next frame.
  if (machine_.repeatsBlockAt == offset) session.owedRepeat = block;
  return block;
}

// The controller's side of an upload: the size, every block, the probes, the end, the verdict.
std::string ControllerDouble::fetchFirmware(Session& session, const std::string& path) {
  // A copy taken at the start, so the probe offsets and verdict stay as they were when the upload
  // began.
  const DoubleMachine m = machine();
  // Here the roles turn: the double sends 116 and reads the client's 80 size reply, recording it
  // like any received frame.
  if (!write(session.socket, frame(116, {path}), 0)) return {};
  const std::optional<std::string> sizeReply = readFrame(session);
  if (!sizeReply) return {};
  recordFrame(*sizeReply);
  const std::vector<std::string> fields = splitAt(*sizeReply, '|');
  if (numberOf(fields, 0) != 80) return firmwareProblem("no size reply: " + *sizeReply);
  const auto size = static_cast<std::uint32_t>(std::strtoul(textOf(fields, 1).c_str(), nullptr, 10));
  if (size == 0) return firmwareProblem("no file");
  std::string image;
  // A 3000-byte image is asked for at offsets 0, 1024 and 2048, and the last block holds 952
  // bytes.
  for (std::uint32_t offset = 0; offset < size; offset += 1024) {
    const std::optional<std::string> block = askBlock(session, offset, size);
    if (!block) return firmwareProblem("bad block at " + std::to_string(offset));
    image += *block;
  }
  std::vector<std::string> probes;
  // Probes ask for further offsets once the image is read; one at or past the end expects a lone
  // 'z'.
  for (const std::uint32_t offset : m.firmwareProbeOffsets) {
    const std::optional<std::string> block = askBlock(session, offset, size);
    if (!block) return firmwareProblem("bad block at probe " + std::to_string(offset));
    probes.push_back(*block);
  }
  if (!write(session.socket, frame(118, {}), 0)) return {};
  {
    // After 118 the image and probes are stored, and a verdict of "1" schedules the version from
    // the file's name for the next restart.
    std::lock_guard lock(mutex_);
    machine_.firmwareImage = std::move(image);
    machine_.firmwareProbes = std::move(probes);
    machine_.firmwareProblem.clear();
    if (m.firmwareVerdict == "1") machine_.firmwareAfterRestart = versionInImageName(path);
  }
  // Without a scripted verdict the double answers nothing; an earlier failed write also returns an
  // empty text, so nothing more is sent.
  return m.firmwareVerdict ? frame(56, {*m.firmwareVerdict}) : std::string();
}

std::optional<std::string> ControllerDouble::askBlock(Session& session, std::uint32_t offset, std::uint32_t size) {
  if (!write(session.socket, frame(117, {std::to_string(offset)}), 0)) return std::nullopt;
  // An offset at or past the end expects zero data bytes, and no block holds more than 1024.
  return readBlock(session, offset < size ? std::min<std::uint32_t>(size - offset, 1024) : 0);
}

// The reason stays in the machine for the test to read, and it goes back to the client as a 56
// refusal.
std::string ControllerDouble::firmwareProblem(const std::string& problem) {
  std::lock_guard lock(mutex_);
  machine_.firmwareProblem = problem;
  return refused(56, problem);
}

bool ControllerDouble::write(int socket, std::string_view bytes, std::size_t pieceSize) {
  // Pieces go out 1 ms apart, so 10 bytes in pieces of 4 go as 4, 4 and 2. A piece size of 0 sends
  // everything at once, and empty bytes send nothing and succeed. MSG_NOSIGNAL turns a closed peer
  // into a failed send instead of SIGPIPE, and a partial send counts as a failure.
  const std::size_t step = pieceSize ? pieceSize : bytes.size();
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    if (at > 0 && !pause(1ms)) return false;
    const std::string_view piece = bytes.substr(at, step);
    if (::send(socket, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) return false;
  }
  return true;
}

// Waits unless the double is stopping; false when it is.
bool ControllerDouble::pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so a stop before or during the delay gives false at
  // once, and a zero delay just checks stopping_.
  return !changed_.wait_for(lock, delay, [this] { return stopping_; });
}

}  // namespace fakes
