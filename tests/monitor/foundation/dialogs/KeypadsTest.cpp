#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"

using monitor::TessivaneDialog;

namespace {

class KeypadsTest : public DialogWindowTest {
 protected:
  // Focuses the amount box (which selects the whole amount) and types through the X server.
  static void typeAmount(frmCash& cash, const char* text) {
    cash.amountBox()->SetFocus();
    waitFor([&cash] { return wxWindow::FindFocus() == cash.amountBox(); });
    runPendingEvents();
    typeText(*cash.amountBox(), text);
  }
};

}  // namespace

TEST_F(KeypadsTest, TheAmountKeypadTypesTheSpanishDecimalSeparator) {
  TestLocale spanish("es_ES.UTF-8");
  frmCash cash(nullptr);
  cash.prepare("Cobro manual", "Importe a cobrar", 1250, false);
  wxString separatorKey, started, typed, keyed;
  bool withoutAmountShown = true;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog&) {
    separatorKey = cash.teci(10)->Caption();
    withoutAmountShown = cash.teci(14)->IsShown();
    started = cash.amountBox()->GetValue();
    typeAmount(cash, "12.5");
    typed = cash.amountBox()->GetValue();
    for (int key : {13, 13, 10, 8}) simulateClick(cash.teci(key));
    keyed = cash.amountBox()->GetValue();
    simulateClick(cash.teci(11));
  })});
  cash.ShowModal();
  EXPECT_EQ(separatorKey, ",");
  EXPECT_FALSE(withoutAmountShown);
  EXPECT_EQ(started, wxString::FromUTF8("12,50 €"));
  EXPECT_EQ(typed, "12,5") << "the first key replaced the whole amount; a point arrives as a comma";
  EXPECT_EQ(keyed, "12,8") << "the keys type into the focused box: backspace twice quickly, the separator, 8";
  EXPECT_FALSE(cash.cobroSinImporte);
  EXPECT_EQ(cash.amount(), 1280);
}

TEST_F(KeypadsTest, ALocaleWithoutGroupingChangesNoTypedCharacter) {
  TestLocale ungrouped("xx_XX.UTF-8");
  frmCash cash(nullptr);
  cash.prepare("Pago", "Importe a pagar", 0, true);
  wxString typed;
  bool stayedOpen = false;
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog&) {
    typeAmount(cash, "7.5");
    typed = cash.amountBox()->GetValue();
    cash.teci(11)->Press();
    stayedOpen = cash.IsModal() && wxWindow::FindFocus() == cash.amountBox();
    simulateClick(cash.teci(14));
  })});
  cash.ShowModal();
  EXPECT_EQ(typed, "7.5");
  EXPECT_TRUE(stayedOpen) << "7.5 is no amount here: Entrar keeps the window and the focus in the box";
  EXPECT_TRUE(cash.cobroSinImporte);
}

// The prompts take the keyboard as they open: keys typed through the X server, with no click into
// the field first, reach it; Enter accepts and Escape cancels.
TEST_F(KeypadsTest, TheAmountKeypadTakesTypedKeysEnterAndEscapeWithNoClick) {
  TestLocale spanish("es_ES.UTF-8");
  ScriptedDialogs dialogs({typing("7,5", WXK_RETURN), typing("9", WXK_ESCAPE)});
  const ImportePedido entered = PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
  EXPECT_FALSE(entered.cancelado);
  EXPECT_EQ(entered.importe, 750);
  const ImportePedido escaped = PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
  EXPECT_TRUE(escaped.cancelado);
  EXPECT_EQ(escaped.importe, 0);
}

TEST_F(KeypadsTest, TheTextEntryTakesTypedKeysEnterAndEscapeWithNoClick) {
  struct Case {
    int key;
    int result;
    std::string text;
  };
  for (const Case& test : {Case{WXK_RETURN, 1, "VENTA"}, Case{WXK_ESCAPE, 2, ""}}) {
    frmTexto entry(nullptr);
    entry.prepare("Pago", "Introduzca el concepto del pago", "");
    ScriptedDialogs dialogs({typing("VENTA", test.key)});
    entry.ShowModal();
    EXPECT_EQ(entry.result, test.result) << test.key;
    EXPECT_EQ(entry.result == 1 ? entry.text() : "", test.text) << test.key;
  }
}

TEST_F(KeypadsTest, TheTextEntrysCloseButtonGivesTwo) {
  frmTexto entry(nullptr);
  entry.prepare("Cobro manual", "Concepto", "VENTA");
  ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog&) {
                             entry.textBox()->SetFocus();
                             entry.textBox()->SetInsertionPointEnd();
                             typeText(*entry.textBox(), " 12");
                             pressKey(*entry.textBox(), WXK_RETURN);
                           }),
                           DialogAnswer::Press("btnW", 1)});
  entry.ShowModal();
  EXPECT_EQ(entry.result, 1);
  EXPECT_EQ(entry.text(), "VENTA 12");
  entry.ShowModal();
  EXPECT_EQ(entry.result, 2);
}
