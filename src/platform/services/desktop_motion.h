#pragma once
// The desktop's wishes about motion and text size, where they can be read: GNOME's
// org.gnome.desktop.interface enable-animations and text-scaling-factor, through gsettings. They
// start a program: ask them off the user-interface thread.
#include <optional>
#include <string_view>

namespace augur {

// True: animations play; nullopt when the desktop says nothing (no gsettings, no such key).
std::optional<bool> ReadDesktopAnimations();
// What `gsettings get` printed for a boolean key: "true\n", "false\n"; anything else is nullopt.
std::optional<bool> ParseDesktopBoolean(std::string_view printed);

// The factor the desktop enlarges its text by (1 is its normal size); nullopt when it says nothing.
std::optional<double> ReadDesktopTextScale();
// What `gsettings get` printed for the scaling factor: a positive number such as "1.25\n"; anything
// else (nothing, words, zero, a negative or endless number) is nullopt.
std::optional<double> ParseDesktopScale(std::string_view printed);

}  // namespace augur
