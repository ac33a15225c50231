#pragma once

// What the program and its page bridge module say to each other (web_process.cpp).
// The module is told, when the engine starts a web process, each bridge page's identifier with
// its start-up scripts. Each document of a bridge page's main frame gets an identifier of its
// own, which the module announces to the web view when the document starts; a page message
// carries its document's identifier, and a reply goes back to the page with it, so that neither
// is taken for another document's.

#include <cstdint>

namespace novra::platform::page_bridge {

// (page identifier, start-up scripts) per bridge page.
inline constexpr char kInitialisationType[] = "a(tas)";
inline constexpr char kPageType[] = "(tas)";

// A new document in a bridge page's main frame: its identifier (never 0).
inline constexpr char kDocumentName[] = "novra-page-document";
inline constexpr char kDocumentType[] = "(t)";

// A page message: its document, what the page posted (MessageKind), and the text's UTF-8 bytes
// with their length (empty unless the kind is text).
inline constexpr char kMessageName[] = "novra-page-message";
inline constexpr char kMessageType[] = "(tyay)";
enum class MessageKind : std::uint8_t { text = 0, too_large = 1, not_text = 2 };

// A script for the main frame of one document; dropped when that document is gone.
inline constexpr char kReplyName[] = "novra-page-reply";
inline constexpr char kReplyType[] = "(ts)";

}  // namespace novra::platform::page_bridge
