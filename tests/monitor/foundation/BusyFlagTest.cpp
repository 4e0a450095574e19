#include "monitor/foundation/BusyFlag.h"

#include <sys/stat.h>

#include "monitor/foundation/Registry.h"
#include "tests/monitor/foundation/FoundationFixture.h"

namespace {

class BusyFlagTest : public FoundationTest {
 protected:
  std::filesystem::path flagFile() const {
    return folders.morvantileFolder() / "registry" / "Software" / "Morvantile" / "Tessivane" / "Activo";
  }
  // The value file's inode: a write replaces the file, so an unchanged inode means no write.
  ino_t flagInode() const {
    struct stat info {};
    stat(flagFile().c_str(), &info);
    return info.st_ino;
  }
};

}  // namespace

TEST_F(BusyFlagTest, OnSetsTheFlagAndOffClearsItOnlyWhenSet) {
  modQZ::MarcarActivo(true);
  EXPECT_EQ(readFile(flagFile()), "1");
  modQZ::MarcarActivo(false);
  EXPECT_EQ(readFile(flagFile()), "0");
  const ino_t cleared = flagInode();
  modQZ::MarcarActivo(false);
  EXPECT_EQ(flagInode(), cleared) << "clearing a clear flag writes nothing";

  modRegistry::GuardarClave("Morvantile\\Tessivane", "Activo", "2");
  const ino_t other = flagInode();
  modQZ::MarcarActivo(false);
  EXPECT_EQ(flagInode(), other);
  EXPECT_EQ(readFile(flagFile()), "2");

  modRegistry::GuardarClave("Morvantile\\Tessivane", "Activo", "yes");
  modQZ::MarcarActivo(false);
  EXPECT_EQ(readFile(flagFile()), "0") << "a damaged flag is cleared";
}

// A recording raises the flag the charge around it raised already: the flag keeps its file. One
// another program cleared meanwhile is raised again, for it must read 1 while a recording is
// written.
TEST_F(BusyFlagTest, OnWritesOnlyWhatTheFlagDoesNotHold) {
  modQZ::MarcarActivo(true);
  const ino_t raised = flagInode();
  modQZ::MarcarActivo(true);
  EXPECT_EQ(flagInode(), raised) << "a raised flag is not written again";

  modRegistry::GuardarClave("Morvantile\\Tessivane", "Activo", "0");
  modQZ::MarcarActivo(true);
  EXPECT_EQ(readFile(flagFile()), "1") << "a flag cleared by another program is raised again";
}
