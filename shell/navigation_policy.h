#pragma once

// Where a page may take a window of the program. The windows show no address bar and the main
// one holds a wallet, so each shows only the wallet's own pages (the main window also the
// program's own origin, whose start page hands over to the wallet); any other address goes
// where the user sees it: a web address to the default browser, a mail or telephone address
// to the desktop's handler for it, and anything else nowhere.

#include <string>
#include <string_view>
#include <vector>

namespace novra::shell {

// What a program window may show besides nothing.
struct WindowOrigins {
  std::string wallet;                    // the main window's origin: "http://localhost:8081"
  std::vector<std::string> own_origins;  // the program's own origin as pages see it, each form
};

// The origins for a main window first opened at configured_address (own_origin_base's forms).
WindowOrigins window_origins_of(std::string_view configured_address);

enum class WindowKind {
  main,   // the window the program opened
  popup,  // a window a page opened
};

enum class NavigationOutcome {
  load,       // the window shows it
  hand_over,  // the desktop's default handler for its scheme opens it; the window stays as it was
  refuse,     // opened nowhere; the window stays as it was
};

struct NavigationDecision {
  NavigationOutcome outcome;
  // A popup leaving the wallet for a web page of another origin is closed once it is handed
  // over: it would otherwise stay on the page it showed, or blank.
  bool close_window;

  friend bool operator==(const NavigationDecision&, const NavigationDecision&) = default;
};

// A top-level navigation of a window of the given kind to target, whoever started it.
NavigationDecision top_level_navigation(const WindowOrigins& origins, WindowKind kind,
                                        std::string_view target);

// Whether the desktop may be given target: web, mail and telephone addresses only. An address
// of a scheme that some other program registered would start that program unasked.
bool is_hand_over_target(std::string_view target);

// Whether the engine loads a document of target at all: a web, file, data, blob or about
// address, or one of the program's own schemes (registered_schemes). An engine that reports
// every frame's navigations alike can leave only these to be decided at the main frame's
// response; any other navigation loads nothing in any frame and is decided as it starts.
bool is_document_address(std::string_view target, const std::vector<std::string>& registered_schemes);

// Whether a window a page opens may show target: about:blank (or no address, which is the
// same), or an http(s) page of the wallet's origin.
bool is_popup_page(const WindowOrigins& origins, std::string_view target);

}  // namespace novra::shell
