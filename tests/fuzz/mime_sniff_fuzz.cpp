// Feeds arbitrary bytes to the signature sniffer: it must always give one of its constant
// answers, and the scriptable flag may only add HTML, XML and PDF answers.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "web/mime/sniff.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto with_scripts = novra::web::identify_unknown_mime_type(bytes, true);
  auto without_scripts = novra::web::identify_unknown_mime_type(bytes, false);
  if (with_scripts.empty() || without_scripts.empty()) std::abort();
  if (without_scripts == "text/html" || without_scripts == "text/xml" || without_scripts == "application/pdf")
    std::abort();
  if (with_scripts != without_scripts && with_scripts != "text/html" && with_scripts != "text/xml" &&
      with_scripts != "application/pdf")
    std::abort();
  return 0;
}
