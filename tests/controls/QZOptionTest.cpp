/*
 * Checks the selectable tile: the shade for each state, toggling on release, and the looks that
 * pair a picture with a colour. Each tile is 120 by 90 at (10,10) with id 3 and is read by drawing
 * it off screen. The fixture counts click events and records their id, client data and event
 * object.
 */
#include "suite/controls/QZOption.h"

#include "tests/controls/ControlsFixture.h"
#include "tests/controls/Rendering.h"

namespace {

const wxPoint kInside(40, 30);

class QZOptionTest : public ControlsFixture {
 protected:
  QZOption* makeTile() { return new QZOption(panel, wxPoint(10, 10), wxSize(120, 90), 3); }
  wxColour centreOf(QZOption* tile) { return pixelAt(rendered(*tile, &QZOption::Draw), 60, 45); }
};

}  // namespace

TEST_F(QZOptionTest, EachStateShowsItsDefaultShade) {
  QZOption* tile = makeTile();
  EXPECT_EQ(tile->GetPosition(), wxPoint(10, 10));
  EXPECT_EQ(tile->GetSize(), wxSize(120, 90));
  EXPECT_EQ(centreOf(tile), wxColour(28, 28, 28)) << "normal";
  tile->SetLocked(true);
  EXPECT_EQ(centreOf(tile), wxColour(18, 18, 18)) << "locked";
  // The selected shade wins over the locked one: after SetSelected the centre is 38,38,38 even
  // though the tile stays locked.
  tile->SetSelected(true);
  EXPECT_EQ(centreOf(tile), wxColour(38, 38, 38)) << "selected, locked or not";
}

// A release alone toggles the tile, with no press before it. The event names the tile both as its
// client data and as its object, and a second release toggles it back.
TEST_F(QZOptionTest, AReleaseTogglesAnUnlockedTileAndSendsItselfAlong) {
  QZOption* tile = makeTile();
  sendMouse(tile, wxEVT_LEFT_UP, kInside);
  EXPECT_TRUE(tile->IsSelected());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lastId, 3);
  EXPECT_EQ(lastClientData, tile);
  EXPECT_EQ(lastObject, tile);
  sendMouse(tile, wxEVT_LEFT_UP, kInside);
  EXPECT_FALSE(tile->IsSelected());
  EXPECT_EQ(clicks, 2);
}

TEST_F(QZOptionTest, ALockedTileIgnoresClicks) {
  QZOption* tile = makeTile();
  tile->SetLocked(true);
  sendMouse(tile, wxEVT_LEFT_UP, kInside);
  EXPECT_FALSE(tile->IsSelected());
  EXPECT_EQ(clicks, 0);
}

TEST_F(QZOptionTest, AReleaseOutsideTheTileChangesNothing) {
  QZOption* tile = makeTile();
  // (300,200) lies beyond the tile's 120 by 90 size.
  sendMouse(tile, wxEVT_LEFT_UP, wxPoint(300, 200));
  EXPECT_FALSE(tile->IsSelected());
  EXPECT_EQ(clicks, 0);
}

TEST_F(QZOptionTest, LooksCarryTheirPicturesAndANullPictureRemovesOne) {
  QZOption* tile = makeTile();
  const wxColour red(255, 0, 0);
  // A look with a picture sets hasBitmap and draws the picture at (50,40), covering (55,45).
  // Setting the look again with a null picture clears the flag, and the look's colour shows there
  // instead.
  tile->SetNormalLook(solidPicture(red), wxPoint(50, 40), wxColour(38, 38, 38));
  EXPECT_TRUE(tile->CurrentLook().hasBitmap);
  EXPECT_EQ(pixelAt(rendered(*tile, &QZOption::Draw), 55, 45), red);
  tile->SetNormalLook(wxNullBitmap, wxPoint(50, 40), wxColour(38, 38, 38));
  EXPECT_FALSE(tile->CurrentLook().hasBitmap);
  EXPECT_EQ(pixelAt(rendered(*tile, &QZOption::Draw), 55, 45), wxColour(38, 38, 38));
}

TEST_F(QZOptionTest, AnInnerFaceDrawsNoPicture) {
  QZOption* tile = makeTile();
  const wxColour face(131, 184, 26);
  tile->SetSelectedLook(solidPicture(wxColour(255, 0, 0)), wxPoint(50, 40), face);
  // With the inner face on, the selected look's colour fills the middle and its picture is not
  // drawn. The edge at (4,40) keeps the background.
  tile->SetInnerFace(true);
  tile->SetSelected(true);
  const wxImage image = rendered(*tile, &QZOption::Draw);
  EXPECT_EQ(pixelAt(image, 55, 45), face);
  EXPECT_EQ(pixelAt(image, 4, 40), wxColour(38, 38, 38)) << "the ring outside the inner face";
}
