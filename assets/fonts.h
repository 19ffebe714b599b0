#pragma once

#include <QFont>

// Maps the families the windows are designed in ("MS Sans Serif", "Arial",
// "Arial Black") to an installed family of fitting metrics where they are missing.
// Call once after the application object exists.
void installFontSubstitutes();

// A font of the windows' design: `family` as the design names it, `pixels` high
// (the design's points at 96 dots per inch, so that the fixed boxes hold their
// texts whatever DPI the desktop reports).
QFont designFont(const char* family, int pixels, bool bold);
