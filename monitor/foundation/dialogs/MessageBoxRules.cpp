/*
 * Works out a message box's wrapping and size in twips. fitMessageBox picks a text width from the
 * asked width, the widest word and the work area. It wraps through wrapMessageText, which splits
 * at line breaks, then blanks, then characters, measuring with the caller's TextMeasure. It widens
 * or scrolls when the text is too tall. layOutMessageBox then places the controls in the client
 * size. withAmountsWhole's no-break space is not the ' ' that wrapping splits at.
 */
#include "monitor/foundation/dialogs/MessageBoxRules.h"

#include <algorithm>
#include <cctype>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/foundation/dialogs/WindowLayout.h"

namespace monitor {

namespace {

constexpr int kTextMargin = 240;      // the text is this much narrower than the box
// This is 60 from the text's bottom to the buttons plus 120 under them, the same sum
// messageBoxHeight uses.
constexpr int kBelowText = 60 + 120;  // from the text to the buttons, and under them

constexpr const char* kNoBreakSpace = "\u00A0";

// A figure starts at `at`, after at most one minus sign: "-5" counts, a lone "-" does not.
bool figureAt(const std::string& text, std::size_t at) {
  if (at < text.size() && text[at] == '-') ++at;
  return at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
}

// The blank at `at` lies between a figure and its sign: "20,00 €", "€ 20,00".
bool betweenAFigureAndItsSign(const std::string& text, std::size_t at, const std::string& sign) {
  // signAfter needs a digit just before the blank ("20 €"); signBefore needs a figure just after
  // it ("€ -20"). The at > 0 test guards text[at - 1].
  const bool signAfter = text.compare(at + 1, sign.size(), sign) == 0;
  const bool signBefore = at >= sign.size() && text.compare(at - sign.size(), sign.size(), sign) == 0;
  return (signAfter && at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) ||
         (signBefore && figureAt(text, at + 1));
}

// The text's lines as it gives them, without the carriage return of a "\r\n".
std::vector<std::string> paragraphs(const std::string& text) {
  std::vector<std::string> lines = splitAt(text, '\n');
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return lines;
}

// The length of the longest beginning of the line that fits the width, at least one character.
std::size_t fittingStart(const std::string& line, int width, const TextMeasure& measure) {
  // Grows the beginning one character at a time. It stops when one more character adds no bytes
  // (the line has ended) or would be too wide. It returns a byte length, so a multi-byte character
  // is never cut. It keeps at least one character even when that one is too wide, so wrapping
  // always moves on.
  std::string fitting = firstCharacters(line, 1);
  for (std::size_t count = 2;; ++count) {
    std::string longer = firstCharacters(line, count);
    if (longer.size() == fitting.size() || measure(longer).width > width) return fitting.size();
    fitting = std::move(longer);
  }
}

void wrapParagraph(const std::string& paragraph, int width, const TextMeasure& measure,
                   std::vector<std::string>& lines) {
  const auto fits = [&](const std::string& line) { return measure(line).width <= width; };
  std::string line;
  for (const std::string& word : splitAt(paragraph, ' ')) {
    std::string longer = line.empty() ? word : line + ' ' + word;
    // An empty line takes the word even when the word is too wide; the loop below then cuts it.
    if (line.empty() || fits(longer)) {
      line = std::move(longer);
    } else {
      lines.push_back(line);
      line = word;
    }
    // For example, a word three widths wide pushes pieces that each fit; the last piece stays in
    // `line` for the next words.
    while (!line.empty() && !fits(line)) {
      const std::size_t cut = fittingStart(line, width, measure);
      lines.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
  }
  // The last line is always pushed, so an empty paragraph gives an empty line and blank lines are
  // kept.
  lines.push_back(line);
}

int widestWord(const std::string& text, const TextMeasure& measure) {
  int widest = 0;
  for (const std::string& paragraph : paragraphs(text)) {
    for (const std::string& word : splitAt(paragraph, ' ')) widest = std::max(widest, measure(word).width);
  }
  return widest;
}

struct Shown {
  std::string text;
  TwipSize size;
};

// Joins the lines with '\n' and measures the joined text, so the size matches what the box draws.
Shown wrappedWithin(const std::string& text, int width, const TextMeasure& measure) {
  const std::vector<std::string> lines = wrapMessageText(text, width, measure);
  std::string shown = lines.front();
  for (std::size_t line = 1; line < lines.size(); ++line) shown.append(1, '\n').append(lines[line]);
  return {shown, measure(shown)};
}

}  // namespace

// Example: title right edge 4000 and close width 300 give 4360, so the design width 5595 is used.
int messageBoxWidth(const TwipRect& title, int closeWidth) {
  return std::max(modQZ::Derecha(title) + 60 + closeWidth, kMessageBoxMinimum.width);
}

int messageBoxHeight(const TwipRect& text, int buttonHeight) {
  // Example: buttons 400 high and text bottom 2000 give 400 + 2060 + 120 = 2580, so the design
  // height 2775 is used.
  return std::max(buttonHeight + (modQZ::Abajo(text) + 60) + 120, kMessageBoxMinimum.height);
}

std::string withAmountsWhole(const std::string& text, const std::string& sign) {
  if (sign.empty()) return text;
  std::string kept;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ' && betweenAFigureAndItsSign(text, at, sign)) {
      kept += kNoBreakSpace;
    } else {
      kept += text[at];
    }
  }
  return kept;
}

std::vector<std::string> wrapMessageText(const std::string& text, int width, const TextMeasure& measure) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : paragraphs(text)) wrapParagraph(paragraph, width, measure, lines);
  return lines;
}

MessageBoxFit fitMessageBox(const std::string& text, int width, TwipSize workArea, TwipSize button, int scrollBar,
                            const TextMeasure& measure) {
  const int widest = workArea.width - kTextMargin;
  const int highest = workArea.height - kMessageTextTop - kBelowText - button.height;
  // Example: asked width 5595, a wide work area, and a widest word of 6000 give max(5355, 6000) =
  // 6000.
  int textWidth = std::max(std::min(width, workArea.width) - kTextMargin, std::min(widestWord(text, measure), widest));
  Shown shown = wrappedWithin(text, textWidth, measure);
  // The full width is tried only when the text is too tall and not already that wide.
  if (shown.size.height > highest && textWidth < widest) {
    textWidth = widest;
    shown = wrappedWithin(text, textWidth, measure);
  }
  const bool scrolls = shown.size.height > highest;
  // The rewrap is narrower by the bar, while textWidth stays the box's, so the bar sits inside the
  // text's place.
  if (scrolls) shown = wrappedWithin(text, textWidth - scrollBar, measure);
  const TwipRect wrapped{kMessageTextLeft, kMessageTextTop, textWidth, shown.size.height};
  const int height = scrolls ? workArea.height : std::min(messageBoxHeight(wrapped, button.height), workArea.height);
  // The text's place takes whatever height the box leaves, so it can be taller than the shown text
  // when the box is at its minimum.
  const TwipRect textArea{kMessageTextLeft, kMessageTextTop, textWidth,
                          height - kMessageTextTop - kBelowText - button.height};
  return {{textWidth + kTextMargin, height}, textArea, shown.text, shown.size, scrolls};
}

MessageBoxLayout layOutMessageBox(TwipSize client, const TwipRect& header, const TwipRect& close,
                                  const TwipRect& text, TwipSize button) {
  MessageBoxLayout layout;
  layout.border = {0, 0, client.width, client.height};
  const HeaderLayout band = layOutHeader(client.width, header.height, close.size());
  layout.header = band.header;
  layout.close = band.close;
  layout.text = {text.left, text.top, client.width - 240, text.height};
  // The second button sits 120 from the bottom-right corner; the first sits 120 to its left at the
  // same top.
  layout.second = {client.width - button.width - 120, client.height - button.height - 120, button.width,
                   button.height};
  layout.first = {layout.second.left - button.width - 120, layout.second.top, button.width, button.height};
  return layout;
}

}  // namespace monitor
