#include "suite/controls/DrawLabel.h"

#include <algorithm>

#include <wx/dcscreen.h>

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

// A carriage return inside a line is drawn as nothing on Windows; GTK's text layout would
// start a new paragraph at it and measure the line twice as high, so it is left out of what
// the surface measures and draws.
wxString drawnText(wxString text) {
  text.Replace("\r", "");
  return text;
}

TextMeasure surfaceMeasure(wxDC& dc) {
  return [&dc](const wxString& part) { return dc.GetTextExtent(drawnText(part)); };
}

// The text broken into the lines of a box `width` wide, and the height of each.
struct WrappedText {
  std::vector<wxString> lines;
  int lineHeight = 0;
};

WrappedText wrapLabel(const wxString& text, int width, const TextMeasure& measure) {
  WrappedText wrapped;
  LineBreaker breaker(width, measure, wrapped.lines);
  for (const wxString& line : nonEmptyLines(text)) {
    const wxSize size = measure(line);
    wrapped.lineHeight = std::max(wrapped.lineHeight, size.y);
    if (size.x <= width) {
      wrapped.lines.push_back(line);
    } else {
      breaker.wrap(line);
    }
  }
  return wrapped;
}

}  // namespace

std::vector<LabelLine> LayoutLabel(const wxString& text, const wxRect& box, const TextMeasure& measure) {
  const auto [lines, lineHeight] = wrapLabel(text, box.width, measure);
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
  for (const LabelLine& line : LayoutLabel(text, box, surfaceMeasure(dc))) dc.DrawText(drawnText(line.text), line.at);
}

int LabelHeight(const wxString& text, int width, const wxFont& font) {
  wxScreenDC dc;
  dc.SetFont(font);
  const WrappedText wrapped = wrapLabel(text, width, surfaceMeasure(dc));
  return static_cast<int>(wrapped.lines.size()) * wrapped.lineHeight;
}

bool LabelFits(const wxString& text, const wxRect& box, const wxFont& font) {
  return LabelHeight(text, box.width, font) <= box.height;
}
