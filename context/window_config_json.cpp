#include "context/window_config_json.h"

namespace novra::context {

std::expected<WindowConfig, Error> window_config_from_json(const nlohmann::json& object) {
  if (!object.is_object()) return std::unexpected(Error{"a window record must be a JSON object"});
  return WindowConfig{};
}

std::expected<WindowConfig, Error> parse_window_config(std::string_view json_text) {
  auto object = nlohmann::json::parse(json_text, nullptr, false);
  if (object.is_discarded()) return std::unexpected(Error{"a window record must be valid JSON"});
  return window_config_from_json(object);
}

}  // namespace novra::context
