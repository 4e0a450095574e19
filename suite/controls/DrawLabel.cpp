#include "suite/controls/DrawLabel.h"

#include <algorithm>

namespace {

std::vector<wxString> nonEmptyLines(const wxString& text) {
  std::vector<wxString> lines;
  wxString line;
  for (const wxUniChar c : text) {
    if (c != '\n') {
      line += c;
    } else if (!line.empty()) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each piece ends with the space that follows it; spaces after the first one that follows
// the last word make no piece.
std::vector<wxString> piecesAfterSpaces(const wxString& line) {
  const std::size_t lastWord = line.find_last_not_of(' ');
  const std::size_t end = lastWord == wxString::npos ? 1 : std::min(line.length(), lastWord + 2);
  std::vector<wxString> pieces;
  wxString piece;
  for (std::size_t i = 0; i < end; ++i) {
    piece += line[i];
    if (line[i] == ' ') {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

class LineBreaker {
 public:
  LineBreaker(int boxWidth, const TextMeasure& measure, std::vector<wxString>& output)
      : boxWidth_(boxWidth), measure_(measure), output_(output) {}

  void wrap(const wxString& line) {
    wxString current;
    int x = 0;
    for (wxString piece : piecesAfterSpaces(line)) {
      const int width = measure_(piece).x;
      x += width;
      if (x > boxWidth_) {
        flush(current);
        x = width;
      }
      if (width > boxWidth_) x = breakBetweenCharacters(piece);
      current += piece;
    }
    flush(current);
  }

 private:
  // Sends the full segments of an over-wide piece to the output and leaves the last,
  // unfinished one in the piece; returns its width.
  int breakBetweenCharacters(wxString& piece) {
    wxString segment;
    int width = 0;
    for (const wxUniChar c : piece) {
      const int charWidth = measure_(wxString(c)).x;
      width += charWidth;
      if (width > boxWidth_) {
        flush(segment);
        width = charWidth;
      }
      segment += c;
    }
    piece = segment;
    return width;
  }

  void flush(wxString& line) {
    if (!line.empty()) output_.push_back(line);
    line.clear();
  }

  int boxWidth_;
  const TextMeasure& measure_;
  std::vector<wxString>& output_;
};

}  // namespace

std::vector<LabelLine> LayoutLabel(const wxString& text, const wxRect& box, const TextMeasure& measure) {
  std::vector<wxString> lines;
  int lineHeight = 0;
  LineBreaker breaker(box.width, measure, lines);
  for (const wxString& line : nonEmptyLines(text)) {
    const wxSize size = measure(line);
    lineHeight = std::max(lineHeight, size.y);
    if (size.x <= box.width) {
      lines.push_back(line);
    } else {
      breaker.wrap(line);
    }
  }
  if (lineHeight <= 0) return {};

  const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(std::max(0, box.height / lineHeight)));
  const int top = (box.height - static_cast<int>(shown) * lineHeight) / 2;
  std::vector<LabelLine> placed;
  for (std::size_t i = 0; i < shown; ++i) {
    const int width = measure(lines[i]).x;
    placed.push_back({lines[i], wxPoint(box.x + (box.width - width) / 2, box.y + static_cast<int>(i) * lineHeight + top)});
  }
  return placed;
}

void DrawLabel(wxDC& dc, const wxString& text, const wxRect& box) {
  const TextMeasure measure = [&dc](const wxString& part) { return dc.GetTextExtent(part); };
  for (const LabelLine& line : LayoutLabel(text, box, measure)) dc.DrawText(line.text, line.at);
}
