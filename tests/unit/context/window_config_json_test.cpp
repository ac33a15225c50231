/*
 * Runs a table of JSON texts through parse_window_config() and checks either the window record
 * read from them or the exact error message. Each row of kCases becomes one parameterised test: a
 * row with an empty error must be read, and its check function then inspects the record, while the
 * others must be refused. A last test gives window_config_from_json() values that are already
 * parsed, since a parsed object no longer holds the repeated keys that the text form can report.
 */
#include "context/window_config_json.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>

#include "tests/support/param_names.h"

namespace novra::context {
namespace {

using Check = std::function<void(const WindowConfig&)>;

// A row that expects an error can leave check out and gets a function that does nothing; a
// std::function without a target would throw if called. Since an empty error means success, a
// refusal has to be given with its message.
struct Case {
  std::string json;
  std::string error;  // empty when the record is read
  Check check = [](const WindowConfig&) {};
};

// GoogleTest's failure messages show a case by its record, not by its bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.json;
}

std::string app_path(const WindowConfig& window) {
  const auto* path = std::get_if<AppPath>(&window.url);
  // The text in angle brackets makes a wrong kind of address show up as a failed comparison
  // instead of a null pointer being dereferenced.
  return path != nullptr ? path->path : "<not an app path>";
}

// Words that name no known value are not treated alike: the theme "dim" falls back to light and
// the title-bar style "hidden" to visible, while the scroll-bar style "thin" is refused. Theme and
// title-bar style also ignore case. A duplicate is reported under the camel-case key whichever
// spelling the text used: "min-width" followed by "minWidth" is a duplicate of minWidth.
const Case kCases[] = {
    // Keys left out take their defaults.
    {R"({})", "",
     [](const WindowConfig& w) {
       EXPECT_EQ(w.label, "main");
       EXPECT_EQ(app_path(w), "index.html");
       EXPECT_EQ(w.width, 800.0);
       EXPECT_EQ(w.height, 600.0);
       EXPECT_FALSE(w.center);
       EXPECT_FALSE(w.min_width.has_value());
       EXPECT_EQ(w.title, kPlaceholderWindowTitle);
       // These flags are on unless the record turns them off, unlike center above.
       EXPECT_TRUE(w.create && w.drag_drop_enabled && w.general_autofill_enabled && w.allow_link_preview);
       EXPECT_EQ(w.title_bar_style, TitleBarStyle::visible);
     }},
    // Spellings of keys.
    {R"({"minWidth": 360, "max-height": 900.5, "drag-drop-enabled": false, "visible-on-all-workspaces": true})",
     "",
     [](const WindowConfig& w) {
       // Camel case and hyphens are both accepted, and a whole number such as 360 is read into a
       // floating-point member.
       EXPECT_EQ(w.min_width, 360.0);
       EXPECT_EQ(w.max_height, 900.5);
       EXPECT_FALSE(w.drag_drop_enabled);
       EXPECT_TRUE(w.visible_on_all_workspaces);
     }},
    {R"({"disable_input_accessory_view": true})", "",
     [](const WindowConfig& w) { EXPECT_TRUE(w.disable_input_accessory_view); }},
    {R"({"disable-input-accessory-view": true})", "",
     [](const WindowConfig& w) { EXPECT_TRUE(w.disable_input_accessory_view); }},
    {R"({"windowClassname": "NovraWindow"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.window_classname, "NovraWindow"); }},
    {R"({"window-classname": "NovraWindow", "Title": "x", "min_width": 5})", "",
     [](const WindowConfig& w) {
       // None of the three keys is an accepted spelling: "Title" differs in case, "min_width" uses
       // an underscore, and this member takes "windowClassname" but not the hyphenated form. They
       // are skipped like unknown keys, so the defaults stay.
       EXPECT_FALSE(w.window_classname.has_value());
       EXPECT_EQ(w.title, kPlaceholderWindowTitle);
       EXPECT_FALSE(w.min_width.has_value());
     }},
    // Unknown keys are skipped with their values, whatever those hold.
    {R"({"unknownKey": {"a": 1, "a": [null, {"b": 2}]}, "title": "T"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.title, "T"); }},
    // A member given twice.
    {R"({"min-width": 1, "minWidth": 2})", "duplicate field `minWidth`"},
    {R"({"minWidth": 1, "min-width": "wrong type"})", "duplicate field `minWidth`"},
    {R"({"title": "a", "title": "b"})", "duplicate field `title`"},
    // Whatever the values hold: the first one may be wrong, or the object keeps only the last.
    {R"({"width": 5, "width": "x"})", "duplicate field `width`"},
    {R"({"width": "x", "width": 5})", "duplicate field `width`"},
    {R"({"height": "x", "width": 1, "width": 2})", "duplicate field `width`"},
    {R"({"label": "bad label", "label": "main"})", "duplicate field `label`"},
    {R"({"disableInputAccessoryView": true, "disable_input_accessory_view": true})",
     "duplicate field `disableInputAccessoryView`"},
    {R"({"preventOverflow": {"width": 1, "width": 2, "height": 3}})", "",
     [](const WindowConfig& w) { EXPECT_TRUE(w.prevent_overflow.has_value()); }},
    // Null means absent for optional members only.
    {R"({"minWidth": null, "theme": null, "devtools": null})", "",
     [](const WindowConfig& w) {
       // A null theme leaves the member without a value, unlike the unknown word "dim", which is
       // read as light.
       EXPECT_FALSE(w.min_width.has_value());
       EXPECT_FALSE(w.theme.has_value());
       EXPECT_FALSE(w.devtools.has_value());
     }},
    {R"({"width": null})", "invalid value for `width`: expected a number"},
    {R"({"width": "wide"})", "invalid value for `width`: expected a number"},
    {R"({"resizable": 1})", "invalid value for `resizable`: expected a boolean"},
    // Window addresses.
    {R"({"url": "https://example.com/a?b"})", "",
     [](const WindowConfig& w) {
       // ASSERT_TRUE returns from this lambda on failure, so std::get is not reached with another
       // kind of address, for which it would throw.
       ASSERT_TRUE(std::holds_alternative<ExternalUrl>(w.url));
       EXPECT_EQ(std::get<ExternalUrl>(w.url).url.href(), "https://example.com/a?b");
     }},
    {R"({"url": "HTTP://localhost:8081"})", "",
     [](const WindowConfig& w) {
       ASSERT_TRUE(std::holds_alternative<ExternalUrl>(w.url));
       // Parsing normalises the address: the scheme is put in lower case and the empty path
       // becomes a slash.
       EXPECT_EQ(std::get<ExternalUrl>(w.url).url.href(), "http://localhost:8081/");
     }},
    {R"({"url": "novra://localhost/page"})", "",
     [](const WindowConfig& w) { EXPECT_TRUE(std::holds_alternative<CustomSchemeUrl>(w.url)); }},
    {R"({"url": "settings/page.html"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(app_path(w), "settings/page.html"); }},
    {R"({"url": 5})", "invalid value for `url`: expected a string"},
    // Theme and title-bar style.
    {R"({"theme": "DaRk"})", "", [](const WindowConfig& w) { EXPECT_EQ(w.theme, Theme::dark); }},
    {R"({"theme": "dim"})", "", [](const WindowConfig& w) { EXPECT_EQ(w.theme, Theme::light); }},
    {R"({"titleBarStyle": "OVERLAY"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.title_bar_style, TitleBarStyle::overlay); }},
    {R"({"title-bar-style": "Transparent"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.title_bar_style, TitleBarStyle::transparent); }},
    {R"({"titleBarStyle": "hidden"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.title_bar_style, TitleBarStyle::visible); }},
    // Labels.
    {R"({"label": "wallet/settings:2_b-c"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.label, "wallet/settings:2_b-c"); }},
    {R"({"label": "two words"})",
     "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
    {R"({"label": ""})", "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
    // Structured members.
    {R"({"backgroundColor": "#ff000080", "window-effects": {"effects": ["mica"], "radius": 4}})", "",
     [](const WindowConfig& w) {
       // The hex digits are read in pairs: ff is 255, and the final 80 is 128, the alpha value.
       EXPECT_EQ(w.background_color, (Color{255, 0, 0, 128}));
       ASSERT_TRUE(w.window_effects.has_value());
       EXPECT_EQ(w.window_effects->effects, std::vector<std::string>{"mica"});
       EXPECT_EQ(w.window_effects->radius, 4.0);
     }},
    {R"({"backgroundColor": [1, 2, 3]})", "",
     [](const WindowConfig& w) {
       // Three numbers leave alpha at 255, fully opaque.
       EXPECT_EQ(w.background_color, (Color{1, 2, 3, 255}));
     }},
    {R"({"backgroundColor": "#12345"})",
     "invalid value for `backgroundColor`: expected a colour (\"#rrggbb\", "
     "\"#rrggbbaa\" or [r, g, b, a])"},
    {R"({"backgroundColor": [1, 2, 256]})",
     "invalid value for `backgroundColor`: expected an integer from 0 to 255"},
    {R"({"preventOverflow": {"width": 10, "height": 20}, "trafficLightPosition": {"x": 1, "y": 2}})", "",
     [](const WindowConfig& w) {
       // The member is optional and can hold more than one kind of value, so both are checked
       // before the height is read.
       ASSERT_TRUE(w.prevent_overflow && std::holds_alternative<LogicalSize>(*w.prevent_overflow));
       EXPECT_EQ(std::get<LogicalSize>(*w.prevent_overflow).height, 20.0);
       EXPECT_EQ(w.traffic_light_position->y, 2.0);
     }},
    {R"({"dataStoreIdentifier": [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15]})", "",
     [](const WindowConfig& w) { EXPECT_EQ((*w.data_store_identifier)[15], 15); }},
    {R"({"dataStoreIdentifier": [0,1,2]})", "invalid value for `dataStoreIdentifier`: expected 16 bytes"},
    {R"({"scrollBarStyle": "fluentOverlay", "backgroundThrottling": "suspend"})", "",
     [](const WindowConfig& w) {
       EXPECT_EQ(w.scroll_bar_style, ScrollBarStyle::fluent_overlay);
       EXPECT_EQ(w.background_throttling, BackgroundThrottling::suspend);
     }},
    {R"({"scrollBarStyle": "thin"})",
     "invalid value for `scrollBarStyle`: expected one of \"default\", "
     "\"fluentOverlay\""},
    {R"({"proxyUrl": "socks5://127.0.0.1:9050"})", "",
     [](const WindowConfig& w) { EXPECT_EQ(w.proxy_url->href(), "socks5://127.0.0.1:9050"); }},
    {R"({"proxyUrl": "no proxy"})", "invalid value for `proxyUrl`: expected an absolute URL"},
    // Not a window object at all.
    {R"([{"title": "x"}])", "a window record must be a JSON object"},
    {R"({"title": )", "a window record must be valid JSON"},
};

class WindowConfigText : public testing::TestWithParam<Case> {};

TEST_P(WindowConfigText, ReadsOrRefuses) {
  const Case& c = GetParam();
  const auto window = parse_window_config(c.json);
  if (c.error.empty()) {
    // Ends the test before *window is read from a failed result, and prints the parser's own
    // message.
    ASSERT_TRUE(window.has_value()) << window.error().message;
    c.check(*window);
  } else {
    ASSERT_FALSE(window.has_value());
    // The whole text is compared, so a change of wording in the parser has to be made in the table
    // too.
    EXPECT_EQ(window.error().message, c.error);
  }
}

// The record "{}" has no letters or digits, so param_name() gives "empty" and the first case is
// called "empty_0".
INSTANTIATE_TEST_SUITE_P(Cases, WindowConfigText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Records may differ only in punctuation ("a_b", "a-b"): the index keeps
                           // the names apart.
                           return test_support::param_name(info.param.json) + "_" +
                                  std::to_string(info.index);
                         });

// A parsed object has one value per key, so only mixed spellings can collide there.
TEST(WindowConfigJson, ReadsAParsedObjectAlike) {
  // nlohmann::json takes a list of pairs that each start with a string as an object, so this one
  // has two different keys, "min-width" and "minWidth", that name the same member.
  EXPECT_EQ(window_config_from_json(nlohmann::json{{"min-width", 1}, {"minWidth", 2}}).error().message,
            "duplicate field `minWidth`");
  const auto window = window_config_from_json(nlohmann::json{{"center", true}, {"other", 1}});
  ASSERT_TRUE(window.has_value());
  EXPECT_TRUE(window->center);
  // An array is refused here as it is in the text form.
  EXPECT_FALSE(window_config_from_json(nlohmann::json::array()).has_value());
}

}  // namespace
}  // namespace novra::context
