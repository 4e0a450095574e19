/*
 * Checks the shape control in its plate kinds and its picture kind: how a click is recognised,
 * what each kind fills, how a picture resizes it, and how its label colour stays apart from the
 * foreground. Each shape is 100 by 60 at (10,10) with id 7 and a black foreground, and is drawn
 * off screen for pixel checks.
 */
#include "suite/controls/QZShape.h"

#include "tests/controls/ControlsFixture.h"
#include "tests/controls/Rendering.h"

namespace {

const wxPoint kInside(20, 20);
const wxColour kFill(0, 0, 0);

class QZShapeTest : public ControlsFixture {
 protected:
  QZShape* makeShape(QZShape::Kind kind) {
    auto* shape = new QZShape(panel, wxPoint(10, 10), wxSize(100, 60), kind, 7);
    shape->SetForegroundColour(kFill);
    return shape;
  }
};

}  // namespace

TEST_F(QZShapeTest, AClickNeedsAPressAndAReleaseOnTheShape) {
  // Three failed gestures come in order: a release without a press, a press then a leave then a
  // release, and a press then a release outside. Only the final press and release inside count as
  // a click.
  QZShape* shape = makeShape(QZShape::Kind::Raised);
  sendMouse(shape, wxEVT_LEFT_UP, kInside);
  EXPECT_EQ(clicks, 0) << "a release alone";
  sendMouse(shape, wxEVT_LEFT_DOWN, kInside);
  sendMouse(shape, wxEVT_LEAVE_WINDOW, wxPoint(300, 200));
  sendMouse(shape, wxEVT_LEFT_UP, kInside);
  EXPECT_EQ(clicks, 0) << "left between press and release";
  sendMouse(shape, wxEVT_LEFT_DOWN, kInside);
  sendMouse(shape, wxEVT_LEFT_UP, wxPoint(300, 200));
  EXPECT_EQ(clicks, 0) << "released outside";
  sendMouse(shape, wxEVT_LEFT_DOWN, kInside);
  sendMouse(shape, wxEVT_LEFT_UP, kInside);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lastId, 7);
}

TEST_F(QZShapeTest, PlatesAreFilledWithTheForegroundColour) {
  for (QZShape::Kind kind : {QZShape::Kind::Raised, QZShape::Kind::Sunken}) {
    QZShape* shape = makeShape(kind);
    EXPECT_EQ(pixelAt(rendered(*shape, &QZShape::Draw), 50, 30), kFill) << "kind " << static_cast<int>(kind);
  }
}

TEST_F(QZShapeTest, SettingAPictureResizesTheShapeWhateverItsKind) {
  // Setting a picture resizes any kind to the picture's 24 by 24. A plate still fills with its
  // foreground and does not draw the picture. A null picture shrinks a picture shape to zero.
  QZShape* plate = makeShape(QZShape::Kind::Raised);
  plate->SetBitmap(solidPicture(wxColour(255, 0, 0), 24), wxPoint(0, 0));
  EXPECT_EQ(plate->GetSize(), wxSize(24, 24));
  EXPECT_EQ(pixelAt(rendered(*plate, &QZShape::Draw), 12, 12), kFill) << "a plate does not draw it";

  QZShape* picture = makeShape(QZShape::Kind::Picture);
  picture->SetBitmap(solidPicture(wxColour(255, 0, 0), 24), wxPoint(0, 0));
  EXPECT_EQ(pixelAt(rendered(*picture, &QZShape::Draw), 12, 12), wxColour(255, 0, 0));
  picture->SetBitmap(wxNullBitmap, wxPoint(0, 0));
  EXPECT_EQ(picture->GetSize(), wxSize(0, 0));
}

TEST_F(QZShapeTest, AnUnknownKindShowsOnlyItsBackgroundAndLabel) {
  // The kind is forced to 3 by a cast. The shape then draws no plate, so its centre shows the
  // panel background.
  QZShape* shape = makeShape(static_cast<QZShape::Kind>(3));
  EXPECT_EQ(pixelAt(rendered(*shape, &QZShape::Draw), 50, 30), wxColour(38, 38, 38));
}

TEST_F(QZShapeTest, ALabelKeepsItsOwnColour) {
  // The label colour is given with the label and is not changed by a later foreground colour. The
  // plate is red, so any white pixels in the middle come from the "MM" label.
  QZShape* shape = makeShape(QZShape::Kind::Raised);
  const wxColour labelColour(255, 255, 255);
  shape->SetFont(wxFontInfo(16).Bold());
  shape->SetLabel("MM", wxPoint(0, 0), wxSize(100, 60), labelColour);
  shape->SetForegroundColour(wxColour(200, 0, 0));
  EXPECT_EQ(shape->GetLabelColour(), labelColour);
  const wxImage image = rendered(*shape, &QZShape::Draw);
  int white = 0;
  for (int x = 20; x < 80; ++x) {
    for (int y = 10; y < 50; ++y) white += pixelAt(image, x, y) == labelColour;
  }
  EXPECT_GT(white, 20);
}
