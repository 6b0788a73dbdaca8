// Font files for the standard PDF fonts that a document names without embedding them.
#pragma once

namespace pdfengine {

// Gives the PDF library a font file for each standard font it has none for: the system's
// matching font (Arial for Helvetica, Times New Roman for Times, Courier New for Courier, ...),
// as the font mapper picks it, copied into a folder of this process that goes with the library.
// Once per process.
void RegisterStandardFonts();

}  // namespace pdfengine
