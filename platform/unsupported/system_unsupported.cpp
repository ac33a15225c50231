// The operating-system seams with the C++ library alone: what needs the system reports that
// it is not available on this platform.
#include <cstdlib>
#include <string>

#include "process/end_deadline.h"
#include "process/fatal_stop.h"
#include "process/os_error.h"
#include "process/random_bytes.h"
#include "process/stack_overflow_report.h"
#include "process/thread.h"
#include "shell/bridge/names.h"
#include "shell/own_origin_base.h"
#include "web/url/domain_to_ascii.h"

namespace novra {

void fail_fast() {
  std::abort();
}

namespace process {

std::string describe_os_error(int code) {
  return "os error " + std::to_string(code);
}

std::expected<void, Error> fill_random_bytes(std::span<std::uint8_t>) {
  return std::unexpected(Error{"random bytes are not available on this platform"});
}

void install_stack_overflow_report() {}
void prepare_thread_for_overflow_report() {}

// Without threads the end comes as it comes.
void end_process_within(std::chrono::milliseconds, int) {}

std::expected<void, Error> run_on_thread_and_wait(std::string_view, std::size_t, std::function<void()>) {
  return std::unexpected(Error{"threads with a chosen stack size are not available on this platform"});
}

}  // namespace process

namespace shell {

// The reserved "http" host form, which needs nothing of an engine to write down.
std::string own_origin_base(bool) {
  return "http://" + std::string(kOwnSchemeWord) + ".localhost/";
}

OwnOriginForm own_origin_form() {
  return OwnOriginForm::http_host;
}

}  // namespace shell

namespace web {

std::expected<std::string, Error> idna_to_ascii(std::string_view, bool) {
  return std::unexpected(Error{"domain to ASCII is not available on this platform"});
}

}  // namespace web
}  // namespace novra
