#pragma once

// Maps the families the windows are designed in ("MS Sans Serif", "Arial",
// "Arial Black") to an installed family of fitting metrics where they are missing.
// Call once after the application object exists.
void installFontSubstitutes();
