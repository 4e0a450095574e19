#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A printed PDF read back with poppler's pdftotext and pdfinfo.

/// A word as pdftotext -bbox places it, in points from the sheet's top left corner.
struct Word {
  int page = 0;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  std::string text;
};

std::vector<Word> pdfWords(const std::filesystem::path& pdf);

/// The first word of that text (a test failure, and an empty word, when there is none).
const Word& word(const std::vector<Word>& words, const std::string& text);
bool has(const std::vector<Word>& words, const std::string& text);

/// pdfinfo's value for a key ("Pages", "Page size").
std::string pdfInfo(const std::filesystem::path& pdf, const std::string& key);
/// pdfinfo's page size, width and height in points.
std::pair<double, double> pdfPageSize(const std::filesystem::path& pdf);
