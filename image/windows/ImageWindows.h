#pragma once
// The image windows (document, views) live in their own library above
// object analysis. The program calls this at start: it keeps the library
// linked, so the image template's classes are registered by name before the
// templates are made.

// True when CDIBDocEx, CDIBView and CDIBVwEx can be created by name.
bool RegisterImageWindows();
