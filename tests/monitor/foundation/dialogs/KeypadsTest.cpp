#include <algorithm>
#include <string>
#include <vector>

#include <wx/stattext.h>

#include "monitor/foundation/Amounts.h"
#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/UserLocale.h"
#include "monitor/foundation/dialogs/ZezurEvIveza.h"
#include "monitor/foundation/dialogs/frmCash.h"
#include "monitor/foundation/dialogs/frmTexto.h"
#include "tests/monitor/foundation/TestLocale.h"
#include "tests/monitor/foundation/dialogs/DialogWindowFixture.h"
#include "tests/support/GuiTestHelpers.h"
#include "tests/support/ShownTexts.h"

using monitor::TessivaneDialog;

namespace {

class KeypadsTest : public DialogWindowTest {
 protected:
  // Focuses the amount box and types through the X server: the first key replaces the amount.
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
                             pointAt(*entry.textBox());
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

namespace {

// The locales the keypad is used in: the plain one ("0.00") and Spain's ("0,00 €", where a
// point groups thousands and is typed as the decimal comma).
constexpr const char* kLocales[] = {"C", "es_ES.UTF-8"};

// The amount as the user writes it: "12.50" is "12,50" in Spain.
std::string localDecimals(std::string amount) {
  std::replace(amount.begin(), amount.end(), '.', monitor::monetaryConventions().decimalSeparator.front());
  return amount;
}

// The texts of the window's labels that show.
std::vector<std::string> shownTexts(wxWindow& window) {
  std::vector<std::string> texts;
  for (wxWindow* child : window.GetChildren()) {
    if (!child->IsShown()) continue;
    if (auto* label = dynamic_cast<wxStaticText*>(child)) texts.push_back(label->GetLabelText().ToStdString(wxConvUTF8));
    for (const std::string& text : shownTexts(*child)) texts.push_back(text);
  }
  return texts;
}

}  // namespace

// A click or a tap into the field, which already holds the keyboard as the keypad opens, puts the
// caret before the starting "0.00": "5" once made "50.00", and "12.50" made "12.500.00", which
// "Entrar" kept with no word why. The first key replaces the starting amount however the caret got
// there, on the keyboard and on the keypad's own keys alike.
TEST_F(KeypadsTest, TheFirstKeyAfterAClickIntoTheFieldReplacesTheStartingAmount) {
  struct Case {
    const char* keyed;
    std::int32_t entered;
  };
  for (const char* locale : kLocales) {
    const TestLocale user(locale);
    for (const Hands hands : {Hands::Keyboard, Hands::Pointer}) {
      for (const Case& test : {Case{"5", 500}, Case{"12.50", 1250}}) {
        SCOPED_TRACE(std::string(locale) + (hands == Hands::Keyboard ? ", keyboard, " : ", pointer, ") + test.keyed);
        Keyed keyed;
        ScriptedDialogs dialogs({keyingAfterAClick(test.keyed, hands, &keyed)});
        const ImportePedido entered = PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
        EXPECT_EQ(keyed.caretAfterTheClick, 0) << "the click put the caret before the starting amount";
        EXPECT_EQ(keyed.shown, localDecimals(test.keyed));
        EXPECT_FALSE(entered.cancelado);
        EXPECT_EQ(entered.importe, test.entered);
      }
    }
  }
}

// "Entrar" on a text that is no amount tells so in the keypad and keeps the field; the next key
// takes the notice away, and the mended amount is entered.
TEST_F(KeypadsTest, AnAmountThatIsNoNumberIsToldAndTheFieldKeepsTheKeyboard) {
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    const TestLocale user(locale);
    std::vector<std::string> toldBefore, told, toldAfterAKey;
    std::string refused, mended;
    bool stayedInTheField = false;
    ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& keypad) {
      auto& cash = dynamic_cast<frmCash&>(keypad);
      toldBefore = shownTexts(cash);
      clickBeforeTheText(*cash.amountBox());
      for (int key : {4, 10, 5, 10, 6}) simulateClick(cash.teci(key));  // 1.2.3
      refused = cash.amountBox()->GetValue().ToStdString(wxConvUTF8);
      simulateClick(cash.teci(11));
      stayedInTheField = cash.IsModal() && wxWindow::FindFocus() == cash.amountBox();
      told = shownTexts(cash);
      for (int key : {13, 13}) simulateClick(cash.teci(key));  // 1.2
      toldAfterAKey = shownTexts(cash);
      mended = cash.amountBox()->GetValue().ToStdString(wxConvUTF8);
      simulateClick(cash.teci(11));
    })});
    const ImportePedido entered = PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
    EXPECT_EQ(refused, localDecimals("1.2.3"));
    EXPECT_EQ(mended, localDecimals("1.2"));
    EXPECT_TRUE(stayedInTheField);
    const std::string notice = "Importe no válido";
    EXPECT_EQ(std::count(toldBefore.begin(), toldBefore.end(), notice), 0);
    EXPECT_EQ(std::count(told.begin(), told.end(), notice), 1) << ::testing::PrintToString(told);
    EXPECT_EQ(std::count(toldAfterAKey.begin(), toldAfterAKey.end(), notice), 0);
    EXPECT_FALSE(entered.cancelado);
    EXPECT_EQ(entered.importe, 120);
  }
}

// The keyboard's Backspace and Delete keys follow the same rule: the first empties the field
// wherever the click left the caret, later ones delete beside the caret.
TEST_F(KeypadsTest, TheKeyboardsDeletingKeysFollowTheFirstKeyRule) {
  struct Case {
    const char* what;
    int key;
    std::string mended;  // "45", the caret moved back one, the key again
    std::int32_t entered;
  };
  for (const Case& test : {Case{"Backspace", WXK_BACK, "5", 500}, Case{"Delete", WXK_DELETE, "4", 400}}) {
    SCOPED_TRACE(test.what);
    std::string emptied, mended;
    ScriptedDialogs dialogs({DialogAnswer::Doing([&](TessivaneDialog& keypad) {
      wxTextCtrl& field = *dynamic_cast<frmCash&>(keypad).amountBox();
      clickBeforeTheText(field);
      pressKey(field, test.key);
      emptied = field.GetValue().ToStdString(wxConvUTF8);
      typeText(field, "45");
      pressKey(field, WXK_LEFT);
      pressKey(field, test.key);
      mended = field.GetValue().ToStdString(wxConvUTF8);
      pressKey(field, WXK_RETURN);
    })});
    const ImportePedido entered = PedirImporte(nullptr, "Pago", "Importe a pagar", 0, false);
    EXPECT_EQ(emptied, "");
    EXPECT_EQ(mended, test.mended);
    EXPECT_EQ(entered.importe, test.entered);
  }
}

namespace {

// Looks at the dialog as it shows (the texts that do not read whole, and whether it lies within
// its screen's work area), then closes it.
DialogAnswer lookingAt(std::vector<std::string>& cut, bool& withinTheScreen) {
  return DialogAnswer::Doing([&cut, &withinTheScreen](TessivaneDialog& dialog) {
    runPendingEvents();
    cut = textsNotReadWhole(dialog);
    withinTheScreen = monitor::workAreaOf(dialog).Contains(dialog.GetScreenRect());
    dialog.cancelButton()->Press();
  });
}

}  // namespace

// The keypads of a person's word and of a count once cut their prompts ("Importe que pagó el
// cliente (0 si no pagó na"): the prompt had one line as wide as the window. Every prompt of the
// money road reads whole, on as many lines as it takes, with the field and the keypad below it;
// the text entry's prompt and the message box's text too. A person's word shows what the
// machine's figures show under its prompt, a figure as long as any.
TEST_F(KeypadsTest, EveryPromptReadsWholeWithTheKeypadBelowIt) {
  struct Asked {
    const char* title;
    const char* prompt;
    bool word = true;  // the keypad of a person's word
  };
  const Asked amounts[] = {
      {"Pago", "Importe a pagar", false},
      {"Cobro manual", "Introduzca el importe", false},
      {"Cobro interrumpido", "Importe que pagó el cliente (0 si no pagó nada)"},
      {"Cobro interrumpido", "Importe que se devolvió al cliente (0 si nada)"},
      {"Cobro interrumpido", "Importe que la máquina devolvió al cliente (0 si nada)"},
      {"Operación interrumpida", "Importe que salió de la máquina (0 si nada)"},
      {"Operación interrumpida", "Importe que entró en la máquina (0 si nada)"},
      {"Operación interrumpida", "Monedas que entregó la máquina (0 si nada)"},
      {"Operación interrumpida", "Billetes que entregó la máquina (0 si nada)"},
  };
  const Asked texts[] = {
      {"Anular", "Introduzca la causa de la anulación"},
      {"Cobro manual", "Introduzca el concepto del cobro manual, que se guardará con el cobro en el registro"},
  };
  for (const char* locale : kLocales) {
    const TestLocale user(locale);
    std::vector<std::string> cut;
    bool withinTheScreen = false;
    const std::string figures = "\nSegún la máquina: " + GlobalVars::FormatoImporte(-2147483647);
    for (const Asked& asked : amounts) {
      for (const std::string& prompt : {std::string(asked.prompt), asked.prompt + figures}) {
        if (!asked.word && prompt != asked.prompt) continue;
        SCOPED_TRACE(std::string(locale) + ", keypad: " + prompt);
        ScriptedDialogs dialogs({lookingAt(cut, withinTheScreen)});
        PedirImporte(nullptr, asked.title, prompt, 123456, true);
        EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
        EXPECT_TRUE(withinTheScreen);
      }
    }
    for (const Asked& asked : texts) {
      SCOPED_TRACE(std::string(locale) + ", text entry: " + asked.prompt);
      frmTexto entry(nullptr);
      entry.prepare(asked.title, asked.prompt, "");
      ScriptedDialogs dialogs({lookingAt(cut, withinTheScreen)});
      entry.ShowModal();
      EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
      EXPECT_TRUE(withinTheScreen);
    }
    SCOPED_TRACE(std::string(locale) + ", message box");
    ScriptedDialogs dialogs({lookingAt(cut, withinTheScreen)});
    modQZ::Mensaje("Cobro interrumpido",
                   "¿Se movió exactamente el importe del cobro? (Si el cliente pagó más o menos, pulse Cancelar e indique "
                   "lo que pagó)",
                   4);
    EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
    EXPECT_TRUE(withinTheScreen);
  }
}
