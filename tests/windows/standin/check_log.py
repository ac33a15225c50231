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

# The scenario, one figure per step.
passed = 0


def scenario_step(index, name, condition, detail=""):
    global passed
    if check(f"step {index + 1}: {name}", condition, detail):
        passed += 1


def start_page(response):
    headers = headers_of(response)
    return (response.get("status") == 200 and response.get("reason") == "OK"
            and ("Access-Control-Allow-Origin", "http://localhost:8081") in headers
            and ("Content-Type", "text/html") in headers
            and response.get("body_size") == start_page_size
            and response.get("body", "").startswith("<!DOCTYPE html>"))


for index in (0, 1):
    response = step(index).get("response", {})
    scenario_step(index, step(index).get("name", "?"), start_page(response), json.dumps(response)[:300])

refusal = step(2).get("response", {})
refusal_headers = headers_of(refusal)
scenario_step(2, step(2).get("name", "?"),
              refusal.get("status") == 200
              and refusal.get("body") == '"Command plugin:window|set_title not allowed by ACL"'
              and ("Novra-Response", "error") in refusal_headers
              and ("Content-Type", "application/json") in refusal_headers
              and ("Access-Control-Allow-Origin", "*") in refusal_headers,
              json.dumps(refusal))

held = step(3)
scenario_step(3, held.get("name", "?"),
              held.get("deferred") is True and held.get("completed") is False and "response" not in held,
              json.dumps(held))

executed = log.get("executed_scripts", [])
scenario_step(4, step(4).get("name", "?"),
              any("runCallback(32" in script and "Command plugin:window|set_title not allowed by ACL" in script
                  for script in executed)
              and not any("runCallback(31" in script for script in executed),
              json.dumps(executed)[:300])

scenario_step(5, step(5).get("name", "?"), exit_status == 0 and log.get("closed") is True,
              f"exit status {exit_status}, closed {log.get('closed')}")

print(f"windows scenario: {passed} of {len(steps)} steps passed")
sys.exit(1 if failures else 0)
