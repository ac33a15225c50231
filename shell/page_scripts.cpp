#include "shell/page_scripts.h"

namespace novra::shell {

std::vector<std::string> page_scripts(const PageScriptValues& values) {
  return {std::string(values.bridge_script)};
}

}  // namespace novra::shell
