// Domain to ASCII through libidn2 (UTS #46 non-transitional processing with NFC).
#include <idn2.h>

#include <algorithm>
#include <memory>
#include <string>

#include "web/url.h"

namespace novra::web {

namespace {

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char to_lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), to_lower_ascii);
  return out;
}

bool is_punycode_label(std::string_view label) {
  return label.size() >= 4 && to_lower_ascii(label[0]) == 'x' && to_lower_ascii(label[1]) == 'n' &&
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
    if (is_ascii(label) && !is_punycode_label(label)) {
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

std::expected<std::string, Error> domain_to_ascii(std::string_view domain, bool be_strict) {
  // For ASCII input the non-strict form is ASCII lower-casing; Punycode labels are kept as given.
  if (!be_strict && is_ascii(domain)) {
    if (domain.empty()) return std::unexpected(Error{"domain is empty"});
    return ascii_lowercase(domain);
  }
  if (domain.find('\0') != std::string_view::npos) return std::unexpected(Error{"domain contains NUL"});

  int flags = IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL;
  if (be_strict) flags |= IDN2_USE_STD3_ASCII_RULES;
  auto result = lookup(domain, flags);
  if (!result && !be_strict && refused_for_hyphens_or_length(result.error()))
    result = lookup_by_label(domain, flags);
  if (!result)
    return std::unexpected(Error{std::string("domain to ASCII failed: ") + idn2_strerror(result.error())});
  if (result->empty()) return std::unexpected(Error{"domain is empty"});
  return std::move(*result);
}

}  // namespace novra::web
