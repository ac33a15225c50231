/*
 * Writes and parses the line that one start sends another, and runs the rounds that settle who
 * holds the profile. An unusable token is left out when writing but makes the line invalid when
 * reading. The rounds touch the system only through the ClaimAttempts callbacks.
 */
#include "platform/gtk/second_start.h"

#include <algorithm>

namespace novra::platform {
namespace {

constexpr std::string_view kVerb = "present";

bool visible_ascii(char c) {
  return c > ' ' && c < 0x7F;
}

}  // namespace

std::string second_start_line(std::string_view activation_token) {
  std::string line(kVerb);
  // With the verb's 7 letters, a space and the line end, a token of 1015 characters just fits the
  // 1024 limit.
  if (!activation_token.empty() && std::ranges::all_of(activation_token, visible_ascii) &&
      activation_token.size() + kVerb.size() + 2 <= kMaxSecondStartLine) {
    line.append(" ").append(activation_token);
  }
  return line.append("\n");
}

std::optional<SecondStart> read_second_start_line(std::string_view line) {
  if (line.size() > kMaxSecondStartLine || !line.ends_with('\n')) return std::nullopt;
  line.remove_suffix(1);
  if (!line.starts_with(kVerb)) return std::nullopt;
  line.remove_prefix(kVerb.size());
  if (line.empty()) return SecondStart{};
  if (line.front() != ' ') return std::nullopt;
  line.remove_prefix(1);
  if (line.empty() || !std::ranges::all_of(line, visible_ascii)) return std::nullopt;
  return SecondStart{.activation_token = std::string(line)};
}

std::expected<ProfileClaim, Error> claim_or_hand_over(const ClaimAttempts& attempts) {
  do {
    // A lock error ends the claim at once; a failed hand-over just leads to another round.
    auto taken = attempts.take_lock();
    if (!taken) return std::unexpected(std::move(taken.error()));
    if (*taken) return ProfileClaim::claimed;
    if (attempts.hand_over()) return ProfileClaim::handed_over;
  } while (attempts.wait());
  return std::unexpected(Error{"another start of the program holds this profile and does not answer"});
}

}  // namespace novra::platform
