/*
 * Exercises the FirmwareServer HTTP client against a FirmwareServerDouble that serves files,
 * scripts odd answers and logs every request it receives. The fixture starts the double under a
 * temporary folder and creates the Firmwares download folder. It then builds clients with short
 * time limits, aimed at the double's base URL or at a given URL. The tests cover the HEAD probe,
 * URL scheme checks and validation of the version answer. They also cover stalls, whole and failed
 * image downloads with progress, removal of abandoned temporary files, and the default server
 * taken from the program's settings.
 */
#include "suite/links/cloud/FirmwareServer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "tests/fakes/FirmwareServerDouble.h"
#include "tests/support/ClosedLoopbackPort.h"
#include "tests/support/TestFolders.h"

using namespace std::chrono_literals;

namespace {

const std::string kImagePath = "/FW/ndxV2.110.0.bin";

std::string imageBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
  return bytes;
}

class FirmwareServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Stops each test early if the double did not start, since every test talks to it.
    ASSERT_TRUE(server.started()) << "the firmware double did not start";
    std::filesystem::create_directories(downloads);
  }

  FirmwareServer client(std::string url = {}) const {
    // An empty url means the double's own base URL. The four durations are fixed here, and only
    // the stall test builds a client with different ones.
    return FirmwareServer({url.empty() ? server.baseUrl() : url, 2000ms, 3000ms, 10000ms, 1000ms});
  }

  // Everything in the download folder: after a failure, nothing.
  std::vector<std::string> downloadFolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TestFolders folders;
  FirmwareServerDouble server{folders.root() / "firmware"};
  std::filesystem::path downloads = folders.morvantileFolder() / "Firmwares";
};

}  // namespace

TEST_F(FirmwareServerTest, TheProbeAsksForTheHeadersOfTheServersUrl) {
  // A probe must send exactly one HEAD request, for the root path.
  EXPECT_TRUE(client().Probe());
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].method, "HEAD");
  EXPECT_EQ(server.requests()[0].path, "/");
  EXPECT_TRUE(client(server.baseUrl() + "/").Probe());

  const ClosedLoopbackPort closed;
  const auto start = std::chrono::steady_clock::now();
  // A refused connection must fail quickly, in under two seconds.
  EXPECT_FALSE(client(closed.httpUrl()).Probe());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(FirmwareServerTest, OnlyHttpAndHttpsUrlsAreUsed) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  const std::string authority = server.baseUrl().substr(std::string("http://").size());
  EXPECT_FALSE(client("ftp://" + authority).Probe());
  EXPECT_FALSE(client("file://" + server.servedFile("/").string()).LatestVersion("/FW/lastVersion.php"));
  // The ftp and file URLs are refused before any request reaches the double.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(client("https://" + authority).LatestVersion("/FW/lastVersion.php")) << "no TLS there";
}

TEST_F(FirmwareServerTest, TheVersionRequestTakesOnlyAVersionText) {
  struct Row {
    std::function<void()> script;
    std::optional<std::string> version;
    const char* what;
  };
  const std::string path = "/FW/lastVersion2.php";
  // Each row rescripts the same path before making one request. A flood of 5000 digits and any
  // non-200 status, a redirect included, give no version.
  const Row rows[] = {
      {[&] { server.serve(path, "3.2.6"); }, "3.2.6", "a version"},
      {[&] { server.answerText(path, "3.2.6\r\n"); }, "3.2.6", "a version and a line break"},
      {[&] { server.answerText(path, "3.2"); }, std::nullopt, "two numbers"},
      {[&] { server.answerText(path, "3.2.6.1"); }, std::nullopt, "four numbers"},
      {[&] { server.answerText(path, "../x"); }, std::nullopt, "a path"},
      {[&] { server.answerText(path, "<html><body>3.2.6</body></html>"); }, std::nullopt, "a page"},
      {[&] { server.answerText(path, ""); }, std::nullopt, "nothing"},
      {[&] { server.answerText(path, std::string(5000, '1')); }, std::nullopt, "a flood"},
      {[&] { server.answerStatus(path, 404); }, std::nullopt, "404"},
      {[&] { server.answerStatus(path, 500); }, std::nullopt, "500"},
      {[&] { server.answerStatus(path, 302); }, std::nullopt, "a redirect"},
  };
  for (const Row& row : rows) {
    row.script();
    EXPECT_EQ(client().LatestVersion(path), row.version) << row.what;
  }
  // One logged request per row shows that each answer was fetched exactly once, with no retry and
  // no redirect followed.
  EXPECT_EQ(server.requestsFor(path).size(), std::size(rows));
}

TEST_F(FirmwareServerTest, AVersionRequestThatStallsEndsWithItsTimeOut) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  server.answerStall("/FW/lastVersion.php");
  const auto start = std::chrono::steady_clock::now();
  // Same as the fixture's client, but with the second duration lowered from 3000ms to 1000ms, so
  // the stalled answer must end the call within 5 seconds.
  const FirmwareServer impatient({server.baseUrl(), 2000ms, 1000ms, 10000ms, 1000ms});
  EXPECT_FALSE(impatient.LatestVersion("/FW/lastVersion.php"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(FirmwareServerTest, TheImageIsKeptWholeUnderItsName) {
  const std::string bytes = imageBytes(300000);
  server.serve(kImagePath, bytes);
  const std::filesystem::path target = downloads / "ndxV2.110.0.bin";
  ASSERT_TRUE(client().DownloadImage("ndxV2.110.0.bin", target));
  int status = -1;
  // cmp exits with status 0 only when the two files are byte-identical.
  runCommand("cmp '" + target.string() + "' '" + server.servedFile(kImagePath).string() + "'", &status);
  EXPECT_EQ(status, 0);
  // Only the final name remains, so a successful download leaves no temporary file behind.
  EXPECT_EQ(downloadFolderEntries(), std::vector<std::string>{"ndxV2.110.0.bin"});
}

TEST_F(FirmwareServerTest, TheProgressGrowsByHundredthsToTheWholeImage) {
  server.serve(kImagePath, imageBytes(300000));
  std::vector<int> told;
  ASSERT_TRUE(client().DownloadImage("ndxV2.110.0.bin", downloads / "ndxV2.110.0.bin",
                                     [&told](int hundredths) { told.push_back(hundredths); }));
  ASSERT_FALSE(told.empty());
  // adjacent_find with greater_equal finds the first pair that does not grow, so reaching end()
  // means the values strictly increase.
  EXPECT_EQ(std::adjacent_find(told.begin(), told.end(), std::greater_equal<>()), told.end()) << "always growing";
  EXPECT_GT(told.front(), 0);
  EXPECT_EQ(told.back(), 100);
}

TEST_F(FirmwareServerTest, TemporaryImagesThatAnEndedProgramLeftAreRemovedBeforeADownload) {
  server.serve(kImagePath, imageBytes(5000));
  // Abandoned temporaries are an image name followed by .part and exactly six characters.
  const std::vector<std::string> abandoned = {"ndxV2.110.0.bin.partAb12Cd", "FWNDXV3.1.7.bin.part000000"};
  const std::string beingWritten = "ndxV2.109.0.bin.partLocked";
  // These must survive: a bare .part, five characters after .part, a non-image base name, an extra
  // suffix, and a matching temporary that is held under a lock.
  const std::vector<std::string> kept = {beingWritten,         "ndxV2.109.0.bin",           "custom.bin",
                                         "ndxV2.110.0.bin.part", "ndxV2.110.0.bin.partAb12C", "notes.bin.partAb12Cd",
                                         "ndxV2.110.0.bin.partAb12Cd.txt"};
  for (const std::vector<std::string>* names : {&abandoned, &kept}) {
    for (const std::string& name : *names) writeFile(downloads / name, "left");
  }
  // The exclusive flock on this file stands for a live writer, and the cleanup must leave a locked
  // file in place.
  const int writer = ::open((downloads / beingWritten).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  ASSERT_TRUE(client().DownloadImage("ndxV2.110.0.bin", downloads / "ndxV2.110.0.bin"));
  ::close(writer);
  std::vector<std::string> expected = kept;
  expected.push_back("ndxV2.110.0.bin");
  std::vector<std::string> entries = downloadFolderEntries();
  std::sort(expected.begin(), expected.end());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, expected);
}

TEST_F(FirmwareServerTest, AFailedImageLeavesNoFileBehind) {
  server.serve(kImagePath, imageBytes(100000));
  const auto expectFailure = [&](const char* what) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client().DownloadImage("ndxV2.110.0.bin", downloads / "ndxV2.110.0.bin")) << what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << what;
    EXPECT_TRUE(downloadFolderEntries().empty()) << what;
  };
  // Each scripted failure of the double, and then an empty body, must fail within 5 seconds and
  // leave the download folder empty.
  for (const FirmwareServerDouble::Failure failure : FirmwareServerDouble::kFailures) {
    server.answerWith(kImagePath, failure);
    expectFailure(FirmwareServerDouble::describe(failure));
  }
  server.answerText(kImagePath, "");
  expectFailure("an empty image");
}

TEST_F(FirmwareServerTest, AnImageThatCannotBeWrittenIsNotDownloaded) {
  server.serve(kImagePath, imageBytes(5000));
  // The target's parent folder does not exist, so the download must fail before any request is
  // sent.
  EXPECT_FALSE(client().DownloadImage("ndxV2.110.0.bin", downloads / "missing" / "ndxV2.110.0.bin"));
  EXPECT_TRUE(server.requests().empty()) << "nothing is asked for a file that cannot be written";
}

TEST_F(FirmwareServerTest, TheProgramsServerIsTheOneItsSettingsName) {
  server.serve("/FW/lastVersion.php", "2.110.0");
  // Points the program's settings at the double, so a default-constructed FirmwareServer uses it.
  // The settings are cleared again right after the request.
  server.applyProgramSettings();
  EXPECT_EQ(FirmwareServer().LatestVersion("/FW/lastVersion.php"), "2.110.0");
  FirmwareServerDouble::clearProgramSettings();
  // The single logged request shows that the default client reached this double.
  EXPECT_EQ(server.requests().size(), 1u);
}
