/*
 * Tests day-log downloads and firmware uploads through the shared machineState, against the
 * in-process controller double. A download asks each chosen day's size (116|name, then the
 * lower-case name if needed), requests 1024-byte blocks by offset (117|offset), and asks the size
 * again after the last block. The tests check the bytes with cmp, the frames and block offsets the
 * double received, the gauge calls, and what is left in the logs folder after each kind of
 * failure. Upload tests check the image the double received by hash, the frames 55, 56 and 80, the
 * verdict, and which paths are refused before anything is sent.
 */
#include <algorithm>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "platform/Folders.h"
#include "suite/links/controller/TransferProgress.h"
#include "suite/links/machine/MachineState.h"
#include "suite/links/settings/SettingsForTests.h"
#include "suite/links/settings/SettingsTable.h"
#include "tests/links/controller/ControllerFixture.h"

using namespace std::chrono_literals;

namespace {

// What the transfer did to its gauge, in order: "range n" and "value n".
class GaugeRecorder : public TransferProgress {
 public:
  // Both overrides append to calls in call order, so tests compare the whole sequence.
  void SetRange(int range) override { calls.push_back("range " + std::to_string(range)); }
  void SetValue(int value) override { calls.push_back("value " + std::to_string(value)); }
  std::vector<std::string> calls;
};

// Bytes of every value, the frame and block markers among them.
std::string fileBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Each byte is the low 8 bits of a seeded generator, so a given size and seed always give the
  // same file.
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string sha256Of(const std::filesystem::path& file) {
  // The output keeps sha256sum's line feed after the hash.
  return runCommand("sha256sum '" + file.string() + "' | cut -d' ' -f1");
}

// Builds a reaction to the command, limited to frames with this data when data is given.
fakes::Reaction reactionTo(int command, std::optional<std::string> data = std::nullopt) {
  fakes::Reaction reaction;
  reaction.command = command;
  reaction.data = std::move(data);
  return reaction;
}

class TransferTest : public ControllerTest {
 protected:
  TransferTest() {
    // machineState is shared across tests, so day choices and known days left by an earlier test
    // are cleared.
    machineState.LogDaySelection.fill(0);
    machineState.AvailableLogDays.reset();
    machineState.logsFolder = platform::withTrailingSeparator(logs);
    std::filesystem::create_directories(logs);
  }
  ~TransferTest() override {
    // Only some tests override these timeouts. Forgetting them keeps the values from reaching
    // later tests.
    forgetSetting(settings::firmwareTransferTimeout);
    forgetSetting(settings::firmwareVerdictTimeout);
  }

  /// A double holding these day logs, a link to it, and the days chosen.
  void connectWithDayLogs(std::map<std::string, std::string> dayLogs, std::initializer_list<int> days) {
    fakes::DoubleMachine machine;
    machine.dayLogs = std::move(dayLogs);
    startController(machine);
    connectLink();
    // Day n stands for LOGn.LOG, with indexes 0 to 6 in LogDaySelection.
    for (const int day : days) machineState.LogDaySelection[day] = 1;
  }

  /// True when the downloaded file holds exactly the bytes, as cmp sees it.
  bool sameAsServed(const std::string& name, const std::string& bytes) {
    const std::filesystem::path served = folders.root() / ("served-" + name);
    writeFile(served, bytes);
    int status = -1;
    // cmp exits 0 only for identical files, and a missing download gives nonzero.
    runCommand("cmp '" + served.string() + "' '" + (logs / name).string() + "'", &status);
    return status == 0;
  }

  /// The double answers nothing to the next frame of the command with this data.
  void silence(int command, std::string data) {
    fakes::Reaction silent = reactionTo(command, std::move(data));
    silent.noReply = true;
    controller->script(silent);
  }

  /// The names in the logs folder, sorted.
  std::vector<std::string> logsFolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(logs)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /// The block requests the double received, by offset.
  std::vector<std::string> blockRequests() const {
    std::vector<std::string> requests;
    for (const std::string& frame : controller->frames()) {
      // Keeps only the offset after "117|".
      if (frame.starts_with("117|")) requests.push_back(frame.substr(4));
    }
    return requests;
  }

  // folders belongs to the base class, so it already exists when this initializer runs.
  const std::filesystem::path logs = folders.root() / "Logs";
  GaugeRecorder gauge;
};

}  // namespace

// Blocks are 1024 bytes, with one request per started block. So 1024 bytes need offset 0 alone,
// and 1025 bytes need offsets 0 and 1024.
TEST_F(TransferTest, DayLogsOfEverySizeArriveByteForByte) {
  struct Row {
    std::size_t size;
    std::vector<std::string> offsets;
  };
  const std::vector<Row> rows = {
      {1, {"0"}},
      {1024, {"0"}},
      {1025, {"0", "1024"}},
      {5000, {"0", "1024", "2048", "3072", "4096"}},
      {20480, {"0", "1024", "2048", "3072", "4096", "5120", "6144", "7168", "8192", "9216", "10240", "11264",
               "12288", "13312", "14336", "15360", "16384", "17408", "18432", "19456"}},
  };
  for (const Row& row : rows) {
    // Using the size as the seed gives each row different bytes.
    const std::string bytes = fileBytes(row.size, static_cast<unsigned>(row.size));
    // Each row starts a fresh double and link, with day 2 chosen.
    connectWithDayLogs({{"LOG2.LOG", bytes}}, {2});
    ASSERT_TRUE(machineState.downloadDeviceLogs(gauge)) << row.size << ": " << controllerLink->errorMessage();
    EXPECT_TRUE(sameAsServed("LOG2.LOG", bytes)) << row.size;
    EXPECT_EQ(blockRequests(), row.offsets) << row.size;
  }
}

// No new day log came whole, so the folder's day logs of before stay, that day's too.
TEST_F(TransferTest, AnEmptyDayLogUnderBothNamesIsSkipped) {
  connectWithDayLogs({{"LOG2.LOG", ""}, {"log2.log", ""}}, {2});
  writeFile(logs / "LOG2.LOG", "Tuesday of before");
  writeFile(logs / "LOG4.LOG", "Thursday of before");
  EXPECT_TRUE(machineState.downloadDeviceLogs(gauge));
  // The upper-case name is asked first, then the lower-case one. Both report an empty file, so no
  // block is requested.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"116|LOG2.LOG", "116|log2.log"}));
  EXPECT_EQ(readFile(logs / "LOG2.LOG"), "Tuesday of before");
  EXPECT_EQ(readFile(logs / "LOG4.LOG"), "Thursday of before");
  // Only the opening value 0 is set, because no range was ever given.
  EXPECT_EQ(gauge.calls, (std::vector<std::string>{"value 0"}));
}

// The day's log of before, in the other letter case, gives way to the new one.
TEST_F(TransferTest, AnUnknownUpperCaseNameIsAskedAgainInLowerCase) {
  const std::string bytes = fileBytes(5000, 5);
  connectWithDayLogs({{"log5.log", bytes}}, {5});
  writeFile(logs / "LOG5.LOG", "Friday of before");
  ASSERT_TRUE(machineState.downloadDeviceLogs(gauge));
  EXPECT_TRUE(sameAsServed("log5.log", bytes));
  EXPECT_FALSE(std::filesystem::exists(logs / "LOG5.LOG"));
  // After the five blocks, the lower-case name's size is asked again, which confirms the file is
  // complete.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"116|LOG5.LOG", "116|log5.log", "117|0", "117|1024",
                                                          "117|2048", "117|3072", "117|4096", "116|log5.log"}));
  // The range is the file size, and the value returns to 0 at the first block.
  EXPECT_EQ(gauge.calls, (std::vector<std::string>{"value 0", "range 5000", "value 0"}));
}

TEST_F(TransferTest, TheGaugeMovesEveryFifthBlock) {
  connectWithDayLogs({{"LOG0.LOG", fileBytes(20480, 0)}}, {0});
  ASSERT_TRUE(machineState.downloadDeviceLogs(gauge));
  // The value is set at blocks 0, 5, 10 and 15, that is at offsets 0, 5120 (5 × 1024), 10240 and
  // 15360. There is no call at the end of the 20-block file.
  EXPECT_EQ(gauge.calls, (std::vector<std::string>{"value 0", "range 20480", "value 0", "value 5120", "value 10240",
                                                   "value 15360"}));
}

TEST_F(TransferTest, OnlyTheChosenDaysAreAskedInWeekdayOrder) {
  connectWithDayLogs({{"LOG0.LOG", "sunday"}, {"LOG3.LOG", "wednesday"}, {"LOG6.LOG", "saturday"}}, {6, 0, 4});
  ASSERT_TRUE(machineState.downloadDeviceLogs(gauge));
  // The chosen days are asked in the order 0, 4, 6. Day 4 is missing on the double, so it is asked
  // under both names and skipped. Day 3 is not chosen and is never asked.
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"116|LOG0.LOG", "117|0", "116|LOG0.LOG", "116|LOG4.LOG",
                                                          "116|log4.log", "116|LOG6.LOG", "117|0", "116|LOG6.LOG"}));
  EXPECT_EQ(readFile(logs / "LOG0.LOG"), "sunday");
  EXPECT_EQ(readFile(logs / "LOG6.LOG"), "saturday");
  EXPECT_FALSE(std::filesystem::exists(logs / "LOG3.LOG"));
}

// The folder's day logs of before stay: no new one took their place.
TEST_F(TransferTest, NothingChosenOrNothingOnTheControllerFetchesNothingAndRemovesNothing) {
  connectWithDayLogs({{"LOG1.LOG", "x"}}, {});
  writeFile(logs / "LOG1.LOG", "Monday of before");
  writeFile(logs / "log5.log", "Friday of before");
  EXPECT_TRUE(machineState.downloadDeviceLogs(gauge));
  // With no day chosen, the gauge is never touched.
  EXPECT_TRUE(gauge.calls.empty());

  machineState.LogDaySelection[1] = 1;
  // The available days are now an empty record, so day 1 is chosen but asks nothing. The gauge
  // still runs from range 1 to value 1.
  machineState.AvailableLogDays = FieldRecord::Of("", ',');
  EXPECT_TRUE(machineState.downloadDeviceLogs(gauge));
  EXPECT_EQ(gauge.calls, (std::vector<std::string>{"range 1", "value 1"}));
  EXPECT_TRUE(framesAfterLogin().empty());
  EXPECT_EQ(logsFolderEntries(), (std::vector<std::string>{"LOG1.LOG", "log5.log"}));
  EXPECT_EQ(readFile(logs / "LOG1.LOG"), "Monday of before");
}

TEST_F(TransferTest, ABlockSplitByTcpIsReadByItsLength) {
  const std::string bytes = fileBytes(5000, 7);
  connectWithDayLogs({{"LOG1.LOG", bytes}}, {1});
  // Pieces of 3 bytes for one block, then 100 and 1000 bytes for two blocks each, cover all five
  // blocks of 5000 bytes.
  for (const std::size_t pieceSize : {3u, 100u, 1000u}) {
    fakes::Reaction trickle = reactionTo(117);
    trickle.pieceSize = pieceSize;
    trickle.times = pieceSize == 3 ? 1 : 2;
    controller->script(trickle);
  }
  ASSERT_TRUE(machineState.downloadDeviceLogs(gauge)) << controllerLink->errorMessage();
  EXPECT_TRUE(sameAsServed("LOG1.LOG", bytes));
}

// Raw blocks carry no length and no checksum: a block the controller sends twice, late, is
// taken for the next one, and every later block is shifted. Bytes outside any frame or
// asked-for block are the sign of it, and the size asked again after the last block lets
// them come before the file is declared whole; a block longer than asked is the same fault.
// Either ends the connection, as a dropped link does: block data could be read as frames.
TEST_F(TransferTest, ABlockSentTwiceOrLongerThanAskedFailsTheDownload) {
  struct Row {
    const char* what;
    std::size_t size;
    std::optional<std::uint32_t> repeatsBlockAt;
    std::optional<std::string> reply;  // the answer to the block request at 1024 instead
  };
  const std::string bytes = fileBytes(5000, 31);
  const std::string second = "z" + bytes.substr(1024, 1024);
  const std::vector<Row> rows = {
      {"a block repeated late, shorter last block", 5000, 1024, std::nullopt},
      {"a block repeated late, whole blocks only", 4096, 1024, std::nullopt},
      {"the last block repeated late", 4096, 3072, std::nullopt},
      {"a block repeated at once", 5000, std::nullopt, second + second},
      {"a block longer than asked", 5000, std::nullopt, second + std::string(476, 'x')},
  };
  for (const Row& row : rows) {
    fakes::DoubleMachine machine;
    machine.dayLogs = {{"LOG1.LOG", bytes.substr(0, row.size)}, {"LOG2.LOG", "next day"}};
    machine.repeatsBlockAt = row.repeatsBlockAt;
    startController(machine);
    if (row.reply) {
      fakes::Reaction twice = reactionTo(117, "1024");
      twice.reply = row.reply;
      controller->script(twice);
    }
    connectLink();
    // Days 1 and 2 are chosen, so the failure on day 1 must also keep day 2 from being fetched.
    machineState.LogDaySelection = {0, 1, 1, 0, 0, 0, 0};
    EXPECT_FALSE(machineState.downloadDeviceLogs(gauge)) << row.what;
    // Error code 9995 is what the tests expect for data the link did not ask for.
    EXPECT_EQ(controllerLink->errorMessage(), "9995: Datos no solicitados del QZ") << row.what;
    EXPECT_EQ(logsFolderEntries(), std::vector<std::string>{}) << row.what << ": nothing of the day, nothing after it";
    EXPECT_FALSE(machineState.connected) << row.what << ": the stream cannot be trusted any more";
  }
}

TEST_F(TransferTest, AMissingBlockEndsTheDownloadAndLeavesNothingOfItsDay) {
  const std::string bytes = fileBytes(3000, 11);
  connectWithDayLogs({{"LOG1.LOG", bytes}, {"LOG2.LOG", "next day"}}, {1, 2});
  // Only the second block's request goes unanswered. The 300 ms timeout keeps the wait short.
  silence(117, "1024");
  useReplyTimeout(300ms);
  EXPECT_FALSE(machineState.downloadDeviceLogs(gauge));
  EXPECT_EQ(controllerLink->errorMessage(), "9998: Error de timeout");
  EXPECT_EQ(logsFolderEntries(), std::vector<std::string>{}) << "the first block is no Monday";
  // The block given up is not waited for any more: the next command gets its own reply.
  EXPECT_TRUE(controllerLink->SendCommand(40));
}

TEST_F(TransferTest, AFailedSizeRequestEndsTheDownload) {
  // A language file in the program folder replaces the timeout's text, while code 9998 stays.
  writeFile(folders.programFolder() / "OBXLang.ini", "[common]\nerrorTimeout=Sin respuesta\n");
  connectWithDayLogs({{"LOG1.LOG", "one"}, {"LOG2.LOG", "two"}}, {1, 2});
  silence(116, "LOG2.LOG");
  useReplyTimeout(300ms);
  EXPECT_FALSE(machineState.downloadDeviceLogs(gauge));
  EXPECT_EQ(controllerLink->errorMessage(), "9998: Sin respuesta");
  EXPECT_EQ(readFile(logs / "LOG1.LOG"), "one") << "days already fetched stay";
}

TEST_F(TransferTest, AControllerThatHangsUpMidFileFailsTheDownload) {
  connectWithDayLogs({{"LOG1.LOG", fileBytes(3000, 13)}}, {1});
  fakes::Reaction hangUp = reactionTo(117, "2048");
  // The double closes the connection at the third block request, offset 2048.
  hangUp.close = true;
  controller->script(hangUp);
  EXPECT_FALSE(machineState.downloadDeviceLogs(gauge));
  EXPECT_EQ(controllerLink->errorMessage(), wxString::FromUTF8("9999: Error de connxió del QZ"));
  EXPECT_EQ(logsFolderEntries(), std::vector<std::string>{}) << "two blocks are no Monday";
}

// Whatever ends a day's fetch early, the days fetched before it stay whole, and nothing of
// that day is left in the folder: no file of its name, no part of it under another.
TEST_F(TransferTest, AFetchEndedEarlyLeavesTheDaysBeforeWholeAndNothingOfItsOwn) {
  struct Row {
    const char* what;
    fakes::Reaction reaction;  // to the block request at 1024, Tuesday's second
  };
  const std::string monday = fileBytes(1000, 37);  // one block: at offset 0 alone
  const std::string tuesday = fileBytes(3000, 41);
  const std::string second = "z" + tuesday.substr(1024, 1024);
  const std::vector<Row> rows = {
      {"the block sent twice", {.reply = second + second}},
      {"a block longer than asked", {.reply = second + "xx"}},
      {"garbage instead of the block", {.reply = "no block here"}},
      {"half a block", {.reply = second.substr(0, 513)}},
      {"a dropped link", {.close = true}},
      {"no block at all", {.noReply = true}},
  };
  // Set once for all rows. It bounds the wait in the row that gets no block.
  useReplyTimeout(300ms);
  for (const Row& row : rows) {
    // The folder is emptied for each row, so only that row's files are seen.
    std::filesystem::remove_all(logs);
    std::filesystem::create_directories(logs);
    connectWithDayLogs({{"LOG1.LOG", monday}, {"LOG2.LOG", tuesday}}, {1, 2});
    // The rows fill only the reaction's kind. The command and data that pick Tuesday's second
    // block are set here.
    fakes::Reaction reaction = row.reaction;
    reaction.command = 117;
    reaction.data = "1024";
    controller->script(reaction);
    EXPECT_FALSE(machineState.downloadDeviceLogs(gauge)) << row.what;
    EXPECT_TRUE(sameAsServed("LOG1.LOG", monday)) << row.what;
    EXPECT_EQ(logsFolderEntries(), std::vector<std::string>{"LOG1.LOG"}) << row.what;
  }
}

TEST_F(TransferTest, ALogFileThatCannotBeWrittenFailsTheDownload) {
  connectWithDayLogs({{"LOG1.LOG", fileBytes(3000, 17)}, {"LOG2.LOG", "two"}}, {1});
  // Writes to the .part name land on /dev/full and fail with "no space", which stands in for a
  // full disk.
  std::filesystem::create_symlink("/dev/full", logs / "LOG1.LOG.part");
  EXPECT_FALSE(machineState.downloadDeviceLogs(gauge)) << "a full disk";
  EXPECT_EQ(logsFolderEntries(), std::vector<std::string>{});

  // The second case chooses day 2 alone, in a logs folder that does not exist.
  machineState.LogDaySelection = {0, 0, 1, 0, 0, 0, 0};
  machineState.logsFolder = platform::withTrailingSeparator(folders.root() / "missing");
  EXPECT_FALSE(machineState.downloadDeviceLogs(gauge)) << "a folder that does not exist";
}

TEST_F(TransferTest, AFirmwareImageOfSomeMegabytesArrivesWhole) {
  const std::filesystem::path image = folders.root() / "firmware.bin";
  // 3 × 1024 × 1024 + 517 = 3146245 bytes, which is 3072 whole blocks and one of 517 bytes, 3073
  // in all.
  writeFile(image, fileBytes(3 * 1024 * 1024 + 517, 19));
  startController();
  connectLink();
  ASSERT_TRUE(machineState.uploadFirmware(image.string(), gauge)) << controllerLink->errorMessage();

  const std::filesystem::path received = folders.root() / "received.bin";
  writeFile(received, controller->machine().firmwareImage);
  EXPECT_EQ(sha256Of(received), sha256Of(image));
  // 65 is 64 hex digits plus the line feed, so a failed command cannot pass the equality above
  // with two empty strings.
  EXPECT_EQ(sha256Of(image).size(), 65u);
  EXPECT_EQ(controller->machine().firmwareProblem, "");
  // The upload number travels in frame 56 as "|3".
  EXPECT_EQ(machineState.uploadNumber, 3);
  EXPECT_EQ(machineState.uploadPath, image.string());
  const std::vector<std::string> frames = framesAfterLogin();
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(frames[0], "55|" + image.string());
  EXPECT_EQ(frames[1], "56|" + image.string() + "|3");
  EXPECT_EQ(frames[2], "80|" + std::to_string(3 * 1024 * 1024 + 517));
  // No bytes reached the double outside a frame or a requested block.
  EXPECT_EQ(controller->strayBytes(), "");

  ASSERT_GE(gauge.calls.size(), 3u);
  EXPECT_EQ(gauge.calls.front(), "range 3146245");
  // The first value follows the first block of 1024 bytes.
  EXPECT_EQ(gauge.calls[1], "value 1024");
  EXPECT_EQ(gauge.calls.back(), "value 3146245") << "the gauge follows the controller to the last byte";
  EXPECT_LE(gauge.calls.size(), 3073 / 5 + 3) << "every fifth block of 3073, the last and the range";
}

TEST_F(TransferTest, OnlyAReplyFiftySixWithStatusOneConfirmsTheUpload) {
  struct Row {
    const char* name;
    std::optional<std::string> verdict;
    bool confirmed;
  };
  // Only verdict "1" confirms the upload. A verdict of "0" and no verdict both fail, though the
  // whole image is received in every row.
  const std::vector<Row> rows = {{"status 1", "1", true}, {"status 0", "0", false}, {"no verdict", std::nullopt, false}};
  const std::filesystem::path image = folders.root() / "firmware.bin";
  writeFile(image, fileBytes(4000, 23));
  // A 200 ms verdict wait keeps the row with no verdict short.
  overrideSetting(settings::firmwareVerdictTimeout, "200");
  for (const Row& row : rows) {
    fakes::DoubleMachine machine;
    machine.firmwareVerdict = row.verdict;
    startController(machine);
    connectLink();
    EXPECT_EQ(machineState.uploadFirmware(image.string(), gauge), row.confirmed) << row.name;
    EXPECT_EQ(controller->machine().firmwareImage, readFile(image)) << row.name;
  }
}

TEST_F(TransferTest, AFetchThatNeverEndsFailsThoughTheCommandWasTaken) {
  const std::filesystem::path image = folders.root() / "firmware.bin";
  writeFile(image, "image");
  startController();
  fakes::Reaction idle = reactionTo(56);
  idle.noReply = true;
  controller->script(idle);
  connectLink();
  // A 300 ms transfer wait ends the upload that gets no reply to 56.
  overrideSetting(settings::firmwareTransferTimeout, "300");
  EXPECT_FALSE(machineState.uploadFirmware(image.string(), gauge)) << "reply 55 said 1, which is no verdict";
  EXPECT_EQ(controllerLink->errorMessage(), "0: ");
}

TEST_F(TransferTest, ARefusedFirmwareCommandSendsNothingMore) {
  const std::filesystem::path image = folders.root() / "firmware.bin";
  writeFile(image, "image");
  startController();
  fakes::Reaction refuse = reactionTo(55);
  // The double refuses frame 55, so the upload never reaches 56 or 80.
  refuse.refuse = "Versión no válida";
  controller->script(refuse);
  connectLink();
  EXPECT_FALSE(machineState.uploadFirmware(image.string(), gauge));
  EXPECT_EQ(framesAfterLogin(), (std::vector<std::string>{"55|" + image.string()}));
}

TEST_F(TransferTest, TheControllerReadsNothingOutsideTheImage) {
  const std::filesystem::path image = folders.root() / "firmware.bin";
  const std::string bytes = fileBytes(3000, 29);
  writeFile(image, bytes);
  fakes::DoubleMachine machine;
  // The probes ask at and past the end of the image. Offset 2999 gives its last byte, and 3000
  // through 4294967295, the largest 32-bit offset, give nothing.
  machine.firmwareProbeOffsets = {2999, 3000, 3001, 100000, 4294967295u};
  startController(machine);
  connectLink();
  ASSERT_TRUE(machineState.uploadFirmware(image.string(), gauge)) << controller->machine().firmwareProblem;
  EXPECT_EQ(controller->machine().firmwareProbes, (std::vector<std::string>{bytes.substr(2999), "", "", "", ""}));
  EXPECT_EQ(controller->strayBytes(), "") << "no byte past an empty block";
}

TEST_F(TransferTest, RequestsWithNoUploadRunningAreIgnored) {
  const std::filesystem::path image = folders.root() / "firmware.bin";
  writeFile(image, "image");
  startController();
  fakes::Reaction asking = reactionTo(40);
  // Before each of the two replies to 40, the double sends size, block and end requests that
  // nobody asked for. An upload must ignore them whenever it is not running.
  asking.before = "$116|" + image.string() + "#$117|0#$118#";
  asking.times = 2;
  controller->script(asking);
  connectLink();

  EXPECT_TRUE(controllerLink->SendCommand(40)) << "before any upload";
  ASSERT_TRUE(machineState.uploadFirmware(image.string(), gauge));
  EXPECT_TRUE(controllerLink->SendCommand(40)) << "after the upload";
  // Replies come in order, so once 88 is answered, anything caused by the unprompted requests has
  // already arrived.
  EXPECT_TRUE(controllerLink->SendCommand(88)) << "whatever the requests caused has come before this";
  std::vector<std::string> frames = framesAfterLogin();
  // The image is 5 bytes, so "80|5" is the upload's own size frame.
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "80|5"), 1) << "only the upload's own size request";
  EXPECT_EQ(controller->strayBytes(), "");
}

TEST_F(TransferTest, AnUnreadableImageIsAnsweredAsNoFileAndFails) {
  startController();
  connectLink();
  const std::string missing = (folders.root() / "gone.bin").string();
  EXPECT_FALSE(machineState.uploadFirmware(missing, gauge));
  // 9996 marks an unreadable image, yet the double is still told a size of 0.
  EXPECT_EQ(controllerLink->errorCode(), "9996");
  ASSERT_TRUE(controller->waitForFrames(6));
  // Frame index 5 follows the three login frames, 55 and 56.
  EXPECT_EQ(controller->frames()[5], "80|0");
}

TEST_F(TransferTest, AnImagePathThatCannotTravelInBothCommandsSendsNothing) {
  struct Row {
    std::string path;
    FirmwarePathFault fault;
  };
  // 56 carries the path and the upload number, up to "255": "$56|" path "|255#" is 9 more.
  const std::vector<Row> rows = {
      {"/" + std::string(241, 'f') + ".bin", FirmwarePathFault::None},
      {"/" + std::string(242, 'f') + ".bin", FirmwarePathFault::TooLong},
      {"/" + std::string(244, 'f') + ".bin", FirmwarePathFault::TooLong},
      {"/fw/ndxV2#110.bin", FirmwarePathFault::ReservedCharacter},
      {"/fw/ndxV2|110.bin", FirmwarePathFault::ReservedCharacter},
      {"/fw/ndxV2$110.bin", FirmwarePathFault::ReservedCharacter},
      {"/fw/ndxV2\t110.bin", FirmwarePathFault::ReservedCharacter},
      {"/fw/ndxV2\x7f" "110.bin", FirmwarePathFault::ReservedCharacter},
      {"/fw/ñandú 2.110.bin", FirmwarePathFault::None},
  };
  startController();
  connectLink();
  for (const Row& row : rows) {
    // A path of 246 bytes (1 + 241 + 4) fills "$56|" path "|255#" to exactly 255 bytes. One more
    // 'f' makes it too long.
    EXPECT_EQ(firmwarePathFault(row.path), row.fault) << row.path.size() << " " << row.path;
    if (row.fault != FirmwarePathFault::None) {
      EXPECT_FALSE(machineState.uploadFirmware(row.path, gauge)) << row.path;
    }
  }
  // Rejected paths sent no frames, and the accepted paths were only checked, never uploaded, so
  // nothing follows the login.
  EXPECT_TRUE(framesAfterLogin().empty());
}
