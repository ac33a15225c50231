/*
 * Parses one component's pattern into a list of parts and writes such a list back as a regular
 * expression or as a pattern string. PatternParser gathers plain characters in
 * pending_fixed_value_, and a group first turns that text into a part of its own, so the parts
 * keep the order of the pattern. Fixed text, prefixes and suffixes pass through the encoding
 * callback on the way. Both generators rely on wildcard parts having an empty value, as they write
 * the wildcard expression from the type.
 */
#include "web/url_pattern/parts.h"

#include <algorithm>

#include "web/url_pattern/text.h"
#include "web/url_pattern/tokenizer.h"

namespace novra::web::url_pattern_detail {
namespace {

constexpr std::u32string_view kFullWildcardRegexp = U".*";

// A backslash before each code point of input that is one of special.
std::u32string escape_with_backslash(std::u32string_view input, std::u32string_view special) {
  std::u32string result;
  for (char32_t c : input) {
    if (special.find(c) != std::u32string_view::npos) result += U'\\';
    result += c;
  }
  return result;
}

// https://urlpattern.spec.whatwg.org/#escape-a-regexp-string
std::u32string escape_regexp_string(std::u32string_view input) {
  return escape_with_backslash(input, U".+*?^${}()[]|/\\");
}

// https://urlpattern.spec.whatwg.org/#generate-a-segment-wildcard-regexp
std::u32string segment_wildcard_regexp(const PatternOptions& options) {
  // For the delimiter / this gives [^\/]+?, and without a delimiter [^]+?, which in JavaScript
  // syntax takes any character. PatternParser compares custom expressions with this exact text, so
  // one counts as a segment wildcard just when it is spelt the same.
  std::u32string result = U"[^";
  if (options.delimiter) result += escape_regexp_string(std::u32string_view(&*options.delimiter, 1));
  result += U"]+?";
  return result;
}

std::u32string_view modifier_string(PartModifier modifier) {
  switch (modifier) {
    case PartModifier::zero_or_more:
      return U"*";
    case PartModifier::optional:
      return U"?";
    case PartModifier::one_or_more:
      return U"+";
    case PartModifier::none:
      break;
  }
  return U"";
}

// Named groups in a custom expression; the tokenizer already allows no other capturing group.
std::size_t count_named_groups(std::u32string_view regexp) {
  // Skips escapes and character classes, where a parenthesis opens no group, and leaves out the
  // lookbehinds (?<= and (?<!. So (?<y>a)[(?<z] gives 1. generate_regexp_and_names needs the count
  // to number the groups that follow.
  std::size_t count = 0;
  bool in_class = false;
  for (std::size_t i = 0; i < regexp.size(); ++i) {
    const char32_t c = regexp[i];
    if (c == U'\\') {
      ++i;
    } else if (in_class) {
      in_class = c != U']';
    } else if (c == U'[') {
      in_class = true;
    } else if (c == U'(' && regexp.substr(i + 1, 2) == U"?<" && i + 3 < regexp.size() &&
               regexp[i + 3] != U'=' && regexp[i + 3] != U'!') {
      ++count;
    }
  }
  return count;
}

bool equals_code_point(std::u32string_view text, const std::optional<char32_t>& c) {
  return c ? text.size() == 1 && text[0] == *c : text.empty();
}

// options_ and encode_ are references, so their targets have to outlive the parser. run() moves
// parts_ out and is meant for one call. Token pointers stay valid because tokens_ doesn't change
// after construction.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const PatternOptions& options, const EncodingCallback& encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(encode),
        segment_wildcard_regexp_(segment_wildcard_regexp(options)) {}

  std::expected<std::vector<Part>, Error> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = try_consume(TokenType::character);
      const Token* name_token = try_consume(TokenType::name);
      const Token* regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || regexp_or_wildcard_token != nullptr) {
        std::u32string prefix = char_token != nullptr ? char_token->value : U"";
        // Outside braces, just the option's prefix character joins the group. With prefix /, the
        // pattern /:id keeps / as its prefix, while in a:id the a goes to the fixed text.
        if (!prefix.empty() && !equals_code_point(prefix, options_.prefix)) {
          pending_fixed_value_ += prefix;
          prefix.clear();
        }
        if (auto added = maybe_add_part_from_pending_fixed_value(); !added)
          return std::unexpected(added.error());
        const Token* modifier_token = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard_token, U"", modifier_token);
            !added) {
          return std::unexpected(added.error());
        }
        continue;
      }
      const Token* fixed_token = char_token != nullptr ? char_token : try_consume(TokenType::escaped_char);
      if (fixed_token != nullptr) {
        pending_fixed_value_ += fixed_token->value;
        continue;
      }
      if (try_consume(TokenType::open) != nullptr) {
        // Inside braces any text may be prefix or suffix, whatever the options say. Text, at most
        // one group, and text again is what fits before the }, so a nested { ends in the error
        // below.
        std::u32string prefix = consume_text();
        name_token = try_consume(TokenType::name);
        regexp_or_wildcard_token = try_consume_regexp_or_wildcard(name_token);
        std::u32string suffix = consume_text();
        if (try_consume(TokenType::close) == nullptr) return syntax_error("a \"{\" without its \"}\"");
        const Token* modifier_token = try_consume_modifier();
        if (auto added = add_part(prefix, name_token, regexp_or_wildcard_token, suffix, modifier_token);
            !added) {
          return std::unexpected(added.error());
        }
        continue;
      }
      if (auto added = maybe_add_part_from_pending_fixed_value(); !added)
        return std::unexpected(added.error());
      // What is left must be the end token; a modifier with nothing to modify, as in a+, fails
      // here. Consuming the end token takes index_ to the size and ends the loop.
      if (try_consume(TokenType::end) == nullptr) return syntax_error("unexpected pattern syntax");
    }
    return std::move(parts_);
  }

 private:
  const Token* try_consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }
  const Token* try_consume_modifier() {
    const Token* token = try_consume(TokenType::other_modifier);
    return token != nullptr ? token : try_consume(TokenType::asterisk);
  }
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = try_consume(TokenType::regexp);
    // After a name or an expression, * is a modifier and is left for try_consume_modifier: in :a*
    // it repeats the group, while on its own it is a wildcard.
    if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::asterisk);
    return token;
  }
  std::u32string consume_text() {
    std::u32string result;
    while (true) {
      const Token* token = try_consume(TokenType::character);
      if (token == nullptr) token = try_consume(TokenType::escaped_char);
      if (token == nullptr) return result;
      result += token->value;
    }
  }

  std::expected<void, Error> maybe_add_part_from_pending_fixed_value() {
    if (pending_fixed_value_.empty()) return {};
    auto encoded = encode_(pending_fixed_value_);
    if (!encoded) return std::unexpected(encoded.error());
    pending_fixed_value_.clear();
    // Canonicalising can leave nothing of the text (a tab; "/./" in a path). The standard keeps such a
    // part, and then writes the wildcards around it side by side ("*" "" "*+" as "**+"), a pattern
    // string that reads back as something else or not at all. An empty text matches nothing either
    // way, so it is left out.
    if (encoded->empty()) return {};
    parts_.push_back(Part{PartType::fixed_text, *std::move(encoded), PartModifier::none, U"", U"", U""});
    return {};
  }

  std::expected<void, Error> add_part(const std::u32string& prefix, const Token* name_token,
                                      const Token* regexp_or_wildcard_token, const std::u32string& suffix,
                                      const Token* modifier_token) {
    PartModifier modifier = PartModifier::none;
    if (modifier_token != nullptr) {
      modifier = modifier_token->value == U"?"   ? PartModifier::optional
                 : modifier_token->value == U"*" ? PartModifier::zero_or_more
                                                 : PartModifier::one_or_more;
    }
    // Braces without a group or modifier are plain text, so a{b}c gathers as abc and becomes one
    // part. The suffix is empty in this case, since the first consume_text has taken the whole
    // text as prefix.
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr && modifier == PartModifier::none) {
      pending_fixed_value_ += prefix;
      return {};
    }
    if (auto added = maybe_add_part_from_pending_fixed_value(); !added) return added;
    if (name_token == nullptr && regexp_or_wildcard_token == nullptr) {
      // A "{text}" group with a modifier: fixed text that may repeat or be left out.
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded) return std::unexpected(encoded.error());
      // As for plain text: "{<tab>}+" would be written back as "{}+", which reads as nothing at all.
      if (encoded->empty()) return {};
      parts_.push_back(Part{PartType::fixed_text, *std::move(encoded), modifier, U"", U"", U""});
      return {};
    }

    std::u32string regexp_value;
    if (regexp_or_wildcard_token == nullptr) {
      regexp_value = segment_wildcard_regexp_;
    } else if (regexp_or_wildcard_token->type == TokenType::asterisk) {
      regexp_value = kFullWildcardRegexp;
    } else {
      regexp_value = regexp_or_wildcard_token->value;
    }
    // Normalises by text: a custom (.*) becomes the same part as *. The value is cleared because
    // the generators write it from the type.
    PartType type = PartType::regexp;
    if (regexp_value == segment_wildcard_regexp_) {
      type = PartType::segment_wildcard;
      regexp_value.clear();
    } else if (regexp_value == kFullWildcardRegexp) {
      type = PartType::full_wildcard;
      regexp_value.clear();
    }

    std::u32string name;
    if (name_token != nullptr) {
      name = name_token->value;
    } else {
      for (char c : std::to_string(next_numeric_name_++)) name += static_cast<char32_t>(c);
    }
    if (std::ranges::any_of(parts_, [&](const Part& part) { return part.name == name; })) {
      return syntax_error("a group name used twice");
    }

    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return std::unexpected(encoded_prefix.error());
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return std::unexpected(encoded_suffix.error());
    parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                          *std::move(encoded_prefix), *std::move(encoded_suffix)});
    return {};
  }

  static std::unexpected<Error> syntax_error(const char* what) {
    return std::unexpected(Error{std::string("invalid URL pattern: ") + what});
  }

  std::vector<Token> tokens_;
  const PatternOptions& options_;
  const EncodingCallback& encode_;
  std::u32string segment_wildcard_regexp_;
  std::vector<Part> parts_;
  std::u32string pending_fixed_value_;
  std::size_t index_ = 0;
  std::uint64_t next_numeric_name_ = 0;
};

}  // namespace

// https://urlpattern.spec.whatwg.org/#parse-a-pattern-string
std::expected<std::vector<Part>, Error> parse_pattern_string(std::u32string_view input,
                                                             const PatternOptions& options,
                                                             const EncodingCallback& encode) {
  auto tokens = tokenize(input, TokenizePolicy::strict);
  if (!tokens) return std::unexpected(tokens.error());
  return PatternParser(*std::move(tokens), options, encode).run();
}

// https://urlpattern.spec.whatwg.org/#generate-a-regular-expression-and-name-list
RegexpAndNames generate_regexp_and_names(const std::vector<Part>& parts, const PatternOptions& options) {
  const std::u32string segment_wildcard = segment_wildcard_regexp(options);
  std::u32string result = U"^";
  RegexpAndNames out;
  // Capture 0 is the whole match, so groups start at 1.
  std::size_t next_capture = 1;
  for (const Part& part : parts) {
    const std::u32string_view modifier = modifier_string(part.modifier);
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_regexp_string(part.value);
      } else {
        // A non-capturing group makes the modifier cover the whole text without shifting the
        // capture numbers: {ab}+ gives (?:ab)+.
        result += U"(?:" + escape_regexp_string(part.value) + U")";
        result += modifier;
      }
      continue;
    }
    out.names.push_back(to_utf8(part.name));
    out.capture_numbers.push_back(next_capture);
    // Named groups inside a custom expression take numbers too. If the first part's value is
    // (?<y>a), that part has capture 1, y has 2 and the next part gets 3.
    next_capture += 1 + (part.type == PartType::regexp ? count_named_groups(part.value) : 0);
    std::u32string regexp_value = part.value;
    if (part.type == PartType::segment_wildcard) {
      regexp_value = segment_wildcard;
    } else if (part.type == PartType::full_wildcard) {
      regexp_value = kFullWildcardRegexp;
    }
    const bool single = part.modifier == PartModifier::none || part.modifier == PartModifier::optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      if (single) {
        result += U"(" + regexp_value + U")";
        result += modifier;
      } else {
        // The repetition goes inside the capture; outside it, the capture would hold the last
        // repetition alone.
        result += U"((?:" + regexp_value + U")";
        result += modifier;
        result += U")";
      }
      continue;
    }
    const std::u32string prefix = escape_regexp_string(part.prefix);
    const std::u32string suffix = escape_regexp_string(part.suffix);
    if (single) {
      // The modifier sits outside prefix and suffix, so they come and go with the group. With / as
      // prefix and delimiter, /:id? gives (?:\/([^\/]+?))? and an empty text matches as well.
      result += U"(?:" + prefix + U"(" + regexp_value + U")" + suffix + U")";
      result += modifier;
      continue;
    }
    // A repeated group with a prefix or suffix: the group captures every repetition, with the
    // separators between them.
    result += U"(?:" + prefix + U"((?:" + regexp_value + U")(?:" + suffix + prefix + U"(?:" + regexp_value +
              U"))*)" + suffix + U")";
    // The expression above needs at least one repetition, so * makes the whole of it optional.
    // With / as prefix and delimiter, /:p* captures a/b from /a/b and also matches an empty text.
    if (part.modifier == PartModifier::zero_or_more) result += U"?";
  }
  // Together with the ^ at the start, this makes the expression match the whole component, not a
  // piece of it.
  result += U"$";
  out.regexp = to_utf8(result);
  return out;
}

// https://urlpattern.spec.whatwg.org/#escape-a-pattern-string
std::u32string escape_pattern_string(std::u32string_view input) {
  return escape_with_backslash(input, U"+*?:{}()\\");
}

// https://urlpattern.spec.whatwg.org/#generate-a-pattern-string
std::u32string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options) {
  const std::u32string segment_wildcard = segment_wildcard_regexp(options);
  std::u32string result;
  for (std::size_t index = 0; index < parts.size(); ++index) {
    const Part& part = parts[index];
    const Part* previous_part = index > 0 ? &parts[index - 1] : nullptr;
    const Part* next_part = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
    if (part.type == PartType::fixed_text) {
      if (part.modifier == PartModifier::none) {
        result += escape_pattern_string(part.value);
      } else {
        result += U"{" + escape_pattern_string(part.value) + U"}";
        result += modifier_string(part.modifier);
      }
      continue;
    }
    // Automatic names start with a digit and aren't written out; parsing the string again assigns
    // them anew.
    const bool custom_name = !part.name.empty() && !is_ascii_digit(part.name[0]);
    // Outside braces the parser takes no suffix, and no prefix but the option's character, so such
    // a group needs braces to read back the same.
    bool needs_grouping =
        !part.suffix.empty() || (!part.prefix.empty() && !equals_code_point(part.prefix, options.prefix));
    if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
        part.modifier == PartModifier::none && next_part != nullptr && next_part->prefix.empty() &&
        next_part->suffix.empty()) {
      // Keep ":name" from swallowing the next part's text on reparsing.
      if (next_part->type == PartType::fixed_text) {
        // For :a followed by the text b, :ab would read as one name, so it is written {:a}b.
        needs_grouping = !next_part->value.empty() && is_valid_name_code_point(next_part->value[0], false);
      } else {
        // An unnamed group right after :a would read as the expression of a, so :a followed by (b)
        // is written {:a}(b).
        needs_grouping = !next_part->name.empty() && is_ascii_digit(next_part->name[0]);
      }
    }
    if (!needs_grouping && part.prefix.empty() && previous_part != nullptr &&
        previous_part->type == PartType::fixed_text && !previous_part->value.empty() && options.prefix &&
        previous_part->value.back() == *options.prefix) {
      // A group without a prefix would pick up the prefix character that ends the text before it.
      // With prefix /, the text / and then a bare :a is written /{:a}.
      needs_grouping = true;
    }
    if (needs_grouping) result += U"{";
    result += escape_pattern_string(part.prefix);
    if (custom_name) result += U":" + part.name;
    if (part.type == PartType::regexp) {
      result += U"(" + part.value + U")";
    } else if (part.type == PartType::segment_wildcard && !custom_name) {
      result += U"(" + segment_wildcard + U")";
    } else if (part.type == PartType::full_wildcard) {
      // A bare * directly after a group without a modifier would read as that group's modifier, so
      // (.*) is written there. A named wildcard needs (.*) too, as :a alone means a segment
      // wildcard.
      if (!custom_name &&
          (previous_part == nullptr || previous_part->type == PartType::fixed_text ||
           previous_part->modifier != PartModifier::none || needs_grouping || !part.prefix.empty())) {
        result += U"*";
      } else {
        result += U"(" + std::u32string(kFullWildcardRegexp) + U")";
      }
    }
    if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
        is_valid_name_code_point(part.suffix[0], false)) {
      // Ends the name before the suffix begins: name a with suffix b is written {:a\b}, since
      // {:ab} would read as the name ab.
      result += U"\\";
    }
    result += escape_pattern_string(part.suffix);
    if (needs_grouping) result += U"}";
    result += modifier_string(part.modifier);
  }
  return result;
}

}  // namespace novra::web::url_pattern_detail
