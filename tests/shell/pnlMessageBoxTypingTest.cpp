// Typed input through the X server: GTK moves the caret after a text-changed handler has
// run, so these check what a person typing sees.
#include <wx/uiaction.h>

#include "tests/shell/MessageBoxFixture.h"

namespace {

// Each test keeps its shown pnlMessageBox in `dialog` and destroys it in TearDown, so even a
// failed assertion leaves no window behind for the next test.
class TypingTest : public MessageBoxFixture {
 protected:
  // A dialog shown without a modal loop, with its field focused.
  wxTextCtrl* showField(MessageBoxMode mode) {
    dialog = make(mode, MessageBoxButtons::OkOnly, "");
    dialog->Show();
    // The dialog has to be on screen before its field can take focus; raising it and waiting for
    // focus make the simulated keys reach the field and not another window.
    waitFor([this] { return dialog->IsShownOnScreen(); });
    dialog->Raise();
    dialog->Field()->SetFocus();
    waitFor([this] { return wxWindow::FindFocus() == dialog->Field(); });
    return dialog->Field();
  }
  void type(const char* text) {
    wxUIActionSimulator().Text(text);
    // The simulator only queues key events at the X server; running events for 100 ms lets GTK
    // deliver them and move the caret after the text-changed handler.
    runPendingEvents(std::chrono::milliseconds(100));
  }
  void TearDown() override {
    if (dialog) dialog->Destroy();
    MessageBoxFixture::TearDown();
  }

  pnlMessageBox* dialog = nullptr;
};

}  // namespace

TEST_F(TypingTest, TheSerialFieldDropsWhatIsNotALetterOrDigitAndKeepsTheCaret) {
  wxTextCtrl* field = showField(MessageBoxMode::SerialField);
  ASSERT_EQ(wxWindow::FindFocus(), field);
  type("ab-c d");
  EXPECT_EQ(field->GetValue(), "abcd");
  // Four characters are kept out of the six typed, so the caret sits after the last kept one, at
  // 4.
  EXPECT_EQ(field->GetInsertionPoint(), 4);

  field->SetInsertionPoint(2);
  type("x.y");
  EXPECT_EQ(field->GetValue(), "abxycd") << "typed characters keep their order in the middle";
  EXPECT_EQ(field->GetInsertionPoint(), 4);

  field->SetInsertionPointEnd();
  type("123");
  EXPECT_EQ(field->GetValue(), "abxycd12") << "a ninth character cannot be entered";
}

TEST_F(TypingTest, ThePinFieldTakesFourLettersOrDigits) {
  wxTextCtrl* field = showField(MessageBoxMode::PinField);
  type("1.2");
  EXPECT_EQ(field->GetValue(), "12");
  type("34");
  EXPECT_EQ(field->GetValue(), "1234");
  type("5");
  EXPECT_EQ(field->GetValue(), "1234");
}

TEST_F(TypingTest, TheEmailFieldKeepsEveryCharacter) {
  wxTextCtrl* field = showField(MessageBoxMode::EmailField);
  type("tech.one@shop-x.example a");
  EXPECT_EQ(field->GetValue(), "tech.one@shop-x.example a");
}
