#pragma once

// Addresses the program's windows do not show, handed to the desktop's default handler for
// their scheme (the user's browser for web addresses, the mail program for mail addresses),
// where the address shows; at most one a second.

#include <gtk/gtk.h>

#include "shell/hand_over_pace.h"

namespace novra::platform {

class DesktopHandOver {
 public:
  // parent names the display the handler starts on; it must outlive this.
  explicit DesktopHandOver(GtkWindow* parent) : parent_(parent) {}

  // Does nothing for an address the desktop may not be given, one that comes within a second
  // of the last, or one that no program of the desktop opens.
  void open(const char* address);

 private:
  GtkWindow* parent_;
  shell::HandOverPace pace_;
};

}  // namespace novra::platform
