#include "platform/kit/DialogUnits.h"

#include <QRect>
#include <QSize>

namespace kit {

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

int DluToPixelsX(int dluX)
{
    return MulDiv(dluX, kDialogBaseUnitX, 4);
}

int DluToPixelsY(int dluY)
{
    return MulDiv(dluY, kDialogBaseUnitY, 8);
}

QRect DluRect(int x, int y, int cx, int cy)
{
    const int left = DluToPixelsX(x);
    const int top = DluToPixelsY(y);
    // Right and bottom are converted as edges, so neighbouring controls meet
    // exactly where the template lets them meet.
    return QRect(left, top, DluToPixelsX(x + cx) - left, DluToPixelsY(y + cy) - top);
}

QSize DluSize(int cx, int cy)
{
    return QSize(DluToPixelsX(cx), DluToPixelsY(cy));
}

} // namespace kit
