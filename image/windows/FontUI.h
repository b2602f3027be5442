#pragma once
// CFontUI: font sizes stepped in the way the image views grow and shrink
// their texts, and a font kept as profile text "face,points,weight,italic"
// ("Arial,10,700,1"). Weights are 100..900 (400 normal, 700 bold). The size
// carries the font's height as -height * 72 / dots per inch: negative for a
// font of a pixel cell height ("Arial,-9,400,0" is 12 pixels at 96 dpi),
// positive for a font of that many points. A size read is kept inside
// kMinSize..kMaxSize points whatever the text holds.

#include "platform/types/WinTypes.h"

#include <QFont>
#include <QString>

class CFontUI {
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 120;
    // Longest face name a profile text may carry.
    static constexpr int kMaxFaceLength = 31;

    virtual ~CFontUI() = default;
    // size + step for direction >= 1, else size - step; the step is 1 up to
    // 12, 2 up to 31, 4 up to 47, then 8.
    virtual int GetFontSizeStep(int size, int direction) const;

    // dpi 0: the screen's vertical dots per inch.
    static void WriteFont(const QString& section, const QString& key, const QFont& font, int dpi = 0);
    // TRUE and the font re-made from the profile text; FALSE (font unchanged)
    // when the text is empty, is more or less than four fields (trailing
    // characters included), or has a face that is blank,
    // over 31 letters or holds more than letters, digits, spaces and hyphens.
    static BOOL ReadFont(const QString& section, const QString& key, QFont& font, int dpi = 0);
};
