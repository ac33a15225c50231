// The baseline for the start-up and frame comparisons: the least a WebKitGTK program does to
// show the wallet address in a window of the main window's size (both read from the build's record
// of the main window). Nothing of the wallet program is linked. Without arguments it runs on the
// engine's defaults; each argument changes one setting, so the benchmarks can measure a setting on
// the bare engine:
//   --policy=never|always                 the hardware-acceleration policy
//   --cache-model=document-viewer|document-browser|web-browser
//   --memory-pressure=WEB_MB,NETWORK_MB   memory limits of the web and network processes

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "main_window_record.h"

namespace record = novra::main_window_record;

namespace {

struct Wanted {
  const char* policy = nullptr;
  const char* cache_model = nullptr;
  unsigned web_megabytes = 0;
  unsigned network_megabytes = 0;
};

const char* value_of(const char* argument, const char* name) {
  const std::size_t length = std::strlen(name);
  return std::strncmp(argument, name, length) == 0 && argument[length] == '=' ? argument + length + 1
                                                                              : nullptr;
}

std::optional<WebKitCacheModel> cache_model(const char* name) {
  if (std::strcmp(name, "document-viewer") == 0) return WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER;
  if (std::strcmp(name, "document-browser") == 0) return WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER;
  if (std::strcmp(name, "web-browser") == 0) return WEBKIT_CACHE_MODEL_WEB_BROWSER;
  return std::nullopt;
}

bool known_policy(const char* name) {
  return std::strcmp(name, "never") == 0 || std::strcmp(name, "always") == 0;
}

bool read_arguments(int argc, char** argv, Wanted& wanted) {
  for (int index = 1; index < argc; ++index) {
    const char* argument = argv[index];
    if (const char* value = value_of(argument, "--policy")) {
      if (!known_policy(value)) return false;
      wanted.policy = value;
    } else if (const char* value = value_of(argument, "--cache-model")) {
      if (!cache_model(value)) return false;
      wanted.cache_model = value;
    } else if (const char* value = value_of(argument, "--memory-pressure")) {
      if (std::sscanf(value, "%u,%u", &wanted.web_megabytes, &wanted.network_megabytes) != 2) return false;
    } else {
      return false;
    }
  }
  return true;
}

WebKitMemoryPressureSettings* memory_pressure(unsigned megabytes) {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, megabytes);
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  Wanted wanted;
  if (!read_arguments(argc, argv, wanted)) {
    std::fprintf(
        stderr,
        "usage: %s [--policy=never|always] [--cache-model=NAME] [--memory-pressure=WEB_MB,NETWORK_MB]\n",
        argv[0]);
    return 2;
  }
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Minimal WebKitGTK");
  gtk_window_set_default_size(GTK_WINDOW(window), record::kWidth, record::kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  WebKitWebContext* context = webkit_web_context_get_default();
  if (wanted.web_megabytes != 0) {
    WebKitMemoryPressureSettings* network = memory_pressure(wanted.network_megabytes);
    webkit_website_data_manager_set_memory_pressure_settings(network);
    webkit_memory_pressure_settings_free(network);
    WebKitMemoryPressureSettings* web = memory_pressure(wanted.web_megabytes);
    context =
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", web, nullptr));
    webkit_memory_pressure_settings_free(web);
  }
  if (wanted.cache_model != nullptr)
    webkit_web_context_set_cache_model(context, *cache_model(wanted.cache_model));
  GtkWidget* web_view = webkit_web_view_new_with_context(context);
  if (wanted.policy != nullptr) {
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(web_view)),
                                                     std::strcmp(wanted.policy, "never") == 0
                                                         ? WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
                                                         : WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  gtk_container_add(GTK_CONTAINER(window), web_view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), record::kAddress);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
