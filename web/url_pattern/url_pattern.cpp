/*
 * Builds URL patterns and matches URLs against them. A pattern string is first parsed into a
 * dictionary, and the dictionary overload of create normalises it, fills its gaps and compiles
 * eight components into components_, protocol before pathname because the scheme decides how a
 * pathname is read. To match, test and exec turn their input into eight strings in that same enum
 * order and run each component's expression on its own string, giving up at the first that fails.
 * An error from matching means the call was improper, while an input that does not parse is just
 * no match.
 */
#include "web/url_pattern/url_pattern.h"

#include "web/url/scheme.h"
#include "web/url_pattern/canonicalize.h"
#include "web/url_pattern/component.h"
#include "web/url_pattern/constructor_string.h"

namespace novra::web {

namespace url_pattern_detail {
namespace {

constexpr std::size_t index_of(UrlPatternComponent c) {
  return static_cast<std::size_t>(c);
}

// Wraps a canonicalizer chosen at compile time in a function that takes exactly one string_view,
// the shape handed to encoding_callback in create.
template <auto Canonicalize>
std::expected<std::string, Error> call(std::string_view value) {
  return Canonicalize(value);
}

// https://urlpattern.spec.whatwg.org/#hostname-pattern-is-an-ipv6-address
bool is_ipv6_hostname_pattern(std::string_view input) {
  // The second character is read below, so shorter input must leave here; a lone "[" therefore
  // counts as an ordinary hostname. "[::1]", "{[::1]}" and "\[::1\]" all count as IPv6.
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// An escaped "\[" on its own is written back as a bare "[", which is too short to read as an
// IPv6 address and is no hostname either; keep the escape so the written pattern builds again.
void keep_read_as_ipv6(std::string& written) {
  // Any longer string with a leading "[" already reads as IPv6, so only the exact string "["
  // changes, to "\[".
  if (written.starts_with('[') && !is_ipv6_hostname_pattern(written)) written.insert(0, 1, '\\');
}

using Components = std::array<std::string, kUrlPatternComponentCount>;

// The order must follow UrlPatternComponent, since matching pairs these strings with components_
// by index alone. An absent query or fragment becomes "", so a pattern cannot tell it from an
// empty one.
Components components_of(const Url& url) {
  return {url.scheme(), url.username(), url.password(),           url.hostname(),
          url.port(),   url.pathname(), url.query().value_or(""), url.fragment().value_or("")};
}

// Here a missing member becomes "", the text to be matched, whereas create turns a missing member
// into the wildcard "*".
Components components_of(const UrlPatternInit& init) {
  return {init.protocol.value_or(""), init.username.value_or(""), init.password.value_or(""),
          init.hostname.value_or(""), init.port.value_or(""),     init.pathname.value_or(""),
          init.search.value_or(""),   init.hash.value_or("")};
}

// The URL a test or exec input denotes, as its eight components; nothing when the input is no URL.
std::expected<std::optional<Components>, Error> input_components(const UrlPatternInput& input,
                                                                 std::optional<std::string_view> base_url) {
  if (const auto* init = std::get_if<UrlPatternInit>(&input)) {
    // This is the only error the function returns; the other failures below come back as nullopt,
    // which the callers report as no match.
    if (base_url) return std::unexpected(Error{"a base URL cannot be given with a URL pattern dictionary"});
    auto processed = process_init(*init, InitType::url);
    if (!processed) return std::nullopt;
    return components_of(*processed);
  }
  // Lives in the outer scope because the parse below takes a pointer to it.
  std::optional<Url> base;
  if (base_url) {
    auto parsed = parse_url(*base_url);
    // A base that does not parse means no match, even if the input would parse without it.
    if (!parsed) return std::nullopt;
    base = *std::move(parsed);
  }
  // The dictionary case has returned above, so the variant must hold a string here and std::get
  // cannot throw.
  auto url = parse_url(std::get<std::string>(input), base ? &*base : nullptr);
  if (!url) return std::nullopt;
  return components_of(*url);
}

}  // namespace
}  // namespace url_pattern_detail

using namespace url_pattern_detail;

std::expected<UrlPattern, Error> UrlPattern::create(std::string_view input,
                                                    std::optional<std::string_view> base_url,
                                                    UrlPatternOptions options) {
  auto init = parse_constructor_string(input);
  if (!init) return std::unexpected(init.error());
  // Without a protocol or a base there is nothing to resolve the pattern against. A base supplied
  // by the caller is enough, whatever the string itself lacks.
  if (!base_url && !init->protocol) {
    return std::unexpected(Error{"a relative URL pattern needs a base URL: \"" + std::string(input) + "\""});
  }
  // The base travels inside the dictionary, so the overload below serves both forms of
  // construction.
  if (base_url) init->base_url = std::string(*base_url);
  return create(*init, options);
}

// https://urlpattern.spec.whatwg.org/#url-pattern-create
std::expected<UrlPattern, Error> UrlPattern::create(const UrlPatternInit& init, UrlPatternOptions options) {
  auto processed = process_init(init, InitType::pattern);
  if (!processed) return std::unexpected(processed.error());
  // Members still absent after processing match anything. The check is for absence, not emptiness,
  // so a member set to "" stays "". The fill must come before the port check and the compile
  // steps, which dereference the members unchecked.
  for (std::optional<std::string>* member :
       {&processed->protocol, &processed->username, &processed->password, &processed->hostname,
        &processed->port, &processed->pathname, &processed->search, &processed->hash}) {
    if (!*member) *member = "*";
  }
  // A parsed URL drops its scheme's default port, so protocol "https" with port "443" must become
  // an empty port or it would never match. The comparison is on plain text, so a port pattern such
  // as "4*" is left alone.
  if (const auto port = default_port(*processed->protocol);
      port && *processed->port == std::to_string(*port)) {
    processed->port = "";
  }

  // Starts with eight null pointers. It is returned only once each step below has succeeded,
  // because matching and the getters dereference the components without a check.
  UrlPattern pattern;
  // Compiles one component and stores it in its slot. mend_written, when given, runs after
  // compilation and before the component becomes const, so it alters the reported pattern string
  // but not the expression used for matching.
  auto compile = [&](UrlPatternComponent c, const std::string& input, const EncodingCallback& encode,
                     const PatternOptions& pattern_options,
                     void (*mend_written)(std::string&) = nullptr) -> std::expected<void, Error> {
    auto compiled = compile_component(input, encode, pattern_options);
    if (!compiled) return std::unexpected(compiled.error());
    if (mend_written != nullptr) mend_written(compiled->pattern_string);
    pattern.components_[index_of(c)] = std::make_shared<const CompiledComponent>(*std::move(compiled));
    return {};
  };
  // The callbacks do not depend on the pattern, so they are built once, on the first call, and
  // shared by later ones; initialisation of function-local statics is thread-safe.
  static const EncodingCallback protocol = encoding_callback(call<canonicalize_protocol>);
  static const EncodingCallback username = encoding_callback(call<canonicalize_username>);
  static const EncodingCallback password = encoding_callback(call<canonicalize_password>);
  static const EncodingCallback hostname =
      encoding_callback([](std::string_view v) { return canonicalize_hostname(v); });
  static const EncodingCallback ipv6_hostname = encoding_callback(call<canonicalize_ipv6_hostname>);
  static const EncodingCallback port =
      encoding_callback([](std::string_view v) { return canonicalize_port(v); });
  static const EncodingCallback pathname = encoding_callback(call<canonicalize_pathname>);
  static const EncodingCallback opaque_pathname = encoding_callback(call<canonicalize_opaque_pathname>);
  static const EncodingCallback search = encoding_callback(call<canonicalize_search>);
  static const EncodingCallback hash = encoding_callback(call<canonicalize_hash>);

  // The caller's ignore_case reaches only pathname, search and hash; protocol to port compile with
  // fixed options.
  const PatternOptions compile_options{.ignore_case = options.ignore_case};
  // Each later step runs only if step still holds success, so the first failure skips the rest and
  // its error is the one returned.
  std::expected<void, Error> step =
      compile(UrlPatternComponent::protocol, *processed->protocol, protocol, kDefaultOptions);
  if (step) step = compile(UrlPatternComponent::username, *processed->username, username, kDefaultOptions);
  if (step) step = compile(UrlPatternComponent::password, *processed->password, password, kDefaultOptions);
  if (step) {
    // Decided on the pattern text before compilation, since the choice selects both the
    // canonicalizer and the mending of the written form.
    const bool ipv6 = is_ipv6_hostname_pattern(*processed->hostname);
    step = compile(UrlPatternComponent::hostname, *processed->hostname, ipv6 ? ipv6_hostname : hostname,
                   kHostnameOptions, ipv6 ? keep_read_as_ipv6 : nullptr);
  }
  if (step) step = compile(UrlPatternComponent::port, *processed->port, port, kDefaultOptions);
  if (step) {
    // Reads the compiled protocol component, so the protocol step must already have filled its
    // slot. The answer picks between the ordinary and the opaque pathname canonicalizer.
    if (matches_special_scheme(*pattern.components_[index_of(UrlPatternComponent::protocol)])) {
      // A copy, because ignore_case has to be added to the shared pathname settings.
      PatternOptions pathname_options = kPathnameOptions;
      pathname_options.ignore_case = options.ignore_case;
      step = compile(UrlPatternComponent::pathname, *processed->pathname, pathname, pathname_options);
    } else {
      step = compile(UrlPatternComponent::pathname, *processed->pathname, opaque_pathname, compile_options);
    }
  }
  if (step) step = compile(UrlPatternComponent::search, *processed->search, search, compile_options);
  if (step) step = compile(UrlPatternComponent::hash, *processed->hash, hash, compile_options);
  if (!step) return std::unexpected(step.error());
  return pattern;
}

std::expected<bool, Error> UrlPattern::test(const UrlPatternInput& input,
                                            std::optional<std::string_view> base_url) const {
  auto components = input_components(input, base_url);
  if (!components) return std::unexpected(components.error());
  // Two layers are unwrapped here: the expected held no error, but the optional inside is empty
  // because the input was no URL.
  if (!*components) return false;
  for (std::size_t i = 0; i < kUrlPatternComponentCount; ++i) {
    if (!components_[i]->regexp.test((**components)[i])) return false;
  }
  return true;
}

// With the URL already parsed, neither the dictionary error nor the parse failure can arise, so a
// plain bool is enough.
bool UrlPattern::test(const Url& url) const {
  const Components components = components_of(url);
  for (std::size_t i = 0; i < kUrlPatternComponentCount; ++i) {
    if (!components_[i]->regexp.test(components[i])) return false;
  }
  return true;
}

// https://urlpattern.spec.whatwg.org/#url-pattern-match
std::expected<std::optional<UrlPatternResult>, Error> UrlPattern::exec(
    const UrlPatternInput& input, std::optional<std::string_view> base_url) const {
  auto components = input_components(input, base_url);
  if (!components) return std::unexpected(components.error());
  if (!*components) return std::nullopt;
  UrlPatternResult result;
  // Records what the caller passed, not the parsed form: one entry, or two when a string came with
  // a base URL.
  result.inputs.push_back(input);
  if (base_url && std::holds_alternative<std::string>(input))
    result.inputs.emplace_back(std::string(*base_url));
  for (std::size_t i = 0; i < kUrlPatternComponentCount; ++i) {
    const CompiledComponent& component = *components_[i];
    auto captures = component.regexp.exec((**components)[i]);
    // A single failing component discards the groups gathered so far; a partial result is never
    // returned.
    if (!captures) return std::nullopt;
    UrlPatternComponentResult& out = result.components[i];
    // Moved out only after exec has read it; each component string is used once.
    out.input = std::move((**components)[i]);
    for (std::size_t g = 0; g < component.group_names.size(); ++g) {
      // Capture numbers start at 1, so capture 1 is read from index 0, and a 0 here would wrap the
      // index. group_captures must be as long as group_names.
      const std::size_t capture = component.group_captures[g];
      std::optional<std::string> value =
          capture <= captures->size() ? std::move((*captures)[capture - 1]) : std::nullopt;
      out.groups.emplace_back(component.group_names[g], std::move(value));
    }
  }
  return result;
}

// The reference points into the shared component, so it stays valid while some copy of the pattern
// still holds that component.
const std::string& UrlPattern::component(UrlPatternComponent c) const {
  return components_[static_cast<std::size_t>(c)]->pattern_string;
}
const std::string& UrlPattern::protocol() const {
  return component(UrlPatternComponent::protocol);
}
const std::string& UrlPattern::username() const {
  return component(UrlPatternComponent::username);
}
const std::string& UrlPattern::password() const {
  return component(UrlPatternComponent::password);
}
const std::string& UrlPattern::hostname() const {
  return component(UrlPatternComponent::hostname);
}
const std::string& UrlPattern::port() const {
  return component(UrlPatternComponent::port);
}
const std::string& UrlPattern::pathname() const {
  return component(UrlPatternComponent::pathname);
}
const std::string& UrlPattern::search() const {
  return component(UrlPatternComponent::search);
}
const std::string& UrlPattern::hash() const {
  return component(UrlPatternComponent::hash);
}
bool UrlPattern::has_regexp_groups() const {
  // One component with such a group is enough to make the whole pattern answer true.
  for (const auto& component : components_) {
    if (component->has_regexp_groups) return true;
  }
  return false;
}

}  // namespace novra::web
