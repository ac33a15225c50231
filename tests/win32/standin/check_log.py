#!/usr/bin/env python3
"""Checks the stand-in engine's log of one run of the program against what the program must
have asked of the engine and answered. Prints one line per check and the figure line."""
import json
import os
import sys

log = json.load(open(sys.argv[1], encoding="utf-8"))
start_page_size = int(sys.argv[2])
exit_status = int(sys.argv[3])
steps = log.get("steps", [])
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
check("loader asked for the runtime version", log.get("version_queries", 0) >= 1)
check("environment without a browser folder", environment.get("browser_folder", "x") is None, str(environment))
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
check(f"settings in order (interfaces up to version {settings_version})", log.get("settings") == expected_settings,
      str(log.get("settings")))
check("request filters", log.get("filters") == [["http://novra.*", 0], ["http://ipc.localhost/*", 0]],
      str(log.get("filters")))
scripts = log.get("scripts", [])
check("page scripts for the top frame only",
      len(scripts) >= 2 and all(s.startswith("if (window === window.top) {") for s in scripts), str(len(scripts)))
check("bridge start-up script first", bool(scripts) and "const invokeKey = " in scripts[0])
check("one navigation to the wallet service", log.get("navigations") == ["http://localhost:8081/"],
      str(log.get("navigations")))
check("web view fills the window", log.get("bounds", [None])[-1] == [0, 0, 1280, 800], str(log.get("bounds")))
check("the window is the parent", log.get("controller_parent_title") == "NOVRA Wallet")

# The scenario, one figure per step, each held to the check of its name.
CAP = 16 * 1024 * 1024
CHUNK = 16384
executed = log.get("executed_scripts", [])


def start_page(record):
    response = record.get("response", {})
    headers = headers_of(response)
    return (response.get("status") == 200 and response.get("reason") == "OK"
            and ("Access-Control-Allow-Origin", "http://localhost:8081") in headers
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
    "bridge request with a wrong invoke key":
        lambda r: r.get("deferred") is True and r.get("completed") is False and "response" not in r,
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
    "close of the window": lambda r: exit_status == 0 and log.get("closed") is True,
    "bridge request for a web view already gone":
        lambda r: r.get("delivered_while_closing") is True
        and bridge_text(r, 500, "failed to acquire webview reference"),
}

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
sys.exit(1 if failures else 0)
