#include "image/windows/FontUI.h"

#include "platform/framework/WinApp.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {
int ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

// A decimal number of the profile text in 64 bits; one beyond that range
// saturates at its end.
qint64 ReadNumber(const QString& digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (ok)
        return value;
    return digits.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                               : std::numeric_limits<qint64>::max();
}
} // namespace

int CFontUI::GetFontSizeStep(int size, int direction) const
{
    const int step = size <= 12 ? 1 : size <= 31 ? 2 : size <= 47 ? 4 : 8;
    return direction >= 1 ? size + step : size - step;
}

void CFontUI::WriteFont(const QString& section, const QString& key, const QFont& font, int dpi)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    const int d = dpi > 0 ? dpi : ScreenDpi();
    // A pixel-sized font is a cell height: stored negative, -height * 72 / dpi
    // (the 12-pixel default at 96 dpi is -9). A point-sized font keeps its
    // points, stored positive.
    const int size = font.pixelSize() > 0 ? -qRound(font.pixelSize() * 72.0 / d) : qRound(font.pointSizeF());
    app->WriteProfileString(section, key,
                            QStringLiteral("%1,%2,%3,%4")
                                .arg(font.family())
                                .arg(size)
                                .arg(int(font.weight()))
                                .arg(font.italic() ? 1 : 0));
}

BOOL CFontUI::ReadFont(const QString& section, const QString& key, QFont& font, int dpi)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    const QString text = app->GetProfileString(section, key);
    // A face is any run of letters, digits, spaces and hyphens ("Noto Sans
    // CJK JP", "Source Code Pro-Light", accented and non-Latin names). The
    // text is read whole: anything after the italic flag makes it no font.
    static const QRegularExpression form(
        QStringLiteral("^([\\p{L}\\p{M}\\p{N} -]+),\\s*(-?[0-9]+),\\s*(-?[0-9]+),\\s*(-?[0-9]+)$"));
    const QRegularExpressionMatch m = form.match(text);
    if (text.isEmpty() || !m.hasMatch() || m.captured(1).trimmed().isEmpty() ||
        m.captured(1).size() > kMaxFaceLength)
        return FALSE;
    const int d = dpi > 0 ? dpi : ScreenDpi();
    // Stored numbers may be anything a hand or a damaged file left: they are
    // read in 64 bits, saturating beyond, and the size is kept inside the
    // limits the views step through, so no product overflows.
    const qint64 size = ReadNumber(m.captured(2));
    const qint64 bounded = std::clamp<qint64>(size, -kMaxSize, kMaxSize);
    const int points = int(std::clamp<qint64>(bounded < 0 ? -bounded : bounded, kMinSize, kMaxSize));
    const int weight = int(std::clamp<qint64>(ReadNumber(m.captured(3)), 1, 1000));
    QFont made(m.captured(1));
    // height = -size * dpi / 72, rounded: a negative size gives a cell height
    // in pixels, a positive one a font of that many points; 0 keeps the size.
    if (size < 0)
        made.setPixelSize(std::max(1, qRound(points * d / 72.0)));
    else if (size > 0)
        made.setPointSize(points);
    else if (font.pixelSize() > 0)
        made.setPixelSize(font.pixelSize());
    else
        made.setPointSizeF(font.pointSizeF());
    made.setWeight(QFont::Weight(weight));
    made.setItalic(ReadNumber(m.captured(4)) != 0);
    font = made;
    return TRUE;
}
