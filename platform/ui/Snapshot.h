#pragma once
// Renders a form or control to a PNG file, as it looks on screen (developer commands).
#include "Controls.h"

// Raises EFCreateError when the file cannot be written.
void SaveControlImage(TControl* control, const String& pngFileName);
