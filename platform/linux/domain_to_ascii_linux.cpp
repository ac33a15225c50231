// IDNA processing through libidn2 (UTS #46 non-transitional processing with NFC).
#include <idn2.h>

#include <algorithm>
#include <memory>
#include <string>

#include "web/ascii.h"
#include "web/url/domain_to_ascii.h"

namespace novra::web {

namespace {

bool is_punycode_label(std::string_view label) {
  return label.size() >= 4 && to_ascii_lower(label[0]) == 'x' && to_ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

struct Idn2Free {
  void operator()(char* p) const { idn2_free(p); }
};

// One libidn2 lookup; the error is libidn2's code.
std::expected<std::string, int> lookup(std::string_view domain, int flags) {
  const std::string input(domain);
  char* raw = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(input.c_str()),
                                reinterpret_cast<uint8_t**>(&raw), flags);
  const std::unique_ptr<char, Idn2Free> output(raw);
  if (rc != IDN2_OK || !output) return std::unexpected(rc == IDN2_OK ? IDN2_MALLOC : rc);
  return std::string(output.get());
}

// libidn2 applies the IDNA2008 hyphen and DNS length rules, which the non-strict form leaves
// out (CheckHyphens and VerifyDnsLength false). A domain refused for those alone is looked up
// label by label, so that only the labels that need processing meet libidn2.
bool refused_for_hyphens_or_length(int rc) {
  return rc == IDN2_TOO_BIG_DOMAIN || rc == IDN2_TOO_BIG_LABEL || rc == IDN2_2HYPHEN ||
         rc == IDN2_HYPHEN_STARTEND;
}

std::expected<std::string, int> lookup_by_label(std::string_view domain, int flags) {
  std::string result;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = std::min(domain.find('.', start), domain.size());
    const std::string_view label = domain.substr(start, dot - start);
    if (is_ascii_text(label) && !is_punycode_label(label)) {
      result += ascii_lowercase(label);
    } else {
      auto ascii_label = lookup(label, flags);
      if (!ascii_label) return ascii_label;
      result += *ascii_label;
    }
    if (dot == domain.size()) return result;
    result += '.';
    start = dot + 1;
  }
}

}  // namespace

std::expected<std::string, Error> idna_to_ascii(std::string_view domain, bool be_strict) {
  int flags = IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL;
  if (be_strict) flags |= IDN2_USE_STD3_ASCII_RULES;
  auto result = lookup(domain, flags);
  if (!result && !be_strict && refused_for_hyphens_or_length(result.error()))
    result = lookup_by_label(domain, flags);
  if (!result)
    return std::unexpected(Error{std::string("domain to ASCII failed: ") + idn2_strerror(result.error())});
  return std::move(*result);
}

}  // namespace novra::web
