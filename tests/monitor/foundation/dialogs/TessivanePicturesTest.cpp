/*
 * Checks that the generated pictures and the dialog sources agree. Every generated name must load
 * as a bitmap with alpha at its generated size, and every file in the pictures folder must be one
 * of them. Every name the dialog sources pass to tessivanePicture must have been generated.
 */
#include "monitor/foundation/dialogs/TessivanePictures.h"

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "tests/support/GeneratedPictures.h"
#include "tests/support/TestFolders.h"

namespace {

// The source folder of the dialogs, found from the build's source-root definition.
const std::filesystem::path kDialogs = std::filesystem::path(MORVANTILE_SOURCE_DIR) / "monitor/foundation/dialogs";

}  // namespace

TEST(TessivanePictures, EveryGeneratedPictureIsEmbeddedAndNoFileIsLeftOver) {
  const auto pictures = generatedPictures("tessivane");
  ASSERT_GE(pictures.size(), 8u);
  for (const auto& [name, size] : pictures) {
    const wxBitmap picture = monitor::tessivanePicture(name);
    ASSERT_TRUE(picture.IsOk()) << name;
    EXPECT_EQ(picture.GetSize(), wxSize(size.first, size.second)) << name;
    EXPECT_TRUE(picture.ConvertToImage().HasAlpha()) << name;
  }
  for (const auto& entry : std::filesystem::directory_iterator(kDialogs / "pictures")) {
    // A file in the pictures folder with no generated entry fails the test by its name.
    EXPECT_TRUE(pictures.count(entry.path().stem().string())) << entry.path().filename() << " is not generated";
  }
  EXPECT_EQ(pictures.at("TQACCESO"), std::make_pair(50, 50)) << "the access button's face";
  EXPECT_EQ(pictures.at("ICOQZCON_16"), std::make_pair(16, 16));
  EXPECT_FALSE(monitor::tessivanePicture("NO_SUCH_PICTURE").IsOk());
}

TEST(TessivanePictures, EveryNameTheDialogsUseIsDrawn) {
  const auto pictures = generatedPictures("tessivane");
  // Finds each literal name passed to tessivanePicture in the .cpp sources. A name built at run
  // time would not match.
  const std::regex use(R"re(tessivanePicture\("([A-Za-z0-9_]+)"\))re");
  int uses = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kDialogs)) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string source = readFile(entry.path());
    for (std::sregex_iterator match(source.begin(), source.end(), use), end; match != end; ++match, ++uses) {
      EXPECT_TRUE(pictures.count((*match)[1])) << (*match)[1] << " is used but not drawn";
    }
  }
  // More than five matches shows the pattern still finds real uses, and has not silently gone
  // stale.
  EXPECT_GT(uses, 5);
}
