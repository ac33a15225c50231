/*
 * Compiles a pattern to PCRE2 code and matches UTF-8 subjects against it. compile runs
 * check_ecmascript_regexp first, so PCRE2 receives only text that passed it, and keeps the code
 * behind a shared pointer that copies of the object share. exec and test create match data per
 * call and borrow one match context holding the limits. Neither adds anchoring, so matching the
 * whole subject depends on anchors in the pattern text.
 */
#include "web/url_pattern/regex.h"

#include "web/url_pattern/regex_syntax.h"

// Must precede pcre2.h, which uses it to map the generic names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace novra::web::url_pattern_detail {
namespace {

// Bounds on one match, so a pathological expression fails to match instead of hanging.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 10'000;
constexpr std::uint32_t kHeapLimitKiB = 16 * 1024;

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using CompileContext =
    std::unique_ptr<pcre2_compile_context, Deleter<pcre2_compile_context, pcre2_compile_context_free>>;
using MatchContext =
    std::unique_ptr<pcre2_match_context, Deleter<pcre2_match_context, pcre2_match_context_free>>;
using MatchData = std::unique_ptr<pcre2_match_data, Deleter<pcre2_match_data, pcre2_match_data_free>>;

// Built on the first call; C++ makes that initialisation safe when threads race. Afterwards it is
// only read, and the static keeps ownership of the returned pointer.
pcre2_match_context* match_context() {
  static const MatchContext context = [] {
    MatchContext made(pcre2_match_context_create(nullptr));
    if (made) {
      pcre2_set_match_limit(made.get(), kMatchLimit);
      pcre2_set_depth_limit(made.get(), kDepthLimit);
      pcre2_set_heap_limit(made.get(), kHeapLimitKiB);
    }
    return made;
  }();
  return context.get();
}

}  // namespace

std::expected<PatternRegex, Error> PatternRegex::compile(std::string_view pattern, bool ignore_case) {
  if (auto checked = check_ecmascript_regexp(pattern); !checked) return std::unexpected(checked.error());
  CompileContext context(pcre2_compile_context_create(nullptr));
  if (!context) return std::unexpected(Error{"out of memory compiling a URL pattern"});
  // ECMAScript's \u{...}, \uXXXX and \xXX escapes; "$" only at the very end; "[^]" as any
  // code point; a back reference to a group that took no part matches the empty string.
  pcre2_set_compile_extra_options(context.get(), PCRE2_EXTRA_ALT_BSUX);
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANY);
  // PCRE2_UTF also has PCRE2 validate the pattern here and each subject later, so malformed UTF-8
  // becomes a compile error or a failed match.
  std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_NEVER_BACKSLASH_C;
  if (ignore_case) options |= PCRE2_CASELESS;
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                   &error_code, &error_offset, context.get());
  if (code == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error_code, message, sizeof message);
    return std::unexpected(Error{
        "invalid regular expression in URL pattern: " + std::string(reinterpret_cast<const char*>(message)) +
        " at offset " + std::to_string(error_offset)});
  }
  PatternRegex regex;
  // The deleter restores the type that const void hides; it runs when the last copy of the
  // PatternRegex goes.
  regex.code_ = std::shared_ptr<const void>(
      code, [](const void* p) { pcre2_code_free(static_cast<pcre2_code*>(const_cast<void*>(p))); });
  return regex;
}

std::optional<std::vector<std::optional<std::string>>> PatternRegex::exec(std::string_view subject) const {
  const auto* code = static_cast<const pcre2_code*>(code_.get());
  MatchData match(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!match) return std::nullopt;
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             match.get(), match_context());
  // Negative covers no match, a limit reached and malformed UTF-8 alike; callers cannot tell them
  // apart.
  if (rc < 0) return std::nullopt;
  std::uint32_t capture_count = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &capture_count);
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match.get());
  std::vector<std::optional<std::string>> groups;
  groups.reserve(capture_count);
  for (std::size_t i = 1; i <= capture_count; ++i) {
    const PCRE2_SIZE start = ovector[2 * i];
    const PCRE2_SIZE end = ovector[2 * i + 1];
    // rc is one more than the highest group that matched. For "(a)|(b)" on "a", rc is 2, so group
    // 2 is cut off by the first test. On "b", rc is 3 and group 1 is caught by PCRE2_UNSET.
    if (i >= static_cast<std::size_t>(rc) || start == PCRE2_UNSET) {
      groups.emplace_back(std::nullopt);
    } else {
      groups.emplace_back(std::string(subject.substr(start, end - start)));
    }
  }
  return groups;
}

bool PatternRegex::test(std::string_view subject) const {
  const auto* code = static_cast<const pcre2_code*>(code_.get());
  MatchData match(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!match) return false;
  return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, match.get(),
                     match_context()) >= 0;
}

}  // namespace novra::web::url_pattern_detail
