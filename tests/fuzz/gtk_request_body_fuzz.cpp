// The GTK layer's request-body reader over a scripted stream: the input says the limit, which
// read fails, and the chunks the stream hands out. The reader must give exactly the bytes read,
// refuse a body over the limit without ever holding more than the limit, and report a read
// error as an unreadable body.

#include <gio/gio.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gtk/request_body.h"

namespace {

// The chunks the stream hands out, one per read, and the read that fails instead.
struct StreamScript {
  std::vector<std::vector<std::uint8_t>> chunks;
  std::size_t failing_read = SIZE_MAX;
  std::size_t reads = 0;
};

StreamScript* current_script = nullptr;

gssize scripted_read(GInputStream*, void* buffer, gsize count, GCancellable*, GError** error) {
  StreamScript& script = *current_script;
  const std::size_t index = script.reads++;
  if (index == script.failing_read) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, "scripted failure");
    return -1;
  }
  if (index >= script.chunks.size()) return 0;
  const auto& chunk = script.chunks[index];
  if (chunk.size() > count) std::abort();  // chunks are kept smaller than any sane buffer
  std::memcpy(buffer, chunk.data(), chunk.size());
  return static_cast<gssize>(chunk.size());
}

void scripted_class_init(gpointer klass, gpointer) {
  G_INPUT_STREAM_CLASS(klass)->read_fn = scripted_read;
}

GType scripted_stream_type() {
  static const GType type = g_type_register_static_simple(
      G_TYPE_INPUT_STREAM, "NovraFuzzScriptedStream", sizeof(GInputStreamClass), scripted_class_init,
      sizeof(GInputStream), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Limits from 0 to 2040 bytes, so the fuzzer's short inputs reach and cross them.
  const std::size_t limit = static_cast<std::size_t>(data[0]) * 8;
  StreamScript script;
  script.failing_read = data[1] < 32 ? data[1] : SIZE_MAX;
  // Each chunk: a length byte (1 to 256 bytes; a read of 0 bytes is the end of the stream),
  // then its bytes, cut short by the end of the input.
  for (std::size_t at = 2; at < size;) {
    const std::size_t length = static_cast<std::size_t>(data[at++]) + 1;
    const std::size_t available = std::min(length, size - at);
    if (available == 0) break;
    script.chunks.emplace_back(data + at, data + at + available);
    at += available;
  }

  // What the reader must answer: the first failing read or the first chunk that crosses the
  // limit decides, else the whole body.
  enum class Expected { body, read_error, too_large } expected = Expected::body;
  std::vector<std::uint8_t> whole;
  for (std::size_t read = 0; read <= script.chunks.size(); ++read) {
    if (read == script.failing_read) {
      expected = Expected::read_error;
      break;
    }
    if (read == script.chunks.size()) break;
    if (whole.size() + script.chunks[read].size() > limit) {
      expected = Expected::too_large;
      break;
    }
    whole.insert(whole.end(), script.chunks[read].begin(), script.chunks[read].end());
  }

  current_script = &script;
  auto* stream = G_INPUT_STREAM(g_object_new(scripted_stream_type(), nullptr));
  const auto body = novra::platform::read_request_body(stream, limit);
  g_object_unref(stream);
  current_script = nullptr;

  switch (expected) {
    case Expected::body:
      if (!body || *body != whole || body->capacity() > limit) std::abort();
      break;
    case Expected::read_error:
      if (body || body.error() != novra::shell::BodyProblem::unreadable) std::abort();
      break;
    case Expected::too_large:
      if (body || body.error() != novra::shell::BodyProblem::too_large) std::abort();
      break;
  }
  return 0;
}
