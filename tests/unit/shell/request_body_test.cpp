/*
 * Checks how a request body is collected under a size cap, how the outcome is stored on a request,
 * and how a UTF-16 message is measured against the same cap. The table test scripts each read, so
 * it can pin both the result and the number of reads; the next one generates bytes on demand to
 * probe the exact default cap. The rest cover set_request_body and the two message checks, where
 * length is counted in UTF-8 bytes and not in UTF-16 units.
 */
#include "shell/request_body.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace novra::shell {
namespace {

// A stream that hands out its chunks one per read; a chunk of nullopt is a failed read, and
// after the last chunk the body ends.
struct ScriptedStream {
  std::vector<std::optional<std::string>> chunks;
  std::size_t reads = 0;

  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) {
    // Counts the read that finds the end too, so three chunks read to the end give 4 and an empty
    // body gives 1.
    const std::size_t index = reads++;
    if (index >= chunks.size()) return 0;
    const auto& chunk = chunks[index];
    if (!chunk) return std::nullopt;
    // The copy is clamped to the buffer but the returned count is not, which lets an oversized
    // chunk claim more than was written.
    std::memcpy(buffer.data(), chunk->data(), std::min(chunk->size(), buffer.size()));
    return chunk->size();
  }
};

struct BodyCase {
  std::string what;
  std::vector<std::optional<std::string>> chunks;
  std::size_t limit;
  std::expected<std::string, BodyProblem> expected;
  std::size_t reads;  // the reader stops at the read that decides
};

TEST(ReadCappedBody, ReadsUpToTheLimitAndStopsAtTheReadThatDecides) {
  // Has to be longer than the buffer the reader hands out. In a larger buffer it would be a valid
  // read under the 1 << 20 limit, and the last case would see no error.
  const std::string over_buffer(16385, 'x');
  const BodyCase cases[] = {
      {"no body", {}, 8, "", 1},
      {"chunks joined", {"ab", "cd", "e"}, 8, "abcde", 4},
      {"exactly the limit", {"abcd", "efgh"}, 8, "abcdefgh", 3},
      {"a zero limit with no body", {}, 0, "", 1},
      {"one byte over the limit",
       {"abcd", "efghi", "never read"},
       8,
       std::unexpected(BodyProblem::too_large),
       2},
      {"a zero limit with a body", {"a"}, 0, std::unexpected(BodyProblem::too_large), 1},
      {"a failed read", {"ab", std::nullopt, "cd"}, 8, std::unexpected(BodyProblem::unreadable), 2},
      {"a failed first read", {std::nullopt}, 8, std::unexpected(BodyProblem::unreadable), 1},
      // A reader that claims more than the buffer holds is not believed.
      {"a read longer than the buffer", {over_buffer}, 1 << 20, std::unexpected(BodyProblem::unreadable), 1},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    ScriptedStream stream{test.chunks};
    const auto body =
        read_capped_body([&](std::span<std::uint8_t> buffer) { return stream.read(buffer); }, test.limit);
    EXPECT_EQ(stream.reads, test.reads);
    // Stops here on a mismatch, because the branches below read the same side of both results.
    ASSERT_EQ(body.has_value(), test.expected.has_value());
    if (body) {
      EXPECT_EQ(std::string(body->begin(), body->end()), *test.expected);
      // Capacity is held to the limit as well as size, so storage that overshoots while growing
      // fails even when the bytes are right.
      EXPECT_LE(body->capacity(), test.limit);
    } else {
      EXPECT_EQ(body.error(), test.expected.error());
    }
  }
}

TEST(ReadCappedBody, TakesTheWholeCapAndRefusesTheByteBeyondIt) {
  // Full chunks of 'x' until `size` bytes have been handed out.
  std::size_t handed_out = 0;
  // Captured by reference and set before each run, so one reader serves both sizes.
  std::size_t size = 0;
  const auto reader = [&](std::span<std::uint8_t> buffer) -> std::optional<std::size_t> {
    // Reaches 0 once everything is handed out, which signals the end of the body. The subtraction
    // can't wrap, as count is never more than what remains.
    const std::size_t count = std::min(buffer.size(), size - handed_out);
    std::memset(buffer.data(), 'x', count);
    handed_out += count;
    return count;
  };

  size = kMaxRequestBody;
  const auto whole = read_capped_body(reader);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), kMaxRequestBody);
  EXPECT_EQ(whole->capacity(), kMaxRequestBody);

  // Without this reset the second run would have just one byte left to hand out and would pass as
  // a small body.
  handed_out = 0;
  size = kMaxRequestBody + 1;
  EXPECT_EQ(read_capped_body(reader), std::unexpected(BodyProblem::too_large));
  EXPECT_EQ(handed_out, kMaxRequestBody + 1);
}

TEST(RequestBody, ARefusedBodyLeavesTheRequestWithItsReasonAndNoBytes) {
  HttpRequest request;
  set_request_body(request, std::vector<std::uint8_t>{'a', 'b'});
  EXPECT_EQ(request.body, (std::vector<std::uint8_t>{'a', 'b'}));
  EXPECT_EQ(request.body_problem, BodyProblem::none);
  // Replaces the accepted body from above, so bytes left over from it would show.
  set_request_body(request, std::unexpected(BodyProblem::too_large));
  EXPECT_TRUE(request.body.empty());
  EXPECT_EQ(request.body_problem, BodyProblem::too_large);
}

TEST(MessageSize, CountsTheUtf8FormOfAUtf16MessageWithoutMakingIt) {
  struct Case {
    std::string what;
    std::u16string text;
    bool over;
  };
  // The divisions below hold for any cap: cap / 3 units of three bytes never exceed it, and one
  // unit more always does, even when the division rounds down.
  const std::size_t cap = kMaxRequestBody;
  const Case cases[] = {
      {"ASCII at the cap", std::u16string(cap, u'x'), false},
      {"ASCII one over the cap", std::u16string(cap + 1, u'x'), true},
      // Units under the cap whose UTF-8 form is over it.
      {"two-byte letters", std::u16string(cap / 2 + 1, u'\u00e9'), true},
      {"two-byte letters at the cap", std::u16string(cap / 2, u'\u00e9'), false},
      {"three-byte letters", std::u16string(cap / 3 + 1, u'\u20ac'), true},
      // A pair is one code point of four bytes, two per unit; a lone surrogate becomes U+FFFD.
      {"surrogate pairs at the cap",
       [&] {
         std::u16string pairs;
         for (std::size_t at = 0; at < cap / 4; ++at) pairs += u"\U0001F600";
         return pairs;
       }(),
       false},
      {"lone surrogates", std::u16string(cap / 3 + 1, u'\xd800'), true},
      {"lone surrogates at the cap", std::u16string(cap / 3, u'\xdc00'), false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    EXPECT_EQ(message_over_cap(test.text), test.over);
  }
  // Takes a bare length, for which the cap itself is still allowed.
  EXPECT_FALSE(message_length_over_cap(cap));
  EXPECT_TRUE(message_length_over_cap(cap + 1));
}

}  // namespace
}  // namespace novra::shell
