#!/usr/bin/env python3
"""Checks the stand-in engine's log of one run of the program against what the program must
have asked of the engine and answered. Prints one line per check and the figure line."""
import json
import os
import sys
from urllib.parse import urlsplit

log = json.load(open(sys.argv[1], encoding="utf-8"))
start_page_size = int(sys.argv[2])
exit_status = int(sys.argv[3])
runtime_folder = sys.argv[4]
main_window = json.load(open(os.environ["NOVRA_MAIN_WINDOW_RECORD"], encoding="utf-8"))
wallet_origin = "{0.scheme}://{0.netloc}".format(urlsplit(main_window["address"]))
steps = log.get("steps", [])
# The program's main web view is the first it made; the windows its page opens have the others.
web_views = log.get("web_views", [])
main = web_views[0] if web_views else {}
failures = []


def check(name, condition, detail=""):
    print(("ok   " if condition else "FAIL ") + name + ("" if condition else ": " + detail))
    if not condition:
        failures.append(name)
    return condition


def headers_of(response):
    lines = response.get("headers", "").split("\r\n")
    return [tuple(line.split(": ", 1)) for line in lines if line]


def step(index):
    return steps[index] if index < len(steps) else {}


# Set-up: what was asked of the engine before the first page.
environment = log.get("environment", {})
check("the registered runtime's client library, loaded by the program's own loader",
      environment.get("client_library", "").lower()
      == (runtime_folder + "\\EBWebView\\x64\\EmbeddedBrowserWebView.dll").lower(), str(environment))
check("an installed runtime, forwarding to a running instance",
      environment.get("runtime_type") == 0 and environment.get("check_running_instance") is True, str(environment))
check("environment in the user-data folder",
      environment.get("user_data_folder", "").endswith("\\AppData\\Local\\com.novra.wallet"), str(environment))
check("browser arguments",
      environment.get("additional_browser_arguments")
      == "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required",
      str(environment))
check("user-interface language", bool(environment.get("language")) and "-" in environment.get("language", ""),
      str(environment))
check("target compatible version", environment.get("target_compatible_browser_version") == "143.0.3650.58",
      str(environment))
expected_settings = [
    ["IsStatusBarEnabled", False], ["AreDefaultContextMenusEnabled", True], ["IsZoomControlEnabled", False],
    ["AreDevToolsEnabled", False], ["IsScriptEnabled", True], ["IsGeneralAutofillEnabled", True],
    ["IsPinchZoomEnabled", False], ["IsSwipeNavigationEnabled", False], ["IsNonClientRegionSupportEnabled", True],
]
# A runtime that lacks a later settings interface gets only the settings it offers.
settings_version = int(os.environ.get("NOVRA_STANDIN_SETTINGS_VERSION", "9"))
first_of_version = {"IsGeneralAutofillEnabled": 4, "IsPinchZoomEnabled": 5, "IsSwipeNavigationEnabled": 6,
                    "IsNonClientRegionSupportEnabled": 9}
expected_settings = [s for s in expected_settings if first_of_version.get(s[0], 1) <= settings_version]
check(f"settings in order (interfaces up to version {settings_version})", main.get("settings") == expected_settings,
      str(main.get("settings")))
# Every form the shell counts as its own, from every source where the runtime tells them apart.
forms = [f"{scheme}://{name}.localhost{rest}" for name in ("novra", "ipc") for scheme in ("http", "https")
         for rest in ("/*", ":*")]
source_kinds = [4294967295] if settings_version >= 9 else []
check("request filters", main.get("filters") == [[form, 0, *source_kinds] for form in forms], str(main.get("filters")))
check("files dropped from outside are not the engine's",
      main.get("external_drop") is (False if settings_version >= 9 else None), str(main.get("external_drop")))
check("focus in the web view when the window shows it",
      log.get("focus_in_engine_at_first_navigation") is True and log.get("focus_reason") == 0,
      str(log.get("focus_in_engine_at_first_navigation")))
check("closed while the window's children exist", main.get("children_alive_at_close") is True)
check("no held request went to the network", log.get("sent_to_network", 1) == 0, str(log.get("sent_to_network")))
scripts = main.get("scripts", [])
check("page scripts for the top frame only",
      len(scripts) >= 2 and all(s.startswith("if (window === window.top) {") for s in scripts), str(len(scripts)))
check("bridge start-up script first", bool(scripts) and "const invokeKey = " in scripts[0])
check("one navigation to the wallet service", main.get("navigations") == [main_window["address"]],
      str(main.get("navigations")))
check("web view fills the window",
      main.get("bounds", [None])[-1] == [0, 0, main_window["width"], main_window["height"]], str(main.get("bounds")))
check("the window is the parent", main.get("host_title") == main_window["title"])

# The scenario, one figure per step, each held to the check of its name.
CAP = 16 * 1024 * 1024
CHUNK = 16384
executed = log.get("executed_scripts", [])


def start_page(record):
    response = record.get("response", {})
    headers = headers_of(response)
    return (response.get("status") == 200 and response.get("reason") == "OK"
            and ("Access-Control-Allow-Origin", wallet_origin) in headers
            and ("Content-Type", "text/html") in headers
            and response.get("body_size") == start_page_size
            and response.get("body", "").startswith("<!DOCTYPE html>"))


def bridge_text(record, status, text):
    """The bridge's own text answer: its status and text with the bridge's headers (never the
    program's bare failure answer, which has no CORS headers for the page to read it by)."""
    response = record.get("response", {})
    headers = headers_of(response)
    return (response.get("status") == status and response.get("body") == text
            and ("Content-Type", "text/plain") in headers
            and ("Access-Control-Allow-Origin", "*") in headers
            and ("Access-Control-Expose-Headers", "Novra-Response") in headers)


def refused_unread(record):
    """An over-cap message: refused in the page's console as an over-cap request is, without
    a copy of the text (which would raise the resident peak by at least the cap)."""
    return (record.get("scripts") == ['console.error("call larger than 16 MiB")']
            and record.get("peak_growth", CAP) < CAP // 4)


def settled_unanswered(record):
    """Held without an answer, then settled with the no-reply form once its page was gone."""
    response = record.get("response", {})
    return (record.get("deferred") is True and record.get("completed") is True and response.get("status") == 204
            and response.get("body_size") == 0 and ("Novra-Response" not in dict(headers_of(response))))


HELD_CAP = 64


def closed_by(record, web_view):
    """The web view was closed right after this step (the program posts the close)."""
    view = web_views[web_view] if isinstance(web_view, int) and web_view < len(web_views) else {}
    return view.get("closed") is True and view.get("closed_after_step") == steps.index(record)


def program_window(record, address):
    """A window the page opened, shown by the program: a web view of its own, made in a window
    of the program titled with its address and of the popup size, given to the page under the
    request's deferral; with the main window's settings but none of the bridge (no page
    scripts, no intercepted schemes, no message handler), and not navigated by the program."""
    index = record.get("web_view")
    if not isinstance(index, int) or not 0 < index < len(web_views):
        return False
    view = web_views[index]
    events = view.get("events", [])
    return (record.get("new_window_given") is True and record.get("deferred") is True
            and record.get("completed") is True
            and view.get("host_title") == address and view.get("bounds", [None])[-1] == [0, 0, 800, 600]
            and view.get("visible") is True and view.get("settings") == expected_settings
            and view.get("scripts") == [] and view.get("filters") == [] and view.get("navigations") == []
            and "WebMessageReceived" not in events and "WebResourceRequested" not in events
            and {"NavigationStarting", "WindowCloseRequested", "NewWindowRequested"} <= set(events))


def refused_window(record):
    """window.open gives null: handled with no window, nothing deferred."""
    return (record.get("handled") is True and record.get("new_window_given") is False
            and record.get("deferred") is False)


def brought_back(record):
    """The keyboard focus, elsewhere while the window was in the background, is in the engine's
    window again once the window is back: keys typed then reach the page."""
    return (record.get("focus_in_engine_before") is False and record.get("back_in_front") is not False
            and record.get("focus_in_engine") is True and record.get("focus_moves", 0) >= 1)


def acl_refusal(record):
    response = record.get("response", {})
    headers = headers_of(response)
    return (response.get("status") == 200
            and response.get("body") == '"Command plugin:window|set_title not allowed by ACL"'
            and ("Novra-Response", "error") in headers
            and ("Content-Type", "application/json") in headers
            and ("Access-Control-Allow-Origin", "*") in headers)


checks = {
    "own origin root": start_page,
    "own origin path with query and fragment": start_page,
    "own origin request with a body":
        lambda r: start_page(r) and r.get("content_opened") is False and r.get("body_bytes_read") == 0,
    "bridge request from the wallet page": lambda r: acl_refusal(r) and r.get("body_bytes_read") == 13,
    "bridge request on another port": lambda r: acl_refusal(r) and r.get("body_bytes_read") == 13,
    "own origin over https": start_page,
    "bridge request with a wrong invoke key": settled_unanswered,
    "bridge message calling a command":
        lambda r: any("runCallback(32" in script and "Command plugin:window|set_title not allowed by ACL" in script
                      for script in executed)
        and not any("runCallback(31" in script for script in executed),
    "bridge message within the cap in UTF-16 units but over it in UTF-8": refused_unread,
    "bridge message longer than the cap": refused_unread,
    # Read no further than the chunk that crossed the cap, and hold no more than the cap.
    "bridge request with a body over the cap":
        lambda r: bridge_text(r, 500, "call larger than 16 MiB")
        and CAP < r.get("body_bytes_read", 0) <= CAP + CHUNK
        and r.get("peak_growth", 2 * CAP) < CAP + CAP // 4,
    "bridge request whose body cannot be read": lambda r: bridge_text(r, 500, "request body could not be read"),
    "the window is activated again": brought_back,
    "the window is restored after it was minimised":
        lambda r: r.get("minimised") is True and r.get("other_program_in_front") is True and brought_back(r),
    "the window is switched back to from another program":
        lambda r: r.get("other_program_in_front") is True and brought_back(r),
    "the window moves": lambda r: r.get("moved_by_position", 0) >= 1 and r.get("moved_by_dragging") == 1,
    # Memory stays flat: the program holds at most the cap, settles the rest at once, sends none on.
    "many requests with a wrong invoke key":
        lambda r: r.get("alive_requests_growth", HELD_CAP + 1) <= HELD_CAP
        and r.get("most_outstanding", HELD_CAP + 1) <= HELD_CAP
        and r.get("no_reply_answers", 0) >= r.get("requests", 0) - HELD_CAP
        and r.get("sent_to_network") == 0,
    "a new document in the top frame":
        lambda r: r.get("outstanding_before") == HELD_CAP and r.get("outstanding_after") == 0
        and r.get("sent_to_network") == 0,
    "a request with a wrong invoke key held when the window closes": settled_unanswered,
    # The engine shows its error page in a new render process (F5 reloads it), or recovers by
    # itself: the program does nothing, and runs on (the steps after these are answered). A page
    # that stalls for less than 10 s is offered nothing.
    "the top frame's render process ends": lambda r: r.get("reloads") == 0,
    "render processes of frames and helper processes end": lambda r: r.get("reloads") == 0,
    "the top frame's page does not answer for a moment": lambda r: r.get("reloads") == 0,
    # The text is read with its length: the U+0000 is seen and refused, not cut off before.
    "bridge message holding U+0000 after a whole call":
        lambda r: r.get("scripts") == ['console.error("message text holds U+0000")'],
    "bridge message with a lone surrogate":
        lambda r: any(s.startswith("window.__NOVRA_INTERNALS__.runCallback(92, ")
                      and ("set_title\\ufffd not allowed" in s or "set_title\ufffd not allowed" in s)
                      for s in r.get("scripts", [])),
    # The reply belongs to the document that sent the call, which is gone.
    "bridge message whose document is replaced before its reply":
        lambda r: r.get("new_document_while_read") is True and r.get("scripts") == [],
    # Once a navigation starts, a script the view is given runs in the next document.
    "bridge message read while a navigation starts":
        lambda r: r.get("navigation_started_while_read") is True and r.get("scripts") == [],
    "bridge message after a navigation that ended without a new document":
        lambda r: r.get("navigation_ended_before") is True
        and any(s.startswith("window.__NOVRA_INTERNALS__.runCallback(104, ") for s in r.get("scripts", [])),
    # A window of the page's own origin, or a blank one, opens in a window of the program, with
    # its opener; any other page gets none: it is taken from the engine (window.open gives null)
    # and, being a web page, goes to the default browser.
    "a window of the page's own origin opened by the page":
        lambda r: program_window(r, "http://localhost:8081/popup.html"),
    "a blank window opened by the page": lambda r: program_window(r, "about:blank"),
    "a window of another origin opened by the page":
        lambda r: r.get("handled") is True and r.get("new_window_given") is False,
    "a window of a scheme the system hands to other programs opened by the page":
        lambda r: r.get("handled") is True and r.get("new_window_given") is False,
    # Refused, the handling is left to the engine, and the page is not also given to the default
    # browser (standin_scenario_test.sh checks what reached it).
    "a window of another origin the engine will not let go of":
        lambda r: r.get("engine_refuses_handling") is True and r.get("handled") is False
        and r.get("new_window_given") is False,
    # The main window keeps to the wallet and the program's own origin; any other navigation
    # is cancelled, the page staying as it was.
    "a navigation of the main window within the wallet": lambda r: r.get("cancelled") is False,
    "a navigation of the main window to the program's own origin": lambda r: r.get("cancelled") is False,
    "a navigation of the main window to another site within a second of the last hand-over":
        lambda r: r.get("cancelled") is True,
    "a second passes": lambda r: True,
    "another second passes": lambda r: True,
    "a redirect of the main window to another site": lambda r: r.get("cancelled") is True,
    "a navigation of the main window to a mail address": lambda r: r.get("cancelled") is True,
    "a navigation of the main window to a local file": lambda r: r.get("cancelled") is True,
    "a navigation of the main window to a scheme the system hands to other programs":
        lambda r: r.get("cancelled") is True,
    # A window the page opened goes when its page asks, before the next step; one that leaves
    # the wallet is handed over (below) and closed; one that stays on it is left alone.
    "a window the page opened is closed by its page":
        lambda r: r.get("close_handler") is True and closed_by(r, r.get("web_view")),
    "a window the page opened navigates within the wallet":
        lambda r: r.get("cancelled") is False and not closed_by(r, r.get("web_view")),
    "a third second passes": lambda r: True,
    "a window the page opened navigates to another site":
        lambda r: r.get("cancelled") is True and closed_by(r, r.get("web_view")),
    # At most 20 windows of the program at once, the main one included: with the main window
    # alone open, 19 of the 20 open as program windows and the 20th gets null, opening nowhere.
    "the page opens windows up to the cap and past it":
        lambda r: len(r.get("requests", [])) == 20
        and all(program_window(request, "http://localhost:8081/popup.html") for request in r["requests"][:19])
        and len({request["web_view"] for request in r["requests"][:19]}) == 19
        and not any(closed_by(r, request["web_view"]) for request in r["requests"][:19])
        and refused_window(r["requests"][19]),
    "one of those windows is closed by its page":
        lambda r: r.get("close_handler") is True and closed_by(r, r.get("web_view")),
    "the page opens a window again once one has closed": lambda r: program_window(r, "about:blank"),
    # The windows a popup's page opens count against the same cap.
    "a window the page opened opens one more, past the cap":
        lambda r: r.get("web_view_alive") is True and refused_window(r),
    # The web view goes while its message is read: nothing of it is touched afterwards.
    "close of the window while a bridge message is read":
        lambda r: r.get("closed_while_read") is True and r.get("scripts") == [] and exit_status == 0
        and main.get("closed") is True and main.get("outstanding_at_close") == 0,
    "bridge request for a web view already gone":
        lambda r: r.get("delivered_while_closing") is True
        and bridge_text(r, 500, "failed to acquire webview reference"),
}

# What went to the shell's default open action (Wine's browser and mailer, set to the test's
# stand-in): one address a second at most, the rest dropped; nothing of a local file or an
# unknown scheme.
opened_file = os.environ.get("NOVRA_TEST_OPENED_FILE", "")
opened = open(opened_file).read().split() if opened_file and os.path.exists(opened_file) else []
# The navigation made within a second of the first hand-over is dropped unless the machine took
# longer than that between the two steps: the pace itself is the shell's, tested with a clock of
# its own, so here it may be either.
paced = "https://explorer.example/tx/0xabc"
check("addresses handed to the desktop, one a second",
      [address for address in opened if address != paced]
      == ["https://wallet.example/", "https://explorer.example/redirected", "mailto:support@novra.example",
          "https://explorer.example/from-a-window"]
      and opened.count(paced) <= 1 and (paced not in opened or opened.index(paced) == 1),
      str(opened))

passed = 0
for index, record in enumerate(steps):
    name = record.get("name", "?")
    check_of = checks.get(name)
    shown = {key: value for key, value in record.items() if key != "response"}
    shown["response"] = {key: value for key, value in record.get("response", {}).items() if key != "body"}
    shown["response_body"] = record.get("response", {}).get("body", "")[:120]
    if check(f"step {index + 1}: {name}", check_of is not None and check_of(record), json.dumps(shown)[:600]):
        passed += 1

print(f"windows scenario: {passed} of {len(steps)} steps passed")
many = next((r for r in steps if r.get("name") == "many requests with a wrong invoke key"), {})
print(f"refused requests: {many.get('requests')} sent, at most {many.get('most_outstanding')} held, "
      f"request objects held afterwards +{many.get('alive_requests_growth')}, "
      f"resident size {many.get('resident_growth', 0) / 1024:+.0f} KiB")
sys.exit(1 if failures else 0)
