/*
 * Supplies the grants as a default-made value with no entries added.
 */
#include "context/compiled_grants.h"

namespace novra::context {

Grants compiled_in_grants() {
  return Grants{};
}

}  // namespace novra::context
