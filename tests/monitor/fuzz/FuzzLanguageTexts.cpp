#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "monitor/foundation/Program.h"
#include "monitor/foundation/Texts.h"
#include "platform/Cp1252.h"

// Any bytes as TQLang.ini: a text looked up in them is UTF-8, its "/CRLF/" marks made line
// breaks and its end spaces trimmed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(monitor::programFolder() / ModIdi::kLanguageFile, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  for (const std::string& text : {ModIdi::TextoComun("k", "por defecto"), ModIdi::TituloVentana()}) {
    if (!platform::isValidUtf8(text) || text.find("/CRLF/") != std::string::npos) std::abort();
    if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) std::abort();
  }
  return 0;
}
