/*
 * Plays the engine's side of one intercepted request. RequestedArgs hands out the Request, whose
 * headers and body are read through an iterator and a stream, then takes the Response and gives
 * out a Deferral. The arguments and their deferrals share one RequestState, so a response has to
 * be put before Complete for the request to count as settled and not as sent to the network.
 * Totals go to the shared deferrals counters, details to the step's record.
 */
#pragma once

// An intercepted request as the engine hands it to the program (its headers, its body stream,
// its deferral) and the response the program makes for it, each logged to the request's step.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/win32/standin/com_object.h"
#include "tests/win32/standin/engine_log.h"
#include "tests/win32/standin/text.h"

// The stream interfaces the body stream answers for (their identifiers are the system's).
template <>
inline constexpr GUID novra::webview2::kIid<ISequentialStream> = {
    0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
template <>
inline constexpr GUID novra::webview2::kIid<IStream> = {
    0x0000000c, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace standin {

// The whole of a stream the program handed over.
inline std::string stream_text(IStream* stream) {
  std::string text;
  if (stream == nullptr) return text;
  // Rewinds first, because a stream that was just written stands at its end. A null stream gives
  // an empty text, and a failing read ends the text at what came before it.
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char chunk[4096];
  ULONG count = 0;
  while (SUCCEEDED(stream->Read(chunk, sizeof chunk, &count)) && count > 0) text.append(chunk, count);
  return text;
}

// Owned jointly by RequestedArgs and its deferrals, so a deferral the program keeps can still tell
// whether a response was put after the arguments are gone.
struct RequestState {
  bool responded = false;
  bool bulk = false;  // one of many: counted only, not logged one by one
};

class Deferral final : public Object<ICoreWebView2Deferral> {
 public:
  Deferral(std::size_t step, std::shared_ptr<RequestState> state) : step_(step), state_(std::move(state)) {
    // The count is raised before the comparison: with 3 outstanding and a highest of 3, both
    // become 4.
    deferrals.most_outstanding = std::max(deferrals.most_outstanding, ++deferrals.outstanding);
  }
  HRESULT STDMETHODCALLTYPE Complete() override {
    // A second Complete changes no counter, so a request is not settled twice.
    if (completed_) return E_UNEXPECTED;
    completed_ = true;
    --deferrals.outstanding;
    // Decided at this moment; a response put later no longer moves the request from one count to
    // the other.
    ++(state_->responded ? deferrals.settled : deferrals.sent_to_network);
    if (state_->bulk) return S_OK;
    log()["steps"][step_]["completed"] = true;
    save_log();
    return S_OK;
  }

 private:
  ~Deferral() override {
    // A deferral released without Complete stops being outstanding but counts neither as settled
    // nor as sent to the network.
    if (!completed_) --deferrals.outstanding;
  }
  std::size_t step_;
  std::shared_ptr<RequestState> state_;
  bool completed_ = false;
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What a request's body stream hands out: its text, or `size` bytes of 'x' made as they are
// read (so an over-cap body costs the stand-in nothing); once `fails_after` bytes are out, a
// read fails.
struct BodyScript {
  std::string text;
  std::size_t size = 0;
  std::optional<std::size_t> fails_after;
};

class BodyStream final : public Object<IStream, ISequentialStream> {
 public:
  BodyStream(BodyScript script, std::size_t step) : script_(std::move(script)), step_(step) {
    // A size of 0 stands for the length of the text, so Read has a single end to work with.
    if (script_.size == 0) script_.size = script_.text.size();
  }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG wanted, ULONG* read) override {
    if (read != nullptr) *read = 0;
    // With 25 bytes, fails_after at 10 and reads of 8, the first read gives 8 bytes and S_OK, the
    // second the 2 bytes left before the failure point and S_FALSE, and the third fails. A
    // fails_after of 0 fails the first read.
    if (script_.fails_after && at_ >= *script_.fails_after) return STG_E_READFAULT;
    const std::size_t end = script_.fails_after ? std::min(script_.size, *script_.fails_after) : script_.size;
    const std::size_t count = std::min<std::size_t>(wanted, end - at_);
    if (at_ < script_.text.size()) {
      std::memcpy(buffer, script_.text.data() + at_, count);
    } else {
      std::memset(buffer, 'x', count);
    }
    at_ += count;
    // The running total for this stream, not the size of this read.
    step_record(step_)["body_bytes_read"] = at_;
    if (read != nullptr) *read = static_cast<ULONG>(count);
    // S_FALSE is still a success code: a reader has to go by the count, which is 0 at the end.
    return count < wanted ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
  // Without Seek the body can be read only once, forwards; reading it again takes another stream
  // from get_Content.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  BodyScript script_;
  std::size_t step_;
  std::size_t at_ = 0;
};

// Stands on the first header from the start, so a reader takes the current header before calling
// MoveNext. It holds its own copy of the list and does not depend on the RequestHeaders it came
// from.
class HeaderIterator final : public Object<ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit HeaderIterator(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    if (at_ >= headers_.size()) return E_INVALIDARG;
    *name = co_copy(headers_[at_].first);
    *value = co_copy(headers_[at_].second);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* has) override {
    *has = at_ < headers_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* has_next) override {
    // Stops one past the last header: with two headers, MoveNext reports true, then false, and
    // stays false however often it is called.
    if (at_ < headers_.size()) ++at_;
    *has_next = at_ < headers_.size();
    return S_OK;
  }

 private:
  HeaderList headers_;
  std::size_t at_ = 0;
};

// Headers are reached by iterating, in the order given and with repeated names kept apart. Each
// GetIterator call starts a new pass.
class RequestHeaders final : public Object<ICoreWebView2HttpRequestHeaders> {
 public:
  explicit RequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR, LPWSTR*) NOT_USED() HRESULT STDMETHODCALLTYPE
      GetHeaders(LPCWSTR, ICoreWebView2HttpHeadersCollectionIterator**) NOT_USED() HRESULT STDMETHODCALLTYPE
      Contains(LPCWSTR, BOOL*) NOT_USED() HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR, LPCWSTR)
          NOT_USED() HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      GetIterator(ICoreWebView2HttpHeadersCollectionIterator** iterator) override {
    *iterator = new HeaderIterator(headers_);
    return S_OK;
  }

 private:
  HeaderList headers_;
};

class Request final : public Object<ICoreWebView2WebResourceRequest> {
 public:
  Request(std::string method, std::string uri, HeaderList headers, BodyScript body, std::size_t step)
      : method_(std::move(method)),
        uri_(std::move(uri)),
        headers_(std::move(headers)),
        body_(std::move(body)),
        step_(step) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
    *uri = co_copy(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Method(LPWSTR* method) override {
    *method = co_copy(method_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Content(IStream** content) override {
    // Noted even when there is no body, as it tells that the program asked for one.
    step_record(step_)["content_opened"] = true;
    // A request without a body succeeds with a null stream, so the program has to check the
    // pointer as well as the result. Otherwise each call gives a new stream that starts at the
    // first byte.
    const bool empty = body_.text.empty() && body_.size == 0;
    *content = empty ? nullptr : new BodyStream(body_, step_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Content(IStream*) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_Headers(ICoreWebView2HttpRequestHeaders** headers) override {
    *headers = new RequestHeaders(headers_);
    return S_OK;
  }

 private:
  std::string method_, uri_;
  HeaderList headers_;
  BodyScript body_;
  std::size_t step_;
};

class Response final : public Object<ICoreWebView2WebResourceResponse> {
 public:
  // Drains the content at once, so the response no longer needs the program's stream after
  // construction.
  Response(IStream* content, int status, std::string reason, std::string headers)
      : body_(stream_text(content)),
        status_(status),
        reason_(std::move(reason)),
        headers_(std::move(headers)) {}
  // body_size counts bytes, including any zero bytes within the body.
  json record() const {
    json record = {{"status", status_},
                   {"reason", reason_},
                   {"headers", headers_},
                   {"body", body_},
                   {"body_size", body_.size()}};
    return record;
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream**) NOT_USED() HRESULT STDMETHODCALLTYPE put_Content(IStream*)
      NOT_USED() HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders**)
          NOT_USED() HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int) NOT_USED() HRESULT STDMETHODCALLTYPE
      get_ReasonPhrase(LPWSTR* reason) override {
    *reason = co_copy(reason_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR) NOT_USED()

      private : std::string body_;
  int status_;
  std::string reason_, headers_;
};

class RequestedArgs final : public Object<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  RequestedArgs(ComRef<ICoreWebView2WebResourceRequest> request, std::size_t step, bool bulk)
      : request_(std::move(request)), step_(step), state_(std::make_shared<RequestState>()) {
    state_->bulk = bulk;
    // Paired with the destructor, this counts argument objects still alive; deliver_many takes the
    // difference over its run to see how many the program holds on to.
    ++deferrals.alive_requests;
  }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = request_.get();
    // The caller gets a reference of its own and must release it; request_ keeps the other.
    request_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse**)
      NOT_USED() HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // Marks the request as answered before the bulk check, so that bulk requests too are counted
    // as settled on Complete.
    state_->responded = true;
    // The cast holds only for a Response of the kind defined above. Its contents are copied now,
    // and putting another response replaces the logged one.
    json record = static_cast<Response*>(response)->record();
    if (state_->bulk) {
      // For bulk requests, an empty 204 is the one answer that is tallied; others pass without a
      // log entry.
      if (record["status"] == 204 && record["body_size"] == 0)
        log()["bulk_no_reply_answers"] = log()["bulk_no_reply_answers"].get<long>() + 1;
      return S_OK;
    }
    log()["steps"][step_]["response"] = std::move(record);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    // Bulk requests all share one step, so a mark there would not tell them apart. Each call makes
    // another deferral, which counts as outstanding on its own.
    if (!state_->bulk) log()["steps"][step_]["deferred"] = true;
    *deferral = new Deferral(step_, state_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(WebResourceContext* context) override {
    *context = kWebResourceContextAll;
    return S_OK;
  }

 private:
  ~RequestedArgs() override { --deferrals.alive_requests; }
  ComRef<ICoreWebView2WebResourceRequest> request_;
  std::size_t step_;
  std::shared_ptr<RequestState> state_;
};

// A message as the page posted it: UTF-16 text, which may hold U+0000 and lone surrogates.
// Both of the engine's forms of it (the plain string, which ends at the first U+0000, and the
// JSON form) are made before the program is handed it and handed over on the first ask as the
// engine's own allocations, so that the program's handling of a large text can be told from
// the making of it. The first read can run a scripted event first: something that happens

}  // namespace standin
