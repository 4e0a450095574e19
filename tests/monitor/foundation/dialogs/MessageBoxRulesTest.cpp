#include "monitor/foundation/dialogs/MessageBoxRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "monitor/foundation/MessagePrompt.h"

using monitor::MessageButtons;
using monitor::MessageKey;
using monitor::TwipRect;

TEST(MessageBoxRules, EachStyleShowsItsButtonsAndTheirAnswers) {
  struct Case {
    int style;
    MessageButtons buttons;
    int enter;   // the answer Enter gives
    int escape;  // the answer Escape gives
  };
  // Adding kSecondButtonDefault moves Enter to the second button: style 4 answers Enter with 6,
  // and 4 plus the flag answers with 7. A one-button style is left as it is. Styles 2, 36 and -1
  // all give the buttons 1 and 7.
  const Case cases[] = {
      {0, {false, 0, 1, true}, 1, 1},  {16, {false, 0, 1, true}, 1, 1}, {64, {false, 0, 1, true}, 1, 1},
      {1, {true, 1, 2, false}, 1, 2},  {3, {true, 6, 7, false}, 6, 7},  {4, {true, 6, 7, false}, 6, 7},
      {5, {true, 4, 2, false}, 4, 2},  {2, {true, 1, 7, false}, 1, 7},  {36, {true, 1, 7, false}, 1, 7},
      {-1, {true, 1, 7, false}, 1, 7}, {4 + kSecondButtonDefault, {true, 6, 7, false}, 7, 7},
      {1 + kSecondButtonDefault, {true, 1, 2, false}, 2, 2},
      {kSecondButtonDefault, {false, 0, 1, true}, 1, 1},
  };
  for (const Case& row : cases) {
    const MessageButtons buttons = monitor::buttonsForStyle(row.style);
    EXPECT_EQ(buttons, row.buttons) << "style " << row.style;
    const auto answerOf = [&](MessageKey key) {
      // buttonForKey gives the index of the button a key presses: 0 means the first button and
      // anything else the second.
      return monitor::buttonForKey(key, row.style) == 0 ? buttons.firstValue : buttons.secondValue;
    };
    EXPECT_EQ(answerOf(MessageKey::Enter), row.enter) << "style " << row.style;
    EXPECT_EQ(answerOf(MessageKey::Escape), row.escape) << "style " << row.style;
  }
  EXPECT_EQ(monitor::kClosedAnswer, 2);
}

TEST(MessageBoxRules, TheBoxGrowsWithItsTitleAndTextAndKeepsItsButtonsInTheCorner) {
  struct Case {
    const char* what;
    TwipRect title;  // lbTitulo with its automatic width
    TwipRect text;   // lbTexto with its automatic (wrapped) height
    int width;
    int height;
  };
  // Width is the title's right edge plus the close button plus 60, with 5595 as the least: the
  // long title gives 900+6000+855+60 = 7815, and the short one 3315, so 5595. Height is the text's
  // bottom plus 180 plus the button height, with 2775 as the least: the long text gives
  // 1200+1440+180+735 = 3555.
  const Case cases[] = {
      {"short text", {900, 300, 1500, 240}, {180, 1200, 5355, 240}, 5595, 2775},
      {"long title", {900, 300, 6000, 240}, {180, 1200, 5355, 240}, 7815, 2775},
      {"long text", {900, 300, 1500, 240}, {180, 1200, 5355, 1440}, 5595, 3555},
  };
  const TwipRect header{10, 10, 5565, 915};
  const TwipRect close{0, 0, 855, 855};
  const monitor::TwipSize button{1695, 735};
  for (const Case& row : cases) {
    const int width = monitor::messageBoxWidth(row.title, close.width);
    const int height = monitor::messageBoxHeight(row.text, button.height);
    EXPECT_EQ(width, row.width) << row.what;
    EXPECT_EQ(height, row.height) << row.what;
    // The layout keeps the close button 30 from the right edge. Both buttons sit 120 from the
    // right and bottom with 120 between them, and the header and text widen with the box.
    const monitor::MessageBoxLayout layout =
        monitor::layOutMessageBox({width, height}, header, close, row.text, button);
    EXPECT_EQ(layout.border, (TwipRect{0, 0, width, height})) << row.what;
    EXPECT_EQ(layout.header, (TwipRect{10, 10, width - 30, 915})) << row.what;
    EXPECT_EQ(layout.close, (TwipRect{width - 30 - 855, 30, 855, 855})) << row.what;
    EXPECT_EQ(layout.text, (TwipRect{180, 1200, width - 240, row.text.height})) << row.what;
    EXPECT_EQ(layout.second, (TwipRect{width - 1695 - 120, height - 735 - 120, 1695, 735})) << row.what;
    EXPECT_EQ(layout.first, (TwipRect{width - 2 * 1695 - 240, height - 735 - 120, 1695, 735})) << row.what;
  }
}

TEST(MessageBoxRules, TwipsBecomePixelsAtTheScreensResolution) {
  // 5595 twips at 96 dpi is 5595 × 96 / 1440 = 373 pixels exactly.
  EXPECT_EQ(monitor::twipsToPixels(5595, 96), 373);
  EXPECT_EQ(monitor::twipsToPixels(15, 96), 1);
  EXPECT_EQ(monitor::twipsToPixels(855, 120), 71);  // 71.25
  EXPECT_EQ(monitor::pixelsToTwips(373, 96), 5595);
  EXPECT_EQ(monitor::twipsToPixels(-22, 96), -1);  // -1.47 rounds to the nearest
  // Derecha is the left edge plus the width (900+750), and Abajo is the top plus the height
  // (1200+240).
  EXPECT_EQ(modQZ::Derecha(TwipRect{900, 0, 750, 0}), 1650);
  EXPECT_EQ(modQZ::Abajo(TwipRect{0, 1200, 0, 240}), 1440);
}

namespace {

// Every character 100 twips wide, every line 200 high.
monitor::TwipSize measured(const std::string& text) {
  // Only a UTF-8 lead byte adds width, so "más" is 300 wide though it is four bytes, and a '\r'
  // counts as a character. The width is the widest line, and the height counts the first line too.
  int widest = 0;
  int lines = 1;
  int width = 0;
  for (const char c : text) {
    if (c == '\n') {
      ++lines;
      width = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {  // a UTF-8 character's first byte
      width += 100;
      widest = std::max(widest, width);
    }
  }
  return {widest, lines * 200};
}

}  // namespace

TEST(MessageBoxRules, TheTextWrapsAtBlanksKeepsItsLinesAndBreaksAWordTooWideBetweenCharacters) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // "uno dos" is exactly 700 wide and still fits. The path has no blank, so it is cut every five
  // characters (500 twips), and "arga y" would be 600, so the blank breaks there. "\r\n" is a
  // single break, empty text gives one empty line, and a blank line is kept.
  const Case cases[] = {
      {"uno dos tres", 700, {"uno dos", "tres"}},
      {"uno\r\ndos\ntres", 5000, {"uno", "dos", "tres"}},
      {"/una/ruta/muy/larga y más", 500, {"/una/", "ruta/", "muy/l", "arga", "y más"}},
      {"", 500, {""}},
      {"a\n\nb", 500, {"a", "", "b"}},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(monitor::wrapMessageText(row.text, row.width, measured), row.lines) << row.text;
  }
}

// "…de DAR_CAMBIO: 20,00" with "€" alone on the next line: the blank between an amount and its
// sign, on either side of it, never breaks; other blanks do.
TEST(MessageBoxRules, AnAmountKeepsItsSignWhereverTheTextWraps) {
  // In the final check, "Se debe: 20,00" is 1400 wide and would fit on its own. The joined "20,00
  // €" cannot share that line, though, so the ordinary blank after "debe:" breaks instead.
  struct Case {
    const char* text;
    const char* sign;
    const char* kept;  // "_" where a no-break space is
  };
  // Only a blank between a number and the given sign is joined. "€ para" has no number next to the
  // sign, "£20.00" has no blank, and an empty sign changes nothing.
  const Case cases[] = {
      {"de DAR_CAMBIO: 20,00 €", "€", "de DAR_CAMBIO: 20,00_€"},
      {"Pagado: 1.234,56 €.\nVenta: -5,00 € y 3 €", "€", "Pagado: 1.234,56_€.\nVenta: -5,00_€ y 3_€"},
      {"Importe € 20,00 o € -5,00", "€", "Importe €_20,00 o €_-5,00"},
      {"Pulse € para 20 veces", "€", "Pulse € para 20 veces"},
      {"Importe: £20.00", "£", "Importe: £20.00"},
      {"Importe: 20.00 por 3", "", "Importe: 20.00 por 3"},
  };
  for (const Case& row : cases) {
    std::string kept = monitor::withAmountsWhole(row.text, row.sign);
    // The no-break space is two bytes in UTF-8, so both are replaced by the one-byte "_" and the
    // search goes on from the same place.
    for (std::size_t at = kept.find("\u00A0"); at != std::string::npos; at = kept.find("\u00A0", at)) {
      kept.replace(at, 2, "_");
    }
    EXPECT_EQ(kept, row.kept) << row.text;
  }
  // Where "Se debe: 20,00" fits a line and the sign does not.
  EXPECT_EQ(monitor::wrapMessageText(monitor::withAmountsWhole("Se debe: 20,00 €", "€"), 1400, measured),
            (std::vector<std::string>{"Se debe:", "20,00\u00A0€"}));
}

TEST(MessageBoxRules, TheBoxGrowsToShowItsWholeTextUpToTheWorkAreaAndScrollsBeyondIt) {
  const monitor::TwipSize workArea{15360, 11520};
  const monitor::TwipSize button{1695, 735};
  // 11520 - 1200 - 180 - 735 = 9405: the work-area height less the text's top, its bottom gap and
  // a button.
  const int highest = 11520 - 1200 - 180 - 735;  // the tallest text without scrolling
  const std::string path = "/home/caja/" + std::string(60, 'c') + "/Tessivane.ini";  // 8500 wide

  // A one-word text needs no more than the smallest client size.
  const monitor::MessageBoxFit shortText = monitor::fitMessageBox("Hecho", 5595, workArea, button, 255, measured);
  EXPECT_EQ(shortText.client, monitor::kMessageBoxMinimum);
  EXPECT_FALSE(shortText.scrolls);

  // The 8500-wide path is one word, so the box widens to it plus 240 of margins (8740), and the
  // blank before the path becomes a line break.
  const monitor::MessageBoxFit longPath = monitor::fitMessageBox(
      "No es valido: " + path + "\nline 1 holds the control character 0x0E", 5595, workArea, button, 255, measured);
  EXPECT_EQ(longPath.client.width, 8500 + 240) << "as wide as the path";
  EXPECT_EQ(longPath.shown, "No es valido:\n" + path + "\nline 1 holds the control character 0x0E");
  EXPECT_EQ(longPath.textArea, (TwipRect{180, 1200, 8500, longPath.client.height - 1200 - 180 - 735}));
  EXPECT_GE(longPath.textArea.height, 3 * 200);
  EXPECT_FALSE(longPath.scrolls);

  // 401 characters come to 40100 twips, wider than the screen. The width stops at 15360 and the
  // word is cut into lines at most 15120 wide, with only newlines added.
  const std::string endless = "/" + std::string(400, 'x');
  const monitor::MessageBoxFit widerThanTheScreen =
      monitor::fitMessageBox(endless, 5595, workArea, button, 255, measured);
  EXPECT_EQ(widerThanTheScreen.client.width, 15360);
  EXPECT_LE(measured(widerThanTheScreen.shown).width, 15360 - 240) << "no line cut off";
  std::string joined = widerThanTheScreen.shown;
  std::erase(joined, '\n');
  EXPECT_EQ(joined, endless);

  std::string manyLines;
  // 80 lines of 200 come to 16000 twips, more than the 9405 that fit. The box therefore takes the
  // whole work area and scrolls, and its text is wrapped 255 narrower to leave room for the bar.
  for (int line = 0; line < 80; ++line) manyLines += "una línea de texto\n";
  const monitor::MessageBoxFit tall = monitor::fitMessageBox(manyLines, 5595, workArea, button, 255, measured);
  EXPECT_TRUE(tall.scrolls);
  EXPECT_EQ(tall.client, workArea);
  EXPECT_EQ(tall.textArea.height, highest);
  EXPECT_GT(tall.shownSize.height, highest);
  EXPECT_LE(tall.shownSize.width, tall.textArea.width - 255) << "clear of the scroll bar";
}
