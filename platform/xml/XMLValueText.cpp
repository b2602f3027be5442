#include "platform/xml/XMLValueText.h"

#include <QByteArray>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The "C" locale, so a German user locale does not turn "0.5" into 0.
locale_t CLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

long long ClampInt(long long v)
{
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return v;
}

// Converts one integer at p; false when no digits are there.
bool ParseInt(const char*& p, int& out)
{
    char* end = nullptr;
    const long long v = strtoll_l(p, &end, 10, CLocale());
    if (end == p) return false;
    out = int(ClampInt(v));
    p = end;
    return true;
}

// Length of the decimal number at the start of p (blanks, sign, digits,
// fraction, exponent); 0 when there is none. Hexadecimal forms, "inf" and
// "nan" are no decimal numbers and read as 0.
std::size_t DecimalPrefixLength(const char* p)
{
    const char* q = p;
    while (*q == ' ' || (*q >= '\t' && *q <= '\r'))
        ++q;
    if (*q == '+' || *q == '-')
        ++q;
    const char* digits = q;
    while (*q >= '0' && *q <= '9')
        ++q;
    bool any = q != digits;
    if (*q == '.') {
        const char* fraction = ++q;
        while (*q >= '0' && *q <= '9')
            ++q;
        any = any || q != fraction;
    }
    if (!any)
        return 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9')
                ++e;
            q = e;
        }
    }
    return std::size_t(q - p);
}

// The C library's formatting in the "C" locale: an exact half rounds to
// even (Qt's own formatting rounds it away from zero, which changes stored
// texts), and the decimal point stays a point whatever the user's locale.
QString FormatNumber(const char* format, double value)
{
    const locale_t previous = uselocale(CLocale());
    char text[512];
    const int length = std::snprintf(text, sizeof text, format, value);
    uselocale(previous);
    if (length < 0)
        return QString();
    return QString::fromLatin1(text, std::min(length, int(sizeof text) - 1));
}

} // namespace

QString XmlGuardText(const QString& text)
{
    const QString guard = QString::fromLatin1(kXmlBlankGuard);
    if (text.endsWith(QLatin1Char(' ')) || text.endsWith(guard))
        return text + guard;
    return text;
}

QString XmlUnguardText(const QString& stored)
{
    const QString guard = QString::fromLatin1(kXmlBlankGuard);
    if (stored.endsWith(guard))
        return stored.left(stored.size() - guard.size());
    return stored;
}

QString XmlDoubleText(double value)
{
    return FormatNumber("%.15g", value);
}

QString XmlFloatText(float value)
{
    return FormatNumber("%f", double(value));
}

QString XmlIntText(int value)
{
    return QString::number(value);
}

QString XmlPointText(int x, int y)
{
    return QString::asprintf("%d,%d", x, y);
}

double XmlTextToDouble(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const QByteArray number = bytes.left(qsizetype(DecimalPrefixLength(bytes.constData())));
    return number.isEmpty() ? 0.0 : strtod_l(number.constData(), nullptr, CLocale());
}

float XmlTextToFloat(const QString& text)
{
    return float(XmlTextToDouble(text));
}

int XmlTextToInt(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    int v = 0;
    ParseInt(p, v);
    return v;
}

WORD XmlTextToWord(const QString& text)
{
    return WORD(unsigned(XmlTextToInt(text)) & 0xFFFFu);
}

void XmlTextToPoint(const QString& text, int& x, int& y)
{
    const QByteArray bytes = text.toUtf8();
    const char* p = bytes.constData();
    if (!ParseInt(p, x) || *p != ',')
        return;
    ++p;
    ParseInt(p, y);
}
