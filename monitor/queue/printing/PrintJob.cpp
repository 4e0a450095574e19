/*
 * Builds a document line by line, tracking the position in twips, and hands it to its destination
 * once, in EndDoc.
 */
#include "monitor/queue/printing/PrintJob.h"

#include "monitor/foundation/MessagePrompt.h"
#include "monitor/foundation/Texts.h"

namespace monitor {

PrintJob::PrintJob(std::string name, std::unique_ptr<PrintDestination> destination)
    : destination_(std::move(destination)) {
  document_.name = std::move(name);
  // One empty page from the start lets printLine always append to pages.back().
  document_.pages.emplace_back();
}

double PrintJob::textWidth(std::string_view text) const { return destination_->textWidth(text, font_); }

double PrintJob::pageWidth() const { return destination_->printableArea(document_.landscape).width; }

void PrintJob::setLandscape() { document_.landscape = true; }

void PrintJob::print(std::string_view text, bool endLine) {
  for (;;) {
    const std::size_t lineBreak = text.find_first_of("\r\n");
    if (lineBreak == std::string_view::npos) break;
    printLine(text.substr(0, lineBreak));
    this->endLine();
    // A "\r\n" pair is a single break, a lone "\r" or "\n" one too: for "a\r\nb" the break at
    // index 1 is two long, leaving "b".
    const std::size_t breakLength = text.compare(lineBreak, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(lineBreak + breakLength);
  }
  printLine(text);
  if (endLine) this->endLine();
}

void PrintJob::printLine(std::string_view line) {
  if (line.empty()) return;
  const double height = destination_->lineHeight(font_);
  const bool pageHasText = !document_.pages.back().texts.empty();
  // A page with no text yet takes the line even when it overflows, so an oversized line cannot
  // start endless empty pages.
  if (pageHasText && y_ + height > destination_->printableArea(document_.landscape).height) {
    document_.pages.emplace_back();
    y_ = 0;
  }
  document_.pages.back().texts.push_back({std::string(line), font_, x_, y_});
  x_ += destination_->textWidth(line, font_);
}

void PrintJob::endLine() {
  x_ = 0;
  y_ += destination_->lineHeight(font_);
}

bool PrintJob::EndDoc() {
  // A second call returns false without printing, so the document reaches the destination at most
  // once.
  if (ended_) return false;
  ended_ = true;
  std::string error;
  if (destination_->print(document_, error)) return true;
  reportPrintFailure(error);
  return false;
}

void reportPrintFailure(const std::string& reason) {
  modQZ::Mensaje(ModIdi::TextoComun("errorImpresion", "Error de impresión"),
                 ModIdi::TextoComun("noSePuedeImprimir", "No se ha podido imprimir:") + "\n" + reason, 0);
}

}  // namespace monitor
