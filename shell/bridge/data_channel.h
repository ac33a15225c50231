#pragma once

// The data-channel group: pages fetch bytes that a native command queued for a channel.

#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/bridge/command_registry.h"

namespace novra::shell {

// Channel number from the header text: decimal, unsigned 32-bit, an optional leading "+".
std::optional<std::uint32_t> parse_channel_id(std::string_view text);

class DataChannelGroup final : public CommandGroup {
 public:
  // Queues bytes for a channel, replacing what was there.
  void queue(std::uint32_t channel, std::vector<std::uint8_t> data);
  bool handle(std::string_view command, const BridgeCall& call, ReplySink& sink) override;

 private:
  std::mutex mutex_;
  std::map<std::uint32_t, std::vector<std::uint8_t>> queued_;
};

}  // namespace novra::shell
