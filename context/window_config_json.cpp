/*
 * Turns the JSON form of one window into a WindowConfig, starting from the struct's defaults and
 * overwriting a member for each key recognised. Both entry points, one for an already parsed value
 * and one for text, reduce their input to a list of keys plus an object and hand these to
 * read_members. That resolves each key through a constant table whose entries pair a spelling with
 * a reader bound to one member. Errors travel back as values through std::expected, and the first
 * one ends the reading, so a caller gets a whole record or none.
 */
#include "context/window_config_json.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "context/window_label.h"
#include "web/ascii.h"
#include "web/url/url.h"

namespace novra::context {
namespace {

using nlohmann::json;
using Result = std::expected<void, Error>;

// Gives the readers one wording for a refusal. For key "width" and expected "a number" the text
// is: invalid value for `width`: expected a number.
Error invalid(std::string_view key, std::string_view expected) {
  std::string message = "invalid value for `";
  message.append(key).append("`: expected ").append(expected);
  return Error{std::move(message)};
}

// ---- readers of one value -------------------------------------------------------------

std::expected<bool, Error> as_bool(std::string_view key, const json& value) {
  // The type is tested before get, which would throw on a mismatch; the readers report by return
  // value instead. Neither 0 and 1 nor the string "true" counts as a boolean.
  if (!value.is_boolean()) return std::unexpected(invalid(key, "a boolean"));
  return value.get<bool>();
}

std::expected<double, Error> as_number(std::string_view key, const json& value) {
  // Integers and fractions both pass, so 800 and 800.5 are equally valid and end up as double. A
  // number in quotes is refused.
  if (!value.is_number()) return std::unexpected(invalid(key, "a number"));
  return value.get<double>();
}

std::expected<std::string, Error> as_string(std::string_view key, const json& value) {
  if (!value.is_string()) return std::unexpected(invalid(key, "a string"));
  return value.get<std::string>();
}

std::expected<std::uint8_t, Error> as_byte(std::string_view key, const json& value) {
  // The range is tested on the 64-bit value, before the narrowing cast could wrap 256 to 0. A
  // number written with a fraction, such as 255.0, is stored as floating point and is refused even
  // though its value is whole.
  if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 255) {
    return std::unexpected(invalid(key, "an integer from 0 to 255"));
  }
  return static_cast<std::uint8_t>(value.get<std::int64_t>());
}

// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", or an array of three or four bytes.
std::expected<Color, Error> as_color(std::string_view key, const json& value) {
  constexpr std::string_view kColorForms = "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a])";
  std::vector<std::uint8_t> channels;
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // For an empty string this subtraction wraps to the largest size_t. That does no harm because
    // the next condition tests text.empty() first, before text[0] or the digit count is looked at.
    const std::size_t digits = text.size() - 1;
    if (text.empty() || text[0] != '#' || (digits != 3 && digits != 4 && digits != 6 && digits != 8)) {
      return std::unexpected(invalid(key, kColorForms));
    }
    // Up to four digits means one digit per channel, otherwise two. Either way the loop yields
    // three or four channels, since the accepted counts are 3, 4, 6 and 8.
    const std::size_t width = digits <= 4 ? 1 : 2;
    for (std::size_t i = 1; i < text.size(); i += width) {
      const int high = web::ascii_hex_digit_value(text[i]);
      // With a width of 1 this index equals i, so the single digit serves as both halves: "#f80"
      // gives 15*16+15 = 255, 8*16+8 = 136 and 0. With a width of 2 it is the second digit of the
      // pair. The length check above keeps it inside the text.
      const int low = web::ascii_hex_digit_value(text[i + width - 1]);
      if (high < 0 || low < 0) return std::unexpected(invalid(key, kColorForms));
      channels.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
  } else if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
    // An array of another length falls through to the general colour error, while a bad channel
    // gets the byte error from as_byte, under the same key.
    for (const json& channel : value) {
      auto byte = as_byte(key, channel);
      if (!byte) return std::unexpected(byte.error());
      channels.push_back(*byte);
    }
  } else {
    return std::unexpected(invalid(key, kColorForms));
  }
  // Both branches leave at least three channels here, so the indexing is in range. When no fourth
  // one was given, the colour is opaque.
  return Color{channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : std::uint8_t{255}};
}

// Unlike as_window_url, text that does not parse as a URL is an error here, not a path.
std::expected<web::Url, Error> as_url(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  auto url = web::parse_url(*text);
  if (!url) return std::unexpected(invalid(key, "an absolute URL"));
  return std::move(*url);
}

// An absolute URL is external ("http", "https") or of a custom scheme; any other text is a
// path inside the program's own content.
std::expected<WindowUrl, Error> as_window_url(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  auto url = web::parse_url(*text);
  // Failure to parse is an answer here, not an error: a relative text such as "index.html" becomes
  // an AppPath. The only error this reader can return is for a value that is not a string.
  if (!url) return AppPath{std::move(*text)};
  if (url->scheme() == "http" || url->scheme() == "https") return ExternalUrl{std::move(*url)};
  return CustomSchemeUrl{std::move(*url)};
}

std::expected<LogicalPosition, Error> as_position(std::string_view key, const json& value) {
  // The contains tests must come before the subscripts, because operator[] on a const json object
  // requires the key to exist. Both coordinates are needed; one alone is refused, and so is a
  // null.
  if (!value.is_object() || !value.contains("x") || !value.contains("y") || !value["x"].is_number() ||
      !value["y"].is_number()) {
    return std::unexpected(invalid(key, "a position {\"x\": number, \"y\": number}"));
  }
  return LogicalPosition{value["x"].get<double>(), value["y"].get<double>()};
}

// A flag of false is still a value: it leaves the optional member set and holding false, whereas
// null, handled by the caller, leaves it empty.
std::expected<PreventOverflow, Error> as_prevent_overflow(std::string_view key, const json& value) {
  if (value.is_boolean()) return PreventOverflow{value.get<bool>()};
  if (value.is_object() && value.contains("width") && value.contains("height") &&
      value["width"].is_number() && value["height"].is_number()) {
    return PreventOverflow{LogicalSize{value["width"].get<double>(), value["height"].get<double>()}};
  }
  return std::unexpected(invalid(key, "a boolean or a margin {\"width\": number, \"height\": number}"));
}

// Each part may be missing or null, which leaves that part at its default, so {} gives an empty
// effect list and no state, radius or colour. Keys other than the four looked up are ignored.
// Errors from inside the object carry the outer key, not the name of the part.
std::expected<WindowEffects, Error> as_window_effects(std::string_view key, const json& value) {
  if (!value.is_object()) return std::unexpected(invalid(key, "an object"));
  WindowEffects effects;
  if (const auto found = value.find("effects"); found != value.end() && !found->is_null()) {
    if (!found->is_array()) return std::unexpected(invalid(key, "a list of effect names"));
    for (const json& effect : *found) {
      if (!effect.is_string()) return std::unexpected(invalid(key, "a list of effect names"));
      effects.effects.push_back(effect.get<std::string>());
    }
  }
  if (const auto found = value.find("state"); found != value.end() && !found->is_null()) {
    auto state = as_string(key, *found);
    if (!state) return std::unexpected(state.error());
    effects.state = std::move(*state);
  }
  if (const auto found = value.find("radius"); found != value.end() && !found->is_null()) {
    auto radius = as_number(key, *found);
    if (!radius) return std::unexpected(radius.error());
    effects.radius = *radius;
  }
  if (const auto found = value.find("color"); found != value.end() && !found->is_null()) {
    auto color = as_color(key, *found);
    if (!color) return std::unexpected(color.error());
    effects.color = *color;
  }
  return effects;
}

std::expected<std::array<std::uint8_t, 16>, Error> as_store_identifier(std::string_view key,
                                                                       const json& value) {
  // The length must match exactly; nothing is padded or cut. This also keeps value[i] in range in
  // the loop below.
  if (!value.is_array() || value.size() != 16) return std::unexpected(invalid(key, "16 bytes"));
  std::array<std::uint8_t, 16> identifier{};
  for (std::size_t i = 0; i < identifier.size(); ++i) {
    auto byte = as_byte(key, value[i]);
    if (!byte) return std::unexpected(byte.error());
    identifier[i] = *byte;
  }
  return identifier;
}

std::expected<std::string, Error> as_label(std::string_view key, const json& value) {
  auto label = as_string(key, value);
  if (!label) return label;
  // The text has to pass check_window_label as well as being a string. Its error is handed on as
  // it is, without the wording that invalid adds.
  if (auto valid = check_window_label(*label); !valid) return std::unexpected(valid.error());
  return label;
}

std::expected<Theme, Error> as_theme(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  // Any string other than "dark", in whatever case, selects the light theme; an unknown name is
  // not refused. Only a value that is not a string is an error.
  return web::equals_ignoring_ascii_case(*text, "dark") ? Theme::dark : Theme::light;
}

std::expected<TitleBarStyle, Error> as_title_bar_style(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  // Lower-casing first lets "Overlay" and "overlay" match alike. An unrecognised style falls back
  // to visible instead of failing.
  const std::string style = web::ascii_lowercase(*text);
  if (style == "overlay") return TitleBarStyle::overlay;
  if (style == "transparent") return TitleBarStyle::transparent;
  return TitleBarStyle::visible;
}

std::expected<BackgroundThrottling, Error> as_background_throttling(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  // These names are compared exactly, so "Suspend" is refused, and unknown names are errors. This
  // is stricter than the theme and title bar readers.
  if (*text == "disabled") return BackgroundThrottling::disabled;
  if (*text == "suspend") return BackgroundThrottling::suspend;
  if (*text == "throttle") return BackgroundThrottling::throttle;
  return std::unexpected(invalid(key, "one of \"disabled\", \"suspend\", \"throttle\""));
}

std::expected<ScrollBarStyle, Error> as_scroll_bar_style(std::string_view key, const json& value) {
  auto text = as_string(key, value);
  if (!text) return std::unexpected(text.error());
  // Matching is case-sensitive here too, and an unknown name is an error, not a fallback to the
  // default style.
  if (*text == "default") return ScrollBarStyle::default_style;
  if (*text == "fluentOverlay") return ScrollBarStyle::fluent_overlay;
  return std::unexpected(invalid(key, "one of \"default\", \"fluentOverlay\""));
}

// ---- binding readers to members -------------------------------------------------------

using MemberReader = Result (*)(std::string_view key, const json& value, WindowConfig& window);

// A required member: null is an error like any other wrong type.
template <auto Member, auto Read>
Result required(std::string_view key, const json& value, WindowConfig& window) {
  // Read and Member are template arguments, so each pairing becomes a plain function with the
  // MemberReader signature and can sit in a constant table. The member is assigned only after the
  // read succeeded. Assigning to a std::optional member also marks it as present.
  auto read = Read(key, value);
  if (!read) return std::unexpected(read.error());
  window.*Member = std::move(*read);
  return {};
}

// An optional member: null means absent.
template <auto Member, auto Read>
Result optional(std::string_view key, const json& value, WindowConfig& window) {
  // Null has to be caught before Read runs, because the value readers would refuse it as a wrong
  // type. Every other value takes the same path as a required member.
  if (value.is_null()) {
    (window.*Member).reset();
    return {};
  }
  return required<Member, Read>(key, value, window);
}

// One row of the table that ties a JSON key to the WindowConfig member it fills. Rows are compared
// by address when looking for duplicates, so all accepted spellings of a member must belong to a
// single row.
struct Member {
  std::string_view key;  // as the configuration names it
  MemberReader read;
  std::string_view extra_form = {};  // a further accepted spelling, if any
  bool single_form = false;          // no hyphenated spelling
};

using W = WindowConfig;

// A new WindowConfig member is read from JSON only once it has a row here. Use optional for
// std::optional members and required for the rest, since optional calls reset() on the member. The
// key column holds the camel-case spelling, from which the hyphenated one is derived and which
// error messages show.
constexpr Member kMembers[] = {
    {"label", required<&W::label, as_label>},
    {"create", required<&W::create, as_bool>},
    {"url", required<&W::url, as_window_url>},
    {"userAgent", optional<&W::user_agent, as_string>},
    {"dragDropEnabled", required<&W::drag_drop_enabled, as_bool>},
    {"center", required<&W::center, as_bool>},
    {"x", optional<&W::x, as_number>},
    {"y", optional<&W::y, as_number>},
    {"width", required<&W::width, as_number>},
    {"height", required<&W::height, as_number>},
    {"minWidth", optional<&W::min_width, as_number>},
    {"minHeight", optional<&W::min_height, as_number>},
    {"maxWidth", optional<&W::max_width, as_number>},
    {"maxHeight", optional<&W::max_height, as_number>},
    {"preventOverflow", optional<&W::prevent_overflow, as_prevent_overflow>},
    {"resizable", required<&W::resizable, as_bool>},
    {"maximizable", required<&W::maximizable, as_bool>},
    {"minimizable", required<&W::minimizable, as_bool>},
    {"closable", required<&W::closable, as_bool>},
    {"title", required<&W::title, as_string>},
    {"fullscreen", required<&W::fullscreen, as_bool>},
    {"focus", required<&W::focus, as_bool>},
    {"focusable", required<&W::focusable, as_bool>},
    {"transparent", required<&W::transparent, as_bool>},
    {"maximized", required<&W::maximized, as_bool>},
    {"visible", required<&W::visible, as_bool>},
    {"decorations", required<&W::decorations, as_bool>},
    {"alwaysOnBottom", required<&W::always_on_bottom, as_bool>},
    {"alwaysOnTop", required<&W::always_on_top, as_bool>},
    {"visibleOnAllWorkspaces", required<&W::visible_on_all_workspaces, as_bool>},
    {"contentProtected", required<&W::content_protected, as_bool>},
    {"skipTaskbar", required<&W::skip_taskbar, as_bool>},
    {"windowClassname", optional<&W::window_classname, as_string>, {}, true},
    {"theme", optional<&W::theme, as_theme>},
    {"titleBarStyle", required<&W::title_bar_style, as_title_bar_style>},
    {"trafficLightPosition", optional<&W::traffic_light_position, as_position>},
    {"hiddenTitle", required<&W::hidden_title, as_bool>},
    {"acceptFirstMouse", required<&W::accept_first_mouse, as_bool>},
    {"tabbingIdentifier", optional<&W::tabbing_identifier, as_string>},
    {"additionalBrowserArgs", optional<&W::additional_browser_args, as_string>},
    {"shadow", required<&W::shadow, as_bool>},
    {"windowEffects", optional<&W::window_effects, as_window_effects>},
    {"incognito", required<&W::incognito, as_bool>},
    {"parent", optional<&W::parent, as_string>},
    {"proxyUrl", optional<&W::proxy_url, as_url>},
    {"zoomHotkeysEnabled", required<&W::zoom_hotkeys_enabled, as_bool>},
    {"browserExtensionsEnabled", required<&W::browser_extensions_enabled, as_bool>},
    {"useHttpsScheme", required<&W::use_https_scheme, as_bool>},
    {"devtools", optional<&W::devtools, as_bool>},
    {"backgroundColor", optional<&W::background_color, as_color>},
    {"backgroundThrottling", optional<&W::background_throttling, as_background_throttling>},
    {"javascriptDisabled", required<&W::javascript_disabled, as_bool>},
    {"allowLinkPreview", required<&W::allow_link_preview, as_bool>},
    {"disableInputAccessoryView", required<&W::disable_input_accessory_view, as_bool>,
     "disable_input_accessory_view"},
    {"dataDirectory", optional<&W::data_directory, as_string>},
    {"dataStoreIdentifier", optional<&W::data_store_identifier, as_store_identifier>},
    {"scrollBarStyle", required<&W::scroll_bar_style, as_scroll_bar_style>},
    {"activityName", optional<&W::activity_name, as_string>},
    {"createdByActivityName", optional<&W::created_by_activity_name, as_string>},
    {"requestedBySceneIdentifier", optional<&W::requested_by_scene_identifier, as_string>},
    {"generalAutofillEnabled", required<&W::general_autofill_enabled, as_bool>},
};

// Whether key is camel_key written in lower case with hyphens ("minWidth" as "min-width").
bool is_hyphenated_form(std::string_view key, std::string_view camel_key) {
  // Position in key of the next character to match; camel_key drives the loop. For "minWidth"
  // against "min-width", "min" brings it to 3, the capital W consumes "-w" and brings it to 5, and
  // "idth" brings it to 9, the length of key.
  std::size_t at = 0;
  for (const char c : camel_key) {
    if (web::is_ascii_upper_alpha(c)) {
      // A capital consumes two characters of key, so both must exist before they are read; a key
      // that ends early, such as "min-", fails here.
      if (at + 1 >= key.size() || key[at] != '-' || key[at + 1] != web::to_ascii_lower(c)) return false;
      at += 2;
    } else {
      if (at >= key.size() || key[at] != c) return false;
      ++at;
    }
  }
  // Rejects a key with text left over, such as "min-widths", which has matched all of camel_key by
  // this point.
  return at == key.size();
}

// Returns the table row for any accepted spelling, or nullptr for an unknown key. The pointer
// refers to the constant table, so it stays valid and is the same for "minWidth" and "min-width".
// A single_form row skips the hyphen test, which leaves "window-classname" unknown.
const Member* find_member(std::string_view key) {
  for (const Member& member : kMembers) {
    if (key == member.key || (!member.extra_form.empty() && key == member.extra_form) ||
        (!member.single_form && is_hyphenated_form(key, member.key))) {
      return &member;
    }
  }
  return nullptr;
}

// Names the member by its table spelling, whichever spellings were used: "min-width" next to
// "minWidth" is reported as duplicate field `minWidth`.
Error duplicate(const Member& member) {
  std::string message = "duplicate field `";
  message.append(member.key).append("`");
  return Error{std::move(message)};
}

// Reads the members in the order given; `keys` lists every key of the object in that order,
// repeated keys included. A member given twice is refused before any value is read, so the
// answer does not depend on what the two values hold.
std::expected<WindowConfig, Error> read_members(const std::vector<std::string>& keys, const json& object) {
  std::vector<const Member*> members;
  members.reserve(keys.size());
  for (const std::string& key : keys) {
    const Member* member = find_member(key);
    if (member != nullptr && std::ranges::find(members, member) != members.end())
      return std::unexpected(duplicate(*member));
    // Unknown keys are stored as nullptr so that members[i] keeps describing keys[i] in the second
    // loop. The null test above also means a repeated unknown key is not reported as a duplicate.
    members.push_back(member);
  }
  WindowConfig window;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (members[i] == nullptr) continue;  // not a member: skipped with its value
    // The lookup uses the spelling found in the object, while the reader gets the table spelling
    // for its messages. at cannot miss, since both callers take the keys from this same object.
    // When several values are bad, the first in the order of keys decides the error.
    if (auto read = members[i]->read(members[i]->key, object.at(keys[i]), window); !read)
      return std::unexpected(read.error());
  }
  return window;
}

}  // namespace

std::expected<WindowConfig, Error> window_config_from_json(const json& object) {
  if (!object.is_object()) return std::unexpected(Error{"a window record must be a JSON object"});
  std::vector<std::string> keys;
  // A parsed object holds each key once, so from here only two different spellings of one member
  // can be found as duplicates. The order is the object's own iteration order, which need not be
  // that of the original text.
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return read_members(keys, object);
}

std::expected<WindowConfig, Error> parse_window_config(std::string_view json_text) {
  // The parsed object keeps one value per key, so the keys of the top-level object are
  // collected as they are read to catch a key written twice.
  std::vector<std::string> keys;
  const json::parser_callback_t collect_keys = [&keys](int depth, json::parse_event_t event, json& parsed) {
    // Keys of the outermost object are reported at depth 1; those of nested objects, such as
    // "width" inside "preventOverflow", come deeper and must not be mistaken for window members.
    if (event == json::parse_event_t::key && depth == 1) keys.push_back(parsed.get<std::string>());
    // Returning true keeps the element; false would drop it from the result, and the later lookup
    // by key would then fail.
    return true;
  };
  json object = json::parse(json_text, collect_keys, /*allow_exceptions=*/false);
  // With exceptions turned off, a syntax error shows up as a discarded value, so this test comes
  // before any use of the result. Empty text ends here too.
  if (object.is_discarded()) return std::unexpected(Error{"a window record must be valid JSON"});
  // Valid JSON such as [] or null gets this far and is refused. An empty object is accepted and
  // yields a window with every default.
  if (!object.is_object()) return std::unexpected(Error{"a window record must be a JSON object"});
  return read_members(keys, object);
}

}  // namespace novra::context
