#pragma once

// The web engine's COM interfaces, as far as this program uses them, declared from the
// engine's public reference: each interface's identifier and its methods in their published
// order (the order is the binary contract; names and parameter types follow the reference).
// A method the program never calls keeps its slot with an opaque pointer type for handlers
// it never passes. Both the program and the scripted stand-in engine of the tests include
// this header.

#include <cstdint>

#include "platform/windows/windows_api.h"
// clang-format off
#include <objidl.h>
// clang-format on

namespace novra::webview2 {

// The identifier of each interface below.
template <typename Interface>
inline constexpr GUID kIid{};

// The engine fills this in when a handler is added, and the matching remove method takes it back
// by value. Keep it to one 64-bit member: a different size would change how the remove methods
// receive their argument.
struct EventToken {
  std::int64_t value;
};

// The enums here have a fixed underlying type, which sets their size in a call to four bytes. It
// also lets them carry numbers that have no name here.
enum WebResourceContext : int { kWebResourceContextAll = 0 };
// Where a request comes from: a document (any frame), a shared worker, a service worker.
enum WebResourceRequestSourceKinds : std::uint32_t { kWebResourceRequestSourceKindsAll = 0xFFFFFFFF };
// Why the focus moves into the web view.
enum MoveFocusReason : int { kMoveFocusReasonProgrammatic = 0 };

// Which process failed, and how: the browser process (the web view is closed with it), the top
// frame's render process (exited: the engine shows its error page in a new one; unresponsive:
// reported again every few seconds while it stays so), a render process of some frames only,
// and helpers the engine starts again by itself. Later runtimes may add kinds.
enum ProcessFailedKind : int {
  kBrowserProcessExited = 0,
  kRenderProcessExited = 1,
  kRenderProcessUnresponsive = 2,
  kFrameRenderProcessExited = 3,
  kUtilityProcessExited = 4,
  kSandboxHelperProcessExited = 5,
  kGpuProcessExited = 6,
  kPpapiPluginProcessExited = 7,
  kPpapiBrokerProcessExited = 8,
  kUnknownProcessExited = 9,
};

// Handler and object types of members the program does not call.
using UnusedHandler = IUnknown;

// The handler interfaces below name these types before their definitions. A pointer to an
// incomplete type is enough for that, and the full definitions must follow before a method is
// called through one.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2WebResourceResponse;

// Keeps an event open after its handler has returned. Code that takes one has to call Complete on
// its failure paths too, or the request or new window that waits for it stays pending.
struct ICoreWebView2Deferral : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;
};
// A specialisation like this must accompany a new interface. Without it the general template still
// supplies a value, so the code compiles and the mistake shows up at run time, when QueryInterface
// does not recognise the identifier. The inline keyword lets several source files include the
// definition.
template <>
inline constexpr GUID kIid<ICoreWebView2Deferral> = {
    0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};

// Walks header lines from the first one on. Test get_HasCurrentHeader before the first read, since
// the collection may be empty, then let the flag from MoveNext decide whether to read again.
struct ICoreWebView2HttpHeadersCollectionIterator : IUnknown {
  // Name and value are two separate allocations, and the caller frees both.
  virtual HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has_current) = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2HttpHeadersCollectionIterator> = {
    0x0702fc30, 0xf43b, 0x47bb, {0xab, 0x52, 0xa4, 0x2c, 0xb5, 0x52, 0xad, 0x9f}};

// Request and response headers share method names but not slots, so one type cannot stand in for
// the other. Contains is slot 5 here, after three IUnknown methods and two getters, but slot 4 in
// the response headers.
struct ICoreWebView2HttpRequestHeaders : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
  // Use this for a name that may occur on several lines; the iterator then visits just the lines
  // with that name.
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                               ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;
  // Replaces the value of a header that is already there, unlike AppendHeader on the response.
  virtual HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2HttpRequestHeaders> = {
    0xe86cac0e, 0x5523, 0x465c, {0xb5, 0x36, 0x8f, 0xb9, 0xfc, 0x8c, 0x8c, 0x60}};

struct ICoreWebView2HttpResponseHeaders : IUnknown {
  // Adds a line and leaves earlier ones of the same name in place, as repeated Set-Cookie headers
  // need. Calling it twice with one name therefore gives two lines.
  virtual HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* contains) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name,
                                               ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2HttpResponseHeaders> = {
    0x03c5ff5a, 0x9b45, 0x4a88, {0x88, 0x1c, 0x89, 0xa9, 0xf3, 0x28, 0x61, 0x9c}};

// Describes one request of a page. The text getters allocate, so take_co_text or CoText should
// receive their results, and the headers come as an owned reference that fits ComRef::out.
struct ICoreWebView2WebResourceRequest : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebResourceRequest> = {
    0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};

// A response is made by CreateWebResourceResponse on the environment and then handed to
// put_Response. The program does not implement this interface itself, so the methods here adjust
// an object that belongs to the engine.
struct ICoreWebView2WebResourceResponse : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Content(IStream** content) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content(IStream* content) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) = 0;
  // The status is a plain int out-parameter, so unlike the reason phrase it leaves nothing to
  // free.
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode(int* status_code) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode(int status_code) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason_phrase) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason_phrase) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebResourceResponse> = {
    0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};

// Carries one intercepted request to the handler and the answer back. If no response has been set
// when the event completes, the engine goes on to load the resource in its usual way.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  // Needed when the answer is not ready before the handler returns. Keep a reference to these
  // arguments as well, call put_Response first and Complete after it, because completing ends the
  // wait for a response.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResourceContext(WebResourceContext* context) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebResourceRequestedEventArgs> = {
    0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};

// The make_handler template reads the callable's parameters from the type of Invoke. A handler
// interface therefore needs exactly one Invoke, returning HRESULT with the STDMETHODCALLTYPE
// convention; an overload would make its address ambiguous, and another return type would not
// match the Handler specialisation.
struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebResourceRequestedEventHandler> = {
    0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};

// One message from a page. The two text getters differ in encoding: if the page posts the string
// {"a":1}, TryGetWebMessageAsString gives those seven characters, while get_WebMessageAsJson gives
// a quoted JSON string with the inner quotes escaped.
struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  // The address of the document that posted the message, by which a receiver can tell one page
  // from another.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) = 0;
  // Fails when the page posted something other than a string, such as an object, so the HRESULT
  // must be checked before the text is used.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebMessageReceivedEventArgs> = {
    0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WebMessageReceivedEventHandler> = {
    0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};

// Says what kind of process failed; the sender passed beside it says in which web view.
struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2ProcessFailedEventArgs> = {
    0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2ProcessFailedEventArgs* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2ProcessFailedEventHandler> = {
    0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};

// A top-level navigation starts (the page the view shows stays until the new one's content
// loads; a redirect starts it again, with its new address), and ends, with a new document or
// without one; a cancelled one loads nothing. The end's arguments are not read here.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* redirected) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId(std::uint64_t* navigation_id) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2NavigationStartingEventArgs> = {
    0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NavigationStartingEventArgs* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2NavigationStartingEventHandler> = {
    0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};

struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2NavigationCompletedEventHandler> = {
    0xd33a35bf, 0x1c49, 0x4f98, {0x93, 0xab, 0x00, 0x6e, 0x05, 0x33, 0xfe, 0x1c}};

// A page asks for a window of its own (window.open, a link with a target). Unhandled, the engine
// opens one whose page keeps its opener; handled without a new window, window.open gives null;
// given a new web view (one not yet navigated, on the same environment), the page opens there,
// with its opener. Under a deferral the answer may be given after the handler returns.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  // The web view given here becomes the page's new window. It should not have been navigated
  // before, because the engine loads the requested address into it.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* new_window) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** new_window) = 0;
  // Setting this to TRUE stops the engine from opening its own window. Without a deferral it has
  // to be set before Invoke returns.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* user_initiated) = 0;
  // Creating another web view finishes in a later callback, so a handler that wants to supply one
  // must take a deferral, set the new window in that callback and then complete.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(IUnknown** features) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2NewWindowRequestedEventArgs> = {
    0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
                                           ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2NewWindowRequestedEventHandler> = {
    0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};

// The page of a window that a script opened asks to close it (window.close()); the event has no
// arguments. The engine closes nothing itself: the program closes the web view and its window.
struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2WindowCloseRequestedEventHandler> = {
    0x5c19e9e0, 0x092f, 0x486b, {0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39}};

struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  // The id names the script for RemoveScriptToExecuteOnDocumentCreated. It is a borrowed pointer,
  // so copy the text if the script may be removed later, and look at error_code first.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR id) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> = {
    0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};

struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  // The result is JSON text, not the bare value: a script that evaluates to 1+1 gives 2, one that
  // evaluates to the string a gives "a" with its quotes, and undefined gives null as text.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_as_json) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2ExecuteScriptCompletedHandler> = {
    0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};

// Raised when a new document starts loading in the top frame (not for same-document changes).
struct ICoreWebView2ContentLoadingEventHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2ContentLoadingEventHandler> = {
    0x364471e7, 0xf2be, 0x4910, {0xbd, 0xba, 0xd7, 0x20, 0x77, 0xd5, 0x1c, 0x4b}};

// Nine switches as get and put pairs, slots 3 to 20. They use BOOL, which is four bytes wide, so a
// C++ bool cannot be passed to a getter by address.
struct ICoreWebView2Settings : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* enabled) = 0;
  // Lets pages post messages to the program. The value is taken up when a document loads, so set
  // it before navigating; without it WebMessageReceived is not raised for page messages.
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
  // Covers zooming by keyboard and mouse wheel. Pinch zoom has its own switch in
  // ICoreWebView2Settings5, so turning off zoom altogether takes both.
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings> = {
    0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};

// Later settings interfaces extend the one before, so their slots simply continue: this one adds
// 21 and 22, the next 23 and 24. Obtain one with ComRef::query on the settings object; an older
// runtime that lacks it gives an empty holder, which must be tested before use.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent(LPWSTR* user_agent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR user_agent) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings2> = {
    0xee9a0f68, 0xf46c, 0x4e32, {0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a}};

struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  // Concerns shortcuts that belong to the browser, such as reload or find. Ordinary editing keys
  // keep working when it is off.
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings3> = {
    0xfdb5ab74, 0xaf33, 0x4854, {0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba}};

// Password saving and general form filling are separate switches, so turning one off leaves the
// other as it was.
struct ICoreWebView2Settings4 : ICoreWebView2Settings3 {
  virtual HRESULT STDMETHODCALLTYPE get_IsPasswordAutosaveEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsPasswordAutosaveEnabled(BOOL enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsGeneralAutofillEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsGeneralAutofillEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings4> = {
    0xcb56846c, 0x4168, 0x4d53, {0xb0, 0x4f, 0x03, 0xb6, 0xd6, 0x79, 0x6f, 0xf2}};

struct ICoreWebView2Settings5 : ICoreWebView2Settings4 {
  virtual HRESULT STDMETHODCALLTYPE get_IsPinchZoomEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings5> = {
    0x183e7052, 0x1d03, 0x43a0, {0xab, 0x99, 0x98, 0xe0, 0x43, 0xb6, 0x6b, 0x39}};

struct ICoreWebView2Settings6 : ICoreWebView2Settings5 {
  virtual HRESULT STDMETHODCALLTYPE get_IsSwipeNavigationEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings6> = {
    0x11cb3acd, 0x9bc8, 0x43b8, {0x83, 0xbf, 0xf4, 0x07, 0x53, 0x71, 0x4f, 0x87}};

struct ICoreWebView2Settings7 : ICoreWebView2Settings6 {
  // The items are bit flags in an int, so several toolbar buttons are hidden by combining them
  // with a bitwise or.
  virtual HRESULT STDMETHODCALLTYPE get_HiddenPdfToolbarItems(int* items) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_HiddenPdfToolbarItems(int items) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings7> = {
    0x488dc902, 0x35ef, 0x42d2, {0xbc, 0x7d, 0x94, 0xb6, 0x5c, 0x4b, 0xc4, 0x9c}};

struct ICoreWebView2Settings8 : ICoreWebView2Settings7 {
  virtual HRESULT STDMETHODCALLTYPE get_IsReputationCheckingRequired(BOOL* required) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsReputationCheckingRequired(BOOL required) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings8> = {
    0x9e6b0e8f, 0x86ad, 0x4e81, {0x81, 0x47, 0xa9, 0xb5, 0xed, 0xb6, 0x86, 0x50}};

struct ICoreWebView2Settings9 : ICoreWebView2Settings8 {
  virtual HRESULT STDMETHODCALLTYPE get_IsNonClientRegionSupportEnabled(BOOL* enabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsNonClientRegionSupportEnabled(BOOL enabled) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Settings9> = {
    0x0528a73b, 0xe92d, 0x49f4, {0x92, 0x7a, 0xe5, 0x47, 0xdd, 0xda, 0xa3, 0x7d}};

struct ICoreWebView2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html_content) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                       EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(UnusedHandler* handler,
                                                                EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(UnusedHandler* handler,
                                                                 EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                      EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                                  ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview(int image_format, IStream* image_stream,
                                                   UnusedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR method_name,
                                                               LPCWSTR parameters_as_json,
                                                               UnusedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* process_id) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* can_go_back) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* can_go_forward) = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR event_name,
                                                                     IUnknown** receiver) = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(UnusedHandler* handler,
                                                                         EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                                  WebResourceContext context) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                                     WebResourceContext context) = 0;
  virtual HRESULT STDMETHODCALLTYPE
  add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventToken token) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2> = {
    0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};

// ICoreWebView2_2 to ICoreWebView2_21 add 62 methods the program never calls (7, 5, 4, 2, 1,
// 1, 7, 9, 2, 3, 3, 1, 3, 4, 3, 1, 2, 2, 1, 1), which keep their slots here as placeholders
// named by slot number; the filter with request source kinds is slot 123.
#define NOVRA_WEBVIEW2_SLOT(number) virtual HRESULT STDMETHODCALLTYPE unused_slot_##number() = 0;
// Extends ICoreWebView2 directly and bridges the versions between with placeholders: slots 0 to 60
// are inherited, 61 to 122 are the 62 placeholders, and the first real method follows at 123. A
// pointer obtained for this interface can also be used as ICoreWebView2. Query for it and handle
// an empty holder, since older runtimes do not have it.
struct ICoreWebView2_22 : ICoreWebView2 {
  // A placeholder must not be called. It declares no parameters, whereas the method in that slot
  // may expect some, and with a callee that clears the stack a mismatch would corrupt it. Replace
  // it with the true signature in the same position before use.
  NOVRA_WEBVIEW2_SLOT(61)
  NOVRA_WEBVIEW2_SLOT(62)
  NOVRA_WEBVIEW2_SLOT(63)
  NOVRA_WEBVIEW2_SLOT(64)
  NOVRA_WEBVIEW2_SLOT(65)
  NOVRA_WEBVIEW2_SLOT(66)
  NOVRA_WEBVIEW2_SLOT(67)
  NOVRA_WEBVIEW2_SLOT(68)
  NOVRA_WEBVIEW2_SLOT(69)
  NOVRA_WEBVIEW2_SLOT(70)
  NOVRA_WEBVIEW2_SLOT(71)
  NOVRA_WEBVIEW2_SLOT(72)
  NOVRA_WEBVIEW2_SLOT(73)
  NOVRA_WEBVIEW2_SLOT(74)
  NOVRA_WEBVIEW2_SLOT(75)
  NOVRA_WEBVIEW2_SLOT(76)
  NOVRA_WEBVIEW2_SLOT(77)
  NOVRA_WEBVIEW2_SLOT(78)
  NOVRA_WEBVIEW2_SLOT(79)
  NOVRA_WEBVIEW2_SLOT(80)
  NOVRA_WEBVIEW2_SLOT(81)
  NOVRA_WEBVIEW2_SLOT(82)
  NOVRA_WEBVIEW2_SLOT(83)
  NOVRA_WEBVIEW2_SLOT(84)
  NOVRA_WEBVIEW2_SLOT(85)
  NOVRA_WEBVIEW2_SLOT(86)
  NOVRA_WEBVIEW2_SLOT(87)
  NOVRA_WEBVIEW2_SLOT(88)
  NOVRA_WEBVIEW2_SLOT(89)
  NOVRA_WEBVIEW2_SLOT(90)
  NOVRA_WEBVIEW2_SLOT(91)
  NOVRA_WEBVIEW2_SLOT(92)
  NOVRA_WEBVIEW2_SLOT(93)
  NOVRA_WEBVIEW2_SLOT(94)
  NOVRA_WEBVIEW2_SLOT(95)
  NOVRA_WEBVIEW2_SLOT(96)
  NOVRA_WEBVIEW2_SLOT(97)
  NOVRA_WEBVIEW2_SLOT(98)
  NOVRA_WEBVIEW2_SLOT(99)
  NOVRA_WEBVIEW2_SLOT(100)
  NOVRA_WEBVIEW2_SLOT(101)
  NOVRA_WEBVIEW2_SLOT(102)
  NOVRA_WEBVIEW2_SLOT(103)
  NOVRA_WEBVIEW2_SLOT(104)
  NOVRA_WEBVIEW2_SLOT(105)
  NOVRA_WEBVIEW2_SLOT(106)
  NOVRA_WEBVIEW2_SLOT(107)
  NOVRA_WEBVIEW2_SLOT(108)
  NOVRA_WEBVIEW2_SLOT(109)
  NOVRA_WEBVIEW2_SLOT(110)
  NOVRA_WEBVIEW2_SLOT(111)
  NOVRA_WEBVIEW2_SLOT(112)
  NOVRA_WEBVIEW2_SLOT(113)
  NOVRA_WEBVIEW2_SLOT(114)
  NOVRA_WEBVIEW2_SLOT(115)
  NOVRA_WEBVIEW2_SLOT(116)
  NOVRA_WEBVIEW2_SLOT(117)
  NOVRA_WEBVIEW2_SLOT(118)
  NOVRA_WEBVIEW2_SLOT(119)
  NOVRA_WEBVIEW2_SLOT(120)
  NOVRA_WEBVIEW2_SLOT(121)
  NOVRA_WEBVIEW2_SLOT(122)
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds source_kinds) = 0;
  // Slot 124. The source kinds have to match those of the added filter, along with the address and
  // context.
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
      LPCWSTR uri, WebResourceContext context, WebResourceRequestSourceKinds source_kinds) = 0;
};
#undef NOVRA_WEBVIEW2_SLOT
template <>
inline constexpr GUID kIid<ICoreWebView2_22> = {
    0xdb75dfc7, 0xa857, 0x4632, {0xa3, 0x98, 0x69, 0x69, 0xdd, 0xe2, 0x6c, 0x0a}};

// Ties a web view to its parent window: visibility, place, focus and lifetime are handled here,
// content in the ICoreWebView2 that get_CoreWebView2 returns. The window does not resize the view
// by itself, so the program must pass on new bounds when the client area changes.
struct ICoreWebView2Controller : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
  // The rectangle is relative to the parent's client area, and its right and bottom are edges, not
  // sizes. A view of 800 by 600 placed at 10, 20 needs left 10, top 20, right 810 and bottom 620.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoom_factor) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom_factor) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventToken token) = 0;
  // Sets both in one step, which avoids laying the page out once for the new size and again for
  // the new zoom.
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoom_factor) = 0;
  // The reason is a plain int; MoveFocusReason is an unscoped enum, so its value converts without
  // a cast.
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(int reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(UnusedHandler* handler, EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parent) = 0;
  // Call this when the parent window moves. The bounds are relative to the parent and do not
  // change then, so the engine needs the notice to place its popups correctly on the screen.
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Shuts the web view down whatever references remain. Calls on the controller or its web view
  // fail afterwards, so finish using both first.
  virtual HRESULT STDMETHODCALLTYPE Close() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** web_view) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Controller> = {
    0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};

struct ICoreWebView2Controller2 : ICoreWebView2Controller {
  // The engine's colour is four bytes in the order alpha, red, green, blue, held here in one
  // integer. On a little-endian machine alpha is the lowest byte, so opaque red is 0x0000FFFF and
  // opaque white 0xFFFFFFFF. Alpha values between 0 and 255 are refused here.
  virtual HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(std::uint32_t* color) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(std::uint32_t color) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Controller2> = {
    0xc979903e, 0xd4ca, 0x4228, {0x92, 0xeb, 0x47, 0xee, 0x3f, 0xa9, 0x6e, 0xab}};

struct ICoreWebView2Controller3 : ICoreWebView2Controller2 {
  virtual HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) = 0;
  // A scale of 1.5 stands for 150 percent. With bounds in raw pixels, a view 1500 pixels wide at
  // this scale and zoom 1 gives the page 1000 CSS pixels.
  virtual HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ShouldDetectMonitorScaleChanges(BOOL* value) = 0;
  // While this is TRUE the engine updates the rasterization scale when the window reaches a
  // monitor with another DPI, and replaces a value set by the program. Turn it off before managing
  // the scale by hand.
  virtual HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_RasterizationScaleChanged(UnusedHandler* handler,
                                                                  EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_RasterizationScaleChanged(EventToken token) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BoundsMode(int* mode) = 0;
  // Decides how put_Bounds is read: as raw pixels, or as units multiplied by the rasterization
  // scale. Change it together with the bounds, since the same rectangle then covers another area.
  virtual HRESULT STDMETHODCALLTYPE put_BoundsMode(int mode) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Controller3> = {
    0xf9614724, 0x5d2b, 0x41dc, {0xae, 0xf7, 0x73, 0xd6, 0x2b, 0x51, 0x54, 0x3b}};

// Whether the engine takes drops from outside the program (files, links) itself.
struct ICoreWebView2Controller4 : ICoreWebView2Controller3 {
  virtual HRESULT STDMETHODCALLTYPE get_AllowExternalDrop(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowExternalDrop(BOOL allow) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Controller4> = {
    0x97d418d5, 0xa426, 0x4e49, {0xa1, 0x51, 0xe1, 0xa1, 0x0f, 0x32, 0x7d, 0x9e}};

// Delivers the controller or the reason for its absence. Check error_code before touching the
// pointer, and keep the controller with ComRef::retain, because adopting a borrowed pointer would
// release a reference that was not given.
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Controller* controller) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> = {
    0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};

// The shared starting point for web views: controllers and web resource responses are both created
// from it.
struct ICoreWebView2Environment : IUnknown {
  // Returns before the controller exists; the handler runs later on the calling thread's message
  // loop. Blocking that thread to wait for it would keep the callback from arriving.
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent_window, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // The headers are one text with a line break between lines, for example Content-Type: text/html,
  // a break, then Cache-Control: no-store. The finished response comes back as an owned reference.
  virtual HRESULT STDMETHODCALLTYPE
  CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase, LPCWSTR headers,
                            ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(UnusedHandler* handler,
                                                                   EventToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventToken token) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2Environment> = {
    0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};

// First step of the asynchronous start-up: an environment received here must be retained before
// Invoke returns if controllers are to be created from it later.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Environment* environment) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> = {
    0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};

// Implemented by the program and read by the loader; returned texts are allocated with
// CoTaskMemAlloc and freed by the caller.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  // The object that make_environment_options builds answers these calls. Its methods must stay in
  // step with this order, since the reader on the other side goes by slot and not by name.
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;
  // Gives a BOOL through the pointer, so unlike the text getters above it leaves the caller
  // nothing to free.
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;
};
template <>
inline constexpr GUID kIid<ICoreWebView2EnvironmentOptions> = {
    0x2fde08a8, 0x1e9a, 0x4766, {0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5}};

// The export of the runtime's client library (EmbeddedBrowserWebView.dll in the runtime's
// folder) that creates an environment from that runtime. The first parameter is a C++ bool.
using CreateEnvironmentInternal = HRESULT(STDAPICALLTYPE*)(
    bool check_running_instance, int runtime_type, PCWSTR user_data_folder, IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
// Narrow text, because GetProcAddress takes export names in that form. The address it returns
// carries no type information, so a mismatch with CreateEnvironmentInternal would not be noticed
// before the call. There the options travel as IUnknown, so their object must answer
// QueryInterface for its own identifier.
inline constexpr char kCreateEnvironmentExport[] = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace novra::webview2
