/*
 * Tests RegistryValueWatch, whose changed() says whether one value of a RegistryStore has changed
 * since the last call. Each case prepares its own key, builds a watch on its "Activo" value, lets
 * the statuses age, then makes one change. It then compares changed() with the expected answer.
 */
#include "platform/RegistryValueWatch.h"

#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class RegistryValueWatchTest : public testing::Test {
 public:
  // Rewrites the file's bytes in place, making its folders first. The same file takes new contents
  // rather than being replaced, as store.write does in the "replaced atomically" case.
  void writeInPlace(const fs::path& file, const char* text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  TestFolders folders;
  fs::path root = folders.root() / "registry";
  RegistryStore store{root};
};

// before runs ahead of the watch and change runs after the pause; changes is what changed() must
// then answer.
struct WatchCase {
  const char* name;
  const char* key;  // each case watches "Activo" of a key of its own
  std::function<void(RegistryValueWatchTest&, const fs::path& keyFolder)> before;
  std::function<void(RegistryValueWatchTest&, const fs::path& keyFolder)> change;
  bool changes;
};

}  // namespace

// The watch looks at statuses, so every case is prepared first, left alone long enough for the
// statuses to be trusted, then changed.
TEST_F(RegistryValueWatchTest, EveryWayAValueCanChangeIsSeenAndNothingElse) {
  const auto none = [](RegistryValueWatchTest&, const fs::path&) {};
  const std::vector<WatchCase> cases = {
      {"left alone", "Alone", [](auto& test, auto& key) { test.writeInPlace(key / "Activo", "0"); }, none, false},
      {"written in place, same size", "InPlace", [](auto& test, auto& key) { test.writeInPlace(key / "Activo", "0"); },
       [](auto& test, auto& key) { test.writeInPlace(key / "Activo", "1"); }, true},
      {"replaced atomically", "Replaced", [](auto& test, auto&) { test.store.write("Replaced", "Activo", "0"); },
       [](auto& test, auto&) { test.store.write("Replaced", "Activo", "1"); }, true},
      {"removed", "Removed", [](auto& test, auto&) { test.store.write("Removed", "Activo", "1"); },
       [](auto& test, auto&) { test.store.remove("Removed", "Activo"); }, true},
      {"created in its key", "Created", [](auto&, auto& key) { fs::create_directories(key); },
       [](auto& test, auto&) { test.store.write("Created", "Activo", "1"); }, true},
      {"created with its key", "WithKey", none, [](auto& test, auto&) { test.store.write("WithKey", "Activo", "1"); },
       true},
      {"created in another letter case", "Cased", [](auto&, auto& key) { fs::create_directories(key); },
       [](auto& test, auto& key) { test.writeInPlace(key / "ACTIVO", "1"); }, true},
      {"a sibling written", "Sibling", [](auto& test, auto& key) { test.writeInPlace(key / "Activo", "0"); },
       [](auto& test, auto& key) { test.writeInPlace(key / "Path", "/opt/connector"); }, false},
  };
  fs::create_directories(root);
  std::vector<RegistryValueWatch> watches;
  for (const WatchCase& row : cases) {
    row.before(*this, root / row.key);
    // The watch is built after before has run, so its first look sees the prepared state, or no
    // file at all.
    watches.emplace_back(store, row.key, "Activo");
    // Every first call answers true, even for a value that does not exist yet.
    EXPECT_TRUE(watches.back().changed()) << row.name << ": the first look";
  }
  EXPECT_TRUE(watches[1].changed()) << "a status written within the last second is not trusted";
  // Waiting 2.1 seconds ages every prepared status past the one-second window, with a margin.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  for (std::size_t index = 0; index < cases.size(); ++index) {
    watches[index].changed();  // a look at a status younger than a second always reads again
    EXPECT_FALSE(watches[index].changed()) << cases[index].name << ": before the change";
  }
  for (std::size_t index = 0; index < cases.size(); ++index) {
    // Each change is checked at once, so a change less than a second old must still be seen.
    cases[index].change(*this, root / cases[index].key);
    EXPECT_EQ(watches[index].changed(), cases[index].changes) << cases[index].name;
  }
}
