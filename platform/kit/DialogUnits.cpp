/*
 * Converts dialog units to pixels by scaling them with the measured size of a font's characters.
 * The public functions fetch the base units of the application's font and hand them to the
 * file-local helpers, which all round through MulDiv.
 */
#include "platform/kit/DialogUnits.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QRect>
#include <QSize>

#include <algorithm>
#include <cmath>

namespace kit {

// Moves the divisor's sign to the product, then adds or subtracts half the divisor before the
// truncating division. For 7 * 6 / 4 that is (42 + 2) / 4 = 11, and for -7 it is -11.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    long long p = static_cast<long long>(a) * b;
    long long d = c;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    const long long half = d / 2;
    return static_cast<int>(p >= 0 ? (p + half) / d : (p - half) / d);
}

QSize DialogBaseUnits(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Measured once per font: dialogs convert hundreds of template
    // coordinates while they are built.
    thread_local QString cachedKey;
    // Holds one font per thread, so switching between two fonts measures again at each switch.
    thread_local QSize cached;
    const QString key = font.key();
    if (key == cachedKey && cached.isValid())
        return cached;
    const QFontMetricsF metrics(font);
    const int cx = std::max(1, int(std::lround(metrics.horizontalAdvance(letters) / letters.size())));
    const int cy = std::max(1, int(std::ceil(metrics.height())));
    cachedKey = key;
    cached = QSize(cx, cy);
    return cached;
}

QSize DialogBaseUnits()
{
    // Fonts can't be measured without a QApplication, so the fixed classic units stand in.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QSize(kDialogBaseUnitX, kDialogBaseUnitY);
    return DialogBaseUnits(QApplication::font());
}

namespace {
int ToPixelsX(const QSize& base, int dluX)
{
    return MulDiv(dluX, base.width(), 4);
}

int ToPixelsY(const QSize& base, int dluY)
{
    return MulDiv(dluY, base.height(), 8);
}

// With a base width of 6, x = 1 and cx = 1 give edges 2 (from 1.5) and 3, so the width is 1,
// although one unit converted alone gives 2.
QRect DluRect(const QSize& base, int x, int y, int cx, int cy)
{
    const int left = ToPixelsX(base, x);
    const int top = ToPixelsY(base, y);
    // Right and bottom are converted as edges, so neighbouring controls meet
    // exactly where the template lets them meet.
    return QRect(left, top, ToPixelsX(base, x + cx) - left, ToPixelsY(base, y + cy) - top);
}
} // namespace

int DluToPixelsX(int dluX)
{
    return ToPixelsX(DialogBaseUnits(), dluX);
}

int DluToPixelsY(int dluY)
{
    return ToPixelsY(DialogBaseUnits(), dluY);
}

QRect DluRect(int x, int y, int cx, int cy)
{
    return DluRect(DialogBaseUnits(), x, y, cx, cy);
}

QSize DluSize(int cx, int cy)
{
    const QSize base = DialogBaseUnits();
    return QSize(ToPixelsX(base, cx), ToPixelsY(base, cy));
}

} // namespace kit
