/*
 * Checks that on each screen with a connection status line, no item on the plate overlaps the
 * state label. The serial used is long enough to crowd the state, and the Reset screen must show
 * it cut with an ellipsis. statusLineOf finds the plate by its type and exact rectangle. It then
 * splits the plate's children into the state label, found by its box, and everything else.
 */
#include "suite/controls/FittedLabel.h"
#include "suite/controls/QZShape.h"
#include "suite/links/machine/MachineState.h"
#include "suite/screens/pnlPrincipal.h"
#include "tests/screens/ScreenFixture.h"

namespace {

std::string utf8(const wxString& text) { return std::string(text.utf8_str()); }

// Both rectangles must match exactly; on a plate placed elsewhere, nothing is found and state
// stays null.
const wxRect kStatusBar(31, 15, 738, 40);
const wxRect kStateBox(269, 8, 200, 30);

// The connection status line of a screen: the plate at the top, its state label (the one
// laid out in the middle box) and everything else on it.
struct StatusLine {
  FittedLabel* state = nullptr;
  std::vector<wxWindow*> others;
};

StatusLine statusLineOf(wxWindow* screen) {
  StatusLine line;
  for (wxWindow* child : screen->GetChildren()) {
    if (!dynamic_cast<QZShape*>(child) || child->GetRect() != kStatusBar) continue;
    for (wxWindow* item : child->GetChildren()) {
      auto* label = dynamic_cast<FittedLabel*>(item);
      if (label && label->GetBox() == kStateBox) {
        line.state = label;
      } else {
        // A label is put with the others unless it sits exactly on the state box.
        line.others.push_back(item);
      }
    }
  }
  return line;
}

class StatusLineTest : public ScreenTest {};

}  // namespace

TEST_F(StatusLineTest, NothingOnAStatusLineCoversTheStateTextWhateverTheSerial) {
  fakes::DoubleMachine machine = scenario("mirta-torve");
  // The serial is 8 characters plus 40 'D's, 48 in all, too long for the line.
  machine.serial = "M0A1B2C3" + std::string(40, 'D');
  connectTo(machine);
  const ScreenId screens[] = {ScreenId::Principal, ScreenId::Maquines, ScreenId::Network, ScreenId::QZPlus,
                              ScreenId::Reset,     ScreenId::Diagnosis, ScreenId::App,    ScreenId::QR,
                              ScreenId::Logs,      ScreenId::LogsSeleccio};
  for (const ScreenId id : screens) {
    window->ShowPanel(id, ScreenId::Principal);
    const StatusLine line = statusLineOf(window->screen(id));
    ASSERT_NE(line.state, nullptr) << static_cast<int>(id);
    EXPECT_EQ(utf8(line.state->GetLabelText()), "CONECTADO [v.2.109.3]") << static_cast<int>(id);
    for (const wxWindow* item : line.others) {
      EXPECT_FALSE(item->GetRect().Intersects(line.state->GetRect()))
          << "screen " << static_cast<int>(id) << ": " << utf8(item->GetLabel()) << " at x " << item->GetRect().x
          << " to " << item->GetRect().GetRight() << ", the state from " << line.state->GetRect().x;
    }
  }
  const FittedLabel* serial = nullptr;
  for (wxWindow* item : statusLineOf(window->screen(ScreenId::Reset)).others) {
    // The last label among the others is taken as the serial.
    if (auto* label = dynamic_cast<FittedLabel*>(item)) serial = label;
  }
  ASSERT_NE(serial, nullptr);
  // The label keeps its start and is cut with an ellipsis at the end.
  EXPECT_TRUE(utf8(serial->GetLabelText()).starts_with("Nº SERIE M0A1B2C3D"));
  EXPECT_TRUE(utf8(serial->GetLabelText()).ends_with("...")) << "cut, with an ellipsis";
}
