/*
 * Decides which code points may form a group name. ASCII and the joiners are answered directly;
 * other code points are encoded as UTF-8 and matched against a small PCRE2 property pattern.
 */
#include "web/url_pattern/text.h"

#include <memory>

#include "web/ascii.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace novra::web::url_pattern_detail {
namespace {

struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;

// Anchored at both ends, so the one encoded code point must itself have the property. A failed
// compile gives a null pointer, which has_property answers with false.
CodePtr compile_property(const char* pattern) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                               PCRE2_UTF | PCRE2_ANCHORED | PCRE2_ENDANCHORED, &error, &offset, nullptr));
}

bool has_property(const pcre2_code* property, char32_t c) {
  if (property == nullptr) return false;
  std::string subject;
  append_utf8(subject, c);
  // One offset pair is enough, because only the return code is used.
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
      pcre2_match_data_create(1, nullptr), &pcre2_match_data_free);
  if (!match) return false;
  return pcre2_match(property, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                     match.get(), nullptr) >= 0;
}

}  // namespace

// https://urlpattern.spec.whatwg.org/#is-a-valid-name-code-point
bool is_valid_name_code_point(char32_t c, bool first) {
  if (c == U'$' || c == U'_') return true;
  if (is_ascii(c)) {
    return first ? is_ascii_alpha(c) : is_ascii_alphanumeric(c);
  }
  // The zero-width joiners are accepted after the first position only.
  if (!first && (c == 0x200C || c == 0x200D)) return true;
  // Compiled once; pcre2_code is read-only after compilation, so shared between threads.
  static const CodePtr id_start = compile_property("\\p{ID_Start}");
  static const CodePtr id_continue = compile_property("\\p{ID_Continue}");
  return has_property(first ? id_start.get() : id_continue.get(), c);
}

}  // namespace novra::web::url_pattern_detail
