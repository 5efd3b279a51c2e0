#pragma once

// Names that identify this program to the system and its windows to each other.
namespace AppIdentity {

// Desktop file name and the folder name under the data directory.
inline constexpr const char* bundleIdentifier = "org.korvane.Korvane";
// The argument that marks a launch made by the session's autostart.
inline constexpr const char* autostartArgument = "--autostart";
// Object names of the two scene windows.
inline constexpr const char* mainWindowID = "main";
inline constexpr const char* settingsWindowID = "org.korvane.Korvane.settingsWindow";
// The browser's borderless full-screen window.
inline constexpr const char* browseFullscreenWindowID = "org.korvane.Korvane.browseFullscreenWindow";

}  // namespace AppIdentity
