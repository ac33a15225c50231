/*
 * Holds one block of bytes per channel number until a page fetches it. queue stores a block, and
 * handle answers "fetch" by reading the channel from a header and handing the block over; a mutex
 * guards the map between the two.
 */
#include "shell/bridge/data_channel.h"

#include "shell/bridge/headers.h"
#include "shell/bridge/names.h"

namespace novra::shell {
namespace {

constexpr std::string_view kFetchCommand = "fetch";
constexpr std::string_view kMissingChannelId = "missing channel id header";
constexpr std::string_view kDataNotFound = "data not found";

}  // namespace

// One plus is dropped before the digits are read: "+7" gives 7, while "++7" and "+" give nothing.
std::optional<std::uint32_t> parse_channel_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  return parse_callback_number(text);
}

void DataChannelGroup::queue(std::uint32_t channel, std::vector<std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  queued_[channel] = std::move(data);
}

bool DataChannelGroup::handle(std::string_view command, const BridgeCall& call, ReplySink& sink) {
  if (command != kFetchCommand) return false;
  auto header = find_header(call.headers, kChannelIdHeader);
  std::optional<std::uint32_t> channel;
  if (header && is_visible_header_text(*header)) channel = parse_channel_id(*header);
  if (!channel) {
    sink.reply(Reply::failure_text(kMissingChannelId));
    return true;
  }
  std::vector<std::uint8_t> data;
  {
    std::lock_guard lock(mutex_);
    auto found = queued_.find(*channel);
    if (found == queued_.end()) {
      sink.reply(Reply::failure_text(kDataNotFound));
      return true;
    }
    // Taken out and erased under the lock, so a block is handed out once: a second fetch with no
    // new queue call finds no data.
    data = std::move(found->second);
    queued_.erase(found);
  }
  sink.reply(Reply::success(std::move(data)));
  return true;
}

}  // namespace novra::shell
