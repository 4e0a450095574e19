/*
 * Checks the helpers that build themed controls: the theme's palette and font sizes, and how
 * newButton, newPlate, newLabel and newFieldBox apply colours, fonts and placement. A control
 * placed on a plate takes the plate's fill as its background, while one placed on the panel takes
 * the panel's background.
 */
#include "suite/controls/StyledControls.h"

#include <wx/textctrl.h>

#include "tests/controls/ControlsFixture.h"

namespace {

class StyledControlsTest : public ControlsFixture {
 protected:
  Theme theme;
};

}  // namespace

TEST_F(StyledControlsTest, TheThemeNamesThePalettesColoursInOrder) {
  // These are the values the control tests rely on, such as the 38,38,38 background and the
  // 131,184,26 green. The largest font is 5 points above the medium one.
  EXPECT_EQ(theme.colour(Colour::Face), wxColour(38, 38, 38));
  EXPECT_EQ(theme.colour(Colour::Green), wxColour(131, 184, 26));
  EXPECT_EQ(theme.colour(Colour::Grey), wxColour(159, 165, 169));
  EXPECT_EQ(theme.colour(Colour::FaceDark), wxColour(31, 31, 31));
  EXPECT_EQ(theme.colour(Colour::Red), wxColour(255, 0, 0));
  EXPECT_EQ(theme.colour(Colour::GreyDeep), wxColour(100, 100, 100));
  EXPECT_EQ(theme.colour(Colour::Pale), wxColour(230, 230, 230));
  EXPECT_LT(theme.font(FontSize::Small).GetPointSize(), theme.font(FontSize::Medium).GetPointSize());
  EXPECT_EQ(theme.font(FontSize::Largest).GetPointSize() - theme.font(FontSize::Medium).GetPointSize(), 5);
}

TEST_F(StyledControlsTest, AButtonTakesItsLookFontAndLabelBox) {
  // kGreenButton gives the face Green and the pressed face GreenDark. The label is drawn in the
  // Face colour and dims to GreyDeep when disabled.
  QZButton* button = newButton(panel, theme, QZButton::Kind::Inset, kGreenButton, wxRect(10, 20, 187, 50),
                               FontSize::Largest, "CONECTAR");
  EXPECT_EQ(button->GetRect(), wxRect(10, 20, 187, 50));
  EXPECT_EQ(button->GetFaceColour(), theme.colour(Colour::Green));
  EXPECT_EQ(button->GetPressedColour(), theme.colour(Colour::GreenDark));
  EXPECT_EQ(button->GetForegroundColour(), theme.colour(Colour::Face));
  EXPECT_EQ(button->GetDisabledColour(), theme.colour(Colour::GreyDeep));
  EXPECT_EQ(button->GetFont(), theme.font(FontSize::Largest));
  EXPECT_EQ(button->GetLabelText(), "CONECTAR");
  EXPECT_EQ(button->GetBackgroundColour(), panel->GetBackgroundColour());
}

TEST_F(StyledControlsTest, WhatSitsOnAPlateTakesThePlatesFillAsItsBackground) {
  // The plate sits on the panel, so its background is the panel's and its fill is its foreground,
  // Orange.
  QZShape* bar = newPlate(panel, theme, QZShape::Kind::Raised, wxRect(0, 0, 300, 40), Colour::Orange);
  EXPECT_EQ(bar->GetBackgroundColour(), panel->GetBackgroundColour());
  EXPECT_EQ(bar->GetForegroundColour(), theme.colour(Colour::Orange));
  // The button's parent is the plate, so it takes Orange as its background, and so does the label
  // below.
  QZButton* button =
      newButton(bar, theme, QZButton::Kind::Raised, kGreenButton, wxRect(200, 5, 100, 30), FontSize::Small);
  EXPECT_EQ(button->GetBackgroundColour(), theme.colour(Colour::Orange));
  FittedLabel* label = newLabel(bar, theme, "SIN CONEXIÓN", wxRect(50, 8, 100, 20), wxALIGN_CENTRE_HORIZONTAL,
                                Colour::Face, FontSize::Largest);
  EXPECT_EQ(label->GetBackgroundColour(), theme.colour(Colour::Orange));
  EXPECT_EQ(label->GetForegroundColour(), theme.colour(Colour::Face));
}

TEST_F(StyledControlsTest, AFieldBoxIsABorderlessFieldInsetInASunkenPlate) {
  // The helper returns the field itself. Its parent is a sunken plate at the given rectangle, and
  // the field sits at (16,18) inside it.
  wxTextCtrl* field = newFieldBox(panel, theme, wxRect(40, 50, 287, 60), wxPoint(16, 18), FontSize::Largest,
                                  wxTE_PASSWORD);
  auto* plate = dynamic_cast<QZShape*>(field->GetParent());
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->GetKind(), QZShape::Kind::Sunken);
  EXPECT_EQ(plate->GetRect(), wxRect(40, 50, 287, 60));
  EXPECT_EQ(field->GetPosition(), wxPoint(16, 18));
  // The field's width leaves the 16-pixel inset on both sides: 287 - 2*16 = 255.
  EXPECT_EQ(field->GetSize().x, 287 - 32);
  EXPECT_TRUE(field->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(field->GetForegroundColour(), theme.colour(Colour::Grey));
  EXPECT_EQ(field->GetFont(), theme.font(FontSize::Largest));
}
