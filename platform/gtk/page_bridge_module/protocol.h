#pragma once

// What the program and its page bridge module say to each other (web_process.cpp).
// The module is told, when the engine starts a web process, each bridge page's identifier with
// its start-up scripts; a page's message comes back to its web view as a user message.

namespace novra::platform::page_bridge {

// (page identifier, start-up scripts) per bridge page.
inline constexpr char kInitialisationType[] = "a(tas)";
inline constexpr char kPageType[] = "(tas)";

// A page message: whether it was over the cap (then the text is empty), and its text.
inline constexpr char kMessageName[] = "novra-page-message";
inline constexpr char kMessageType[] = "(bs)";

}  // namespace novra::platform::page_bridge
