/*
 * Checks the owner-drawn push button through a fixture that supplies a panel, synthetic mouse
 * events and counters of the click events it receives. Each button is 80 by 60 at (10,10) with id
 * 42. Its look is read by drawing it into an off-screen bitmap and sampling pixels, so results do
 * not depend on the window manager. Most tests feed events straight to the button, and one drives
 * the real pointer under GTK to see which window gets each press and release. The button's own
 * enabled flag is kept apart from the window's enabled state, which stays on.
 */
#include "suite/controls/QZButton.h"

#include <wx/uiaction.h>

#include "suite/controls/OwnerDrawn.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/controls/Rendering.h"

namespace {

// The panel's background. A button copies its parent's background, so a face drawn with no colour
// of its own shows this value.
const wxColour kBackground(38, 38, 38);
const wxColour kFace(131, 184, 26);
const wxColour kPressed(111, 160, 21);
// kInside lies within the 80 by 60 button. kOutside lies beyond both its width and its height in
// button coordinates.
const wxPoint kInside(30, 25);
const wxPoint kOutside(200, 200);

class QZButtonTest : public ControlsFixture {
 protected:
  // Creates the button and runs queued events before returning it, so each test starts after the
  // creation events have been handled.
  QZButton* makeButton(QZButton::Kind kind) {
    auto* button = new QZButton(panel, wxPoint(10, 10), wxSize(80, 60), kind, 42);
    runPendingEvents();
    return button;
  }
  // Samples the centre of the 80 by 60 button, where only the face is drawn and no edge.
  wxColour faceOf(QZButton* button) { return pixelAt(rendered(*button, &QZButton::Draw), 40, 30); }
};

}  // namespace

TEST_F(QZButtonTest, TakesItsParentsBackgroundAndDerivesItsDisabledLabelColour) {
  QZButton* button = makeButton(QZButton::Kind::Raised);
  EXPECT_EQ(button->GetBackgroundColour(), kBackground);
  // The disabled label colour is never set here. It is derived from the foreground by shifting its
  // red, green and blue by -7, -10 and -13.
  EXPECT_EQ(button->GetDisabledColour(), shiftedColour(button->GetForegroundColour(), -7, -10, -13));
}

// With no colours set, a raised face matches the background and shows the fixed darker shade only
// while pressed. The release inside sends exactly one click, carrying id 42.
TEST_F(QZButtonTest, ARaisedButtonWithoutColoursPressesIn29_42_52) {
  QZButton* button = makeButton(QZButton::Kind::Raised);
  EXPECT_EQ(faceOf(button), kBackground);
  sendMouse(button, wxEVT_LEFT_DOWN, kInside);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(faceOf(button), wxColour(29, 42, 52));
  sendMouse(button, wxEVT_LEFT_UP, kInside);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(faceOf(button), kBackground);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lastId, 42);
}

TEST_F(QZButtonTest, AnInsetButtonShowsItsFaceOrItsPressedFace) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  button->SetColours(kFace, kPressed);
  EXPECT_EQ(faceOf(button), kFace);
  sendMouse(button, wxEVT_LEFT_DOWN, kInside);
  EXPECT_EQ(faceOf(button), kPressed);
}

// Releasing outside still clears the pressed state, but it must not click.
TEST_F(QZButtonTest, AReleaseOutsideTheButtonSendsNoClick) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  sendMouse(button, wxEVT_LEFT_DOWN, kInside);
  sendMouse(button, wxEVT_LEFT_UP, kOutside);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->IsPressed());
}

// A leave event while pressed cancels the press, so no click is sent.
TEST_F(QZButtonTest, LeavingWhilePressedReleasesThePressedLook) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  sendMouse(button, wxEVT_LEFT_DOWN, kInside);
  sendMouse(button, wxEVT_LEAVE_WINDOW, kOutside);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 0);
}

// Real pointer events through the X server: GTK sends the release to the window that got
// the press, wherever the pointer is by then.
TEST_F(QZButtonTest, UnderGtkOnlyAPressAndAReleaseOnTheButtonClickIt) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  // The fixture's click counter accumulates, so the later phases still expect the single click
  // from the first phase.
  wxUIActionSimulator simulator;
  auto moveTo = [&](wxWindow* window, wxPoint at) {
    simulator.MouseMove(window->ClientToScreen(at));
    runPendingEvents();
  };

  moveTo(button, kInside);
  simulator.MouseClick();
  EXPECT_TRUE(waitFor([&] { return clicks == 1; })) << "a plain click";

  moveTo(button, kInside);
  simulator.MouseDown();
  runPendingEvents();
  // The pointer moves to the panel before the release. GTK still delivers the release to the
  // button, which must see that the release is outside it.
  moveTo(panel, kOutside);
  simulator.MouseUp();
  runPendingEvents(std::chrono::milliseconds(200));
  EXPECT_EQ(clicks, 1) << "pressed on the button, released outside it";
  EXPECT_FALSE(button->IsPressed());

  moveTo(panel, kOutside);
  // This press lands on the panel, so the release over the button goes to the panel and the button
  // never sees it.
  simulator.MouseDown();
  runPendingEvents();
  moveTo(button, kInside);
  simulator.MouseUp();
  runPendingEvents(std::chrono::milliseconds(200));
  EXPECT_EQ(clicks, 1) << "pressed outside, released on the button: GTK gives the release to the panel";
}

TEST_F(QZButtonTest, ADisabledButtonIgnoresTheMouseAndKeepsItsPressedFace) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  button->SetColours(kFace, kPressed);
  sendMouse(button, wxEVT_LEFT_DOWN, kInside);
  // Disabling mid-press freezes the button. The release and leave below are ignored, so the press
  // and its pressed face last until the button is enabled again, and then a release inside clicks
  // once.
  button->SetEnabled(false);
  EXPECT_FALSE(button->IsButtonEnabled());
  EXPECT_TRUE(button->IsEnabled()) << "the window stays enabled for the system";
  sendMouse(button, wxEVT_LEFT_UP, kInside);
  sendMouse(button, wxEVT_LEAVE_WINDOW, kOutside);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(faceOf(button), kPressed);

  button->SetEnabled(true);
  sendMouse(button, wxEVT_LEFT_UP, kInside);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
}

TEST_F(QZButtonTest, TheLabelColourFollowsTheEnabledState) {
  // The foreground reported is the colour in effect. While disabled it is the disabled colour. A
  // foreground set meanwhile is kept and shows only after re-enabling, and disabling twice changes
  // nothing.
  QZButton* button = makeButton(QZButton::Kind::Inset);
  const wxColour label(10, 20, 30), dimmed(90, 90, 90), later(200, 100, 0);
  button->SetForegroundColour(label);
  button->SetDisabledColour(dimmed);
  EXPECT_EQ(button->GetForegroundColour(), label);
  button->SetEnabled(false);
  EXPECT_EQ(button->GetForegroundColour(), dimmed);
  button->SetForegroundColour(later);
  EXPECT_EQ(button->GetForegroundColour(), dimmed) << "nothing visible changes while disabled";
  button->SetEnabled(false);
  EXPECT_EQ(button->GetForegroundColour(), dimmed);
  button->SetEnabled(true);
  EXPECT_EQ(button->GetForegroundColour(), later);
}

TEST_F(QZButtonTest, ADisabledRaisedButtonShowsItsDisabledPictureAlone) {
  // A raised button draws the disabled picture only while disabled and the normal picture only
  // while enabled. Both sit at (20,20), so pixel (25,25) falls inside either 10-pixel picture.
  QZButton* button = makeButton(QZButton::Kind::Raised);
  const wxColour red(255, 0, 0), blue(0, 0, 255);
  button->SetDisabledBitmap(solidPicture(red), wxPoint(20, 20));
  EXPECT_EQ(pixelAt(rendered(*button, &QZButton::Draw), 25, 25), kBackground) << "enabled: no picture";
  button->SetEnabled(false);
  EXPECT_EQ(pixelAt(rendered(*button, &QZButton::Draw), 25, 25), red);
  button->SetBitmap(solidPicture(blue), wxPoint(20, 20));
  EXPECT_EQ(pixelAt(rendered(*button, &QZButton::Draw), 25, 25), red);
  button->SetEnabled(true);
  EXPECT_EQ(pixelAt(rendered(*button, &QZButton::Draw), 25, 25), blue);
}

TEST_F(QZButtonTest, ADisabledInsetButtonWithoutPictureKeepsItsFace) {
  // An inset button does not draw its disabled picture, so the face colour stays at (25,25).
  QZButton* button = makeButton(QZButton::Kind::Inset);
  button->SetColours(kFace, kPressed);
  button->SetDisabledBitmap(solidPicture(wxColour(255, 0, 0)), wxPoint(20, 20));
  button->SetEnabled(false);
  EXPECT_EQ(pixelAt(rendered(*button, &QZButton::Draw), 25, 25), kFace);
}

TEST_F(QZButtonTest, ANullPictureIsToleratedByEveryDrawing) {
  // Passes if no drawing path fails on null pictures, in either state and through a real repaint.
  QZButton* button = makeButton(QZButton::Kind::Inset);
  button->SetBitmap(wxNullBitmap, wxPoint(5, 5));
  button->SetDisabledBitmap(wxNullBitmap, wxPoint(5, 5));
  rendered(*button, &QZButton::Draw);
  button->SetEnabled(false);
  rendered(*button, &QZButton::Draw);
  frame->Refresh();
  frame->Update();
}

TEST_F(QZButtonTest, ALabelIsDrawnInTheLabelColourInsideItsBox) {
  QZButton* button = makeButton(QZButton::Kind::Inset);
  button->SetColours(kFace, kPressed);
  button->SetForegroundColour(wxColour(0, 0, 0));
  button->SetFont(wxFontInfo(14).Bold());
  button->SetLabel("WW", wxRect(0, 0, 80, 60));
  EXPECT_EQ(button->GetLabelText(), "WW");
  const wxImage image = rendered(*button, &QZButton::Draw);
  // Counts pure black pixels in the middle of the button. The face is green, so black can only
  // come from the bold 14-point "WW" label.
  int dark = 0;
  for (int x = 20; x < 60; ++x) {
    for (int y = 15; y < 45; ++y) dark += pixelAt(image, x, y) == wxColour(0, 0, 0);
  }
  EXPECT_GT(dark, 20);
  // An empty label with a zero-height box must still draw without failing.
  button->SetLabel("", wxRect(0, 0, 80, 0));
  rendered(*button, &QZButton::Draw);
}
