#pragma once
// Images on the clipboard, with the system's messages when that fails.

class CDIB;

// Puts a copy of image on the clipboard. Without a clipboard shows
// "Cannot open Clipboard" and returns false.
bool CopyImageToClipboard(const CDIB& image);

// Replaces image with the clipboard's image. When the clipboard holds no
// image shows "Clipboard data with wrong format"; the image stays as it was.
bool PasteImageFromClipboard(CDIB& image);
