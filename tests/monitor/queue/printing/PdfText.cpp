/*
 * Reads a printed PDF back through poppler's command-line tools, turning failures into gtest
 * failures rather than exceptions. pdfWords parses the XML that pdftotext -bbox writes into words
 * tagged with their page and box, and word and has look those words up by exact text. pdfInfo
 * pulls one field out of pdfinfo's "Key: value" listing, and pdfPageSize parses its page size.
 */
#include "tests/monitor/queue/printing/PdfText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>

#include "tests/support/TestFolders.h"

std::vector<Word> pdfWords(const std::filesystem::path& pdf) {
  int status = -1;
  const std::string html = runCommand("pdftotext -bbox '" + pdf.string() + "' - 2>&1", &status);
  EXPECT_EQ(status, 0) << html;
  // The first alternative, "<page ", has no groups, so an unmatched group 1 marks a new page; yMax
  // is matched but not captured.
  static const std::regex pattern(
      R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="[-\d.]+">([^<]*)</word>)re");
  std::vector<Word> found;
  // Starts at -1 so the first page's marker makes it 0.
  int page = -1;
  for (auto match = std::sregex_iterator(html.begin(), html.end(), pattern); match != std::sregex_iterator(); ++match) {
    if (!(*match)[1].matched) {
      ++page;
      continue;
    }
    found.push_back({page, std::stod((*match)[1]), std::stod((*match)[2]), std::stod((*match)[3]), (*match)[4]});
  }
  return found;
}

const Word& word(const std::vector<Word>& words, const std::string& text) {
  for (const Word& found : words)
    if (found.text == text) return found;
  // A static empty Word, so the returned reference stays valid after a failed lookup.
  static const Word missing;
  ADD_FAILURE() << "no word " << text;
  return missing;
}

bool has(const std::vector<Word>& words, const std::string& text) {
  return std::any_of(words.begin(), words.end(), [&](const Word& found) { return found.text == text; });
}

std::string pdfInfo(const std::filesystem::path& pdf, const std::string& key) {
  const std::string text = runCommand("pdfinfo '" + pdf.string() + "'");
  // For key "Pages" and a line "Pages:    1", start skips the blanks after the colon and the
  // result is "1", up to the newline.
  const std::size_t at = text.find(key + ":");
  if (at == std::string::npos) return "";
  const std::size_t start = text.find_first_not_of(' ', at + key.size() + 1);
  return text.substr(start, text.find('\n', start) - start);
}

std::pair<double, double> pdfPageSize(const std::filesystem::path& pdf) {
  double width = 0;
  double height = 0;
  // Anything but two numbers around " x " fails the test and leaves width and height at 0.
  EXPECT_EQ(std::sscanf(pdfInfo(pdf, "Page size").c_str(), "%lf x %lf", &width, &height), 2);
  return {width, height};
}
