/*
 * Gives fixed answers whatever the input: a caller is classed as remote, a command key yields
 * default parts, and access resolves to a default AccessDecision. The table and mutex are not
 * touched.
 */
#include "shell/admission.h"

namespace novra::shell {

context::CallerOrigin classify_caller(const web::Url& caller_url, std::span<const std::string_view>) {
  return context::RemoteCaller{caller_url};
}

CommandKeyParts split_command_key(std::string_view) {
  return {};
}

AccessResolver permission_table_resolver(const context::PermissionTable&, std::mutex&) {
  return
      [](std::string_view, const WebviewIdentity&, const context::CallerOrigin&) { return AccessDecision{}; };
}

// Placeholder: refuses nothing and answers nothing until the gates land.
void admit(const AdmissionGates&, const AdmittedCall&, const WebviewIdentity&, ReplySink) {}

}  // namespace novra::shell
