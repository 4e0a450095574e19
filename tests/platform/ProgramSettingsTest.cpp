/*
 * Checks where platform::builtInValue finds a setting. It tries an environment variable named by
 * the prefix and the key in capitals first. Next it tries the key, in any letter case, under the
 * ini file's [Settings] section, and last the given default.
 */
#include "platform/ProgramSettings.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/TestFolders.h"

TEST(ProgramSettingsTest, TheEnvironmentComesBeforeTheFileWhichComesBeforeTheDefault) {
  TestFolders folders;
  const std::filesystem::path file = folders.root() / "Program.ini";
  writeFile(file, "[other]\r\nmachine_client=wrong\r\n[Settings]\r\nMachine_Client=from file\r\n");
  EXPECT_EQ(platform::builtInValue("TESTPROGRAM_", file, "machine_client", "default"), "from file");
  EXPECT_EQ(platform::builtInValue("TESTPROGRAM_", file, "order_server_bind_address", "127.0.0.1"), "127.0.0.1");
  setenv("TESTPROGRAM_MACHINE_CLIENT", "from environment", 1);
  EXPECT_EQ(platform::builtInValue("TESTPROGRAM_", file, "machine_client", "default"), "from environment");
  // Under another prefix the variable is not seen.
  EXPECT_EQ(platform::builtInValue("OTHERPROGRAM_", file, "machine_client", "default"), "from file");
  unsetenv("TESTPROGRAM_MACHINE_CLIENT");
}
