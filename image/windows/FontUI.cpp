#include "image/windows/FontUI.h"

#include "platform/framework/WinApp.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {
int ScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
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
    static const QRegularExpression form(QStringLiteral("^([a-zA-Z ]+),\\s*(-?\\d+),\\s*(-?\\d+),\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = form.match(text);
    if (text.isEmpty() || !m.hasMatch() || m.captured(1).size() > kMaxFaceLength)
        return FALSE;
    const int d = dpi > 0 ? dpi : ScreenDpi();
    const int size = m.captured(2).toInt();
    const int weight = std::clamp(m.captured(3).toInt(), 1, 1000);
    QFont made(m.captured(1));
    // height = -size * dpi / 72, rounded: a negative size gives a cell height
    // in pixels, a positive one a font of that many points; 0 keeps the size.
    if (size < 0)
        made.setPixelSize(std::max(1, qRound(-size * d / 72.0)));
    else if (size > 0)
        made.setPointSize(size);
    else if (font.pixelSize() > 0)
        made.setPixelSize(font.pixelSize());
    else
        made.setPointSizeF(font.pointSizeF());
    made.setWeight(QFont::Weight(weight));
    made.setItalic(m.captured(4).toInt() != 0);
    font = made;
    return TRUE;
}
