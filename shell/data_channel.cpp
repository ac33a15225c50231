/*
 * Keeps byte blocks under a channel number until the page collects them with the "fetch" command.
 * queue stores a block, handle takes it out and replies with it, and the mutex guards the map they
 * share.
 */
#include "shell/data_channel.h"

#include <charconv>

#include "shell/bridge_names.h"

namespace novra::shell {
namespace {

constexpr std::string_view kFetchCommand = "fetch";
constexpr std::string_view kMissingChannelId = "missing channel id header";
constexpr std::string_view kDataNotFound = "data not found";

bool is_header_text(std::string_view value) {
  for (unsigned char c : value) {
    if (c != '\t' && (c < 32 || c > 126)) return false;
  }
  return true;
}

}  // namespace

// Accepts one leading "+" and then digits only: "+7" gives 7, while "", "+-7", "7 " and 4294967296
// give nothing, the last because it overflows 32 bits.
std::optional<std::uint32_t> parse_channel_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return id;
}

void DataChannelGroup::queue(std::uint32_t channel, std::vector<std::uint8_t> data) {
  std::lock_guard lock(mutex_);
  // A second block for the same channel replaces one not yet fetched.
  queued_[channel] = std::move(data);
}

// False means the command is not handled here and the sink is untouched; true means one reply was
// sent.
bool DataChannelGroup::handle(std::string_view command, const AdmittedCall& call, ReplySink& sink) {
  if (command != kFetchCommand) return false;
  auto header = find_header(call.headers, kChannelIdHeader);
  std::optional<std::uint32_t> channel;
  if (header && is_header_text(*header)) channel = parse_channel_id(*header);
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
    // Moved out and erased under one lock, so two fetches cannot both get the block.
    data = std::move(found->second);
    queued_.erase(found);
  }
  sink.reply(Reply::success(std::move(data)));
  return true;
}

}  // namespace novra::shell
