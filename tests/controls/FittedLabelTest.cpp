/*
 * Checks how FittedLabel sizes its box for each overflow mode, and how LabelFits judges whether a
 * text fits. Each label is built through one helper that places it on the fixture's panel with
 * fixed colours and a 14-point font. The tests then read back the label's rectangle and its label
 * text.
 */
#include "suite/controls/FittedLabel.h"

#include <wx/dcscreen.h>

#include "suite/controls/DrawLabel.h"
#include "tests/controls/ControlsFixture.h"

namespace {

class FittedLabelTest : public ControlsFixture {
 protected:
  // Labels are children of the fixture's panel, so destroying the frame in TearDown also destroys
  // them; the tests never delete them.
  FittedLabel* label(const wxString& text, const wxRect& box, int alignment,
                     FittedLabel::Overflow overflow = FittedLabel::Overflow::Grow) {
    return new FittedLabel(panel, text, box, alignment, *wxBLACK, *wxWHITE, font, overflow);
  }
  int lineHeight() const {
    wxScreenDC dc;
    dc.SetFont(font);
    // "Ag" has both an ascender and a descender, so its height is a full line in the labels' own
    // font.
    return dc.GetTextExtent("Ag").y;
  }

  wxFont font = wxFont(wxFontInfo(14).FaceName("Liberation Sans"));
};

}  // namespace

TEST_F(FittedLabelTest, ATextThatFitsKeepsTheBox) {
  EXPECT_EQ(label("v.1", wxRect(20, 30, 200, 40), wxALIGN_RIGHT)->GetRect(), wxRect(20, 30, 200, 40));
}

TEST_F(FittedLabelTest, ALargerTextGrowsAboutTheEdgeOrCentreItKeeps) {
  const wxRect box(100, 50, 50, 10);
  // The same over-wide text is laid out with three alignments, to check which edge or centre each
  // one keeps fixed.
  const wxRect right = label("v.26.06.08", box, wxALIGN_RIGHT)->GetRect();
  const wxRect left = label("v.26.06.08", box, wxALIGN_LEFT)->GetRect();
  const wxRect centred = label("v.26.06.08", box, wxALIGN_CENTRE_HORIZONTAL)->GetRect();
  EXPECT_GT(right.width, box.width);
  EXPECT_GT(right.height, box.height);
  EXPECT_EQ(right.GetRight(), box.GetRight());
  EXPECT_EQ(left.GetLeft(), box.GetLeft());
  // Left plus right edge is twice the centre, so comparing the sums avoids halving, and a
  // tolerance of 1 allows half a pixel of rounding.
  EXPECT_LE(std::abs((centred.GetLeft() + centred.GetRight()) - (box.GetLeft() + box.GetRight())), 1);
  EXPECT_LE(std::abs((right.GetTop() + right.GetBottom()) - (box.GetTop() + box.GetBottom())), 1);
}

TEST_F(FittedLabelTest, AWrappingLabelGrowsInHeightOnly) {
  const wxRect box(20, 100, 200, 20);
  // With Wrap the width stays at 200 and only the height grows, by at least two lines, and line
  // feeds are inserted into the label.
  FittedLabel* text = label(wxString::FromUTF8("una frase bastante larga que no cabe en una sola línea del cuadro"),
                            box, wxALIGN_CENTRE_HORIZONTAL, FittedLabel::Overflow::Wrap);
  EXPECT_EQ(text->GetRect().width, box.width);
  EXPECT_GE(text->GetRect().height, 2 * lineHeight());
  EXPECT_NE(text->GetLabel().Find('\n'), wxNOT_FOUND);
}

TEST_F(FittedLabelTest, AnEllipsizedLabelKeepsItsBox) {
  const wxRect box(20, 100, 120, 20);
  // Three hundred characters cannot fit in 120 pixels, so Ellipsize shortens the text; the later
  // SetText shows that a short text is then shown whole.
  FittedLabel* text = label(wxString('N', 300), box, wxALIGN_LEFT, FittedLabel::Overflow::Ellipsize);
  EXPECT_EQ(text->GetRect().width, box.width);
  EXPECT_LT(text->GetLabelText().length(), 300u);
  text->SetText("N");
  EXPECT_EQ(text->GetLabelText(), "N");
}

TEST_F(FittedLabelTest, LabelFitsWhenEveryLineHasRoomInTheBox) {
  const int line = lineHeight();
  EXPECT_TRUE(LabelFits("DE RED", wxRect(0, 0, 165, line), font));
  const wxString words = wxString::FromUTF8("CONFIGURACIÓN DE BILLETERO");
  // One 120-pixel line is too narrow for these words, but four lines give room, so LabelFits
  // counts wrapped lines.
  EXPECT_FALSE(LabelFits(words, wxRect(0, 0, 120, line), font));
  EXPECT_TRUE(LabelFits(words, wxRect(0, 0, 120, 4 * line), font));
  EXPECT_TRUE(LabelFits("A\rB", wxRect(0, 0, 165, line), font)) << "a carriage return does not double the pitch";
}
