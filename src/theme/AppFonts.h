#pragma once

// The application's fonts: Nunito (built into the program) for Latin text, with Chinese glyphs
// falling back to WenQuanYi Micro Hei (or whatever CJK font the system offers).
namespace AppFonts {

// Registers the built-in Nunito weights, sets up the Chinese fallback and makes Nunito the
// application font. Needs the application object. Returns false when a font could not be
// loaded (the program still runs, in the system font).
bool load();

}  // namespace AppFonts
