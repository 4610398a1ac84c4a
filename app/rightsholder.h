#pragma once

// Who holds the rights to the program, and since when, as LICENSE and debian/copyright name them;
// the help window and --version say the same.
inline constexpr char kCopyrightYears[] = "2026";
inline constexpr char kRightsHolder[] = "Sochtilka developers";
