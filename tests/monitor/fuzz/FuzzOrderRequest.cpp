#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/foundation/Utf8Text.h"
#include "monitor/orders/Missatge.h"
#include "platform/Cp1252.h"

namespace {

// A text field of a request as the order store takes it: UTF-8, at most 50 characters.
bool isTextField(const std::string& text) {
  return platform::isValidUtf8(text) && monitor::characterCount(text) <= 50 && text.find('|') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view received(reinterpret_cast<const char*>(data), size);
  if (const std::optional<Missatge> request = readMissatge(received, 1)) {
    for (const std::string* field : {&request->ID1, &request->ID2, &request->Terminal, &request->Vendedor,
                                     &request->Formapago}) {
      if (!isTextField(*field)) std::abort();
    }
    if (!platform::isValidUtf8(request->Comanda)) std::abort();
  }
  // An amount that is read is whole minor units, and reads back the same from its digits.
  if (const std::optional<std::int32_t> amount = readOrderAmount(received)) {
    if (readOrderAmount(std::to_string(*amount)) != amount) std::abort();
  }
  return 0;
}
