// The system clipboard, as text and as a single colour.
#pragma once

#include <optional>
#include <string>

#include "core/color.h"

// Puts text on the clipboard; with a colour, also offers that colour to programs that take
// colours (as a drag of a colour swatch would).
void SetClipboardText(const std::string& text, std::optional<TColor> color = std::nullopt);
// The clipboard's text; empty when it holds none.
std::string ClipboardText();
// The colour on the clipboard, when it holds one.
std::optional<TColor> ClipboardColor();
