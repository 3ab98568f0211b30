#pragma once

namespace korvane {

// The application's name: the message box caption and, under the organisation, the settings file
// ($XDG_CONFIG_HOME/Ombrel/Korvane.conf).
inline constexpr const char* kApplicationName = "Korvane";
inline constexpr const char* kOrganisationName = "Ombrel";

}  // namespace korvane
