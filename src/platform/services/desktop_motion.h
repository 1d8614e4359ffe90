#pragma once
// The desktop's wish about animations, where one can be read: GNOME's
// org.gnome.desktop.interface enable-animations, through gsettings. It starts a program: ask it
// off the user-interface thread.
#include <optional>
#include <string_view>

namespace augur {

// True: animations play; nullopt when the desktop says nothing (no gsettings, no such key).
std::optional<bool> ReadDesktopAnimations();
// What `gsettings get` printed for a boolean key: "true\n", "false\n"; anything else is nullopt.
std::optional<bool> ParseDesktopBoolean(std::string_view printed);

}  // namespace augur
