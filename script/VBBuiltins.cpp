/*
 * Implements built-in script functions as plain functions on argument vectors and finds them by
 * name. FindVBBuiltin hands out a table entry, whose function takes the arguments and a context
 * and returns a value; only CreateObject uses the context. Unacceptable arguments leave through
 * ThrowVBError. The functions index their required arguments without testing the count, so a
 * caller must have checked it against the table first.
 */
#include "script/VBBuiltins.h"

#include "platform/msgbox/MessageBox.h"

#include <QDateTime>
#include <QHash>

#include <cmath>

namespace {

using Args = std::vector<CVBValue>;

bool IsNullAt(const Args& a, std::size_t i)
{
    return a[i].GetType() == CVBValue::Null;
}

// The time as days since 30 December 1899, with the time of day as the fraction: 36 hours after
// the base is 1.5. 86400000 is the number of milliseconds in a day.
double OleNow()
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    return double(base.msecsTo(QDateTime::currentDateTime())) / 86400000.0;
}

// Scripts give text, type, caption; ShowMessageBox takes the caption second. Left-out arguments
// become type 0 and the caption "VBScript".
CVBValue MsgBox(const Args& a, const VBBuiltinContext&)
{
    const QString caption = a.size() > 2 ? a[2].ToString() : QStringLiteral("VBScript");
    const unsigned type = a.size() > 1 ? unsigned(a[1].ToLong()) : 0u;
    return CVBValue::FromInt(ShowMessageBox(a[0].ToString(), caption, type));
}

CVBValue CreateObject(const Args& a, const VBBuiltinContext& context)
{
    // Having no factory and getting null from it end the same way, in error 429.
    QObject* object = context.createObject ? context.createObject(a[0].ToString()) : nullptr;
    if (!object)
        ThrowVBError(429, QStringLiteral("ActiveX component can't create object: '%1'").arg(a[0].ToString()));
    return CVBValue::FromObject(object);
}

CVBValue CStr(const Args& a, const VBBuiltinContext&) { return CVBValue::FromString(a[0].ToString()); }
CVBValue CDbl(const Args& a, const VBBuiltinContext&) { return CVBValue::FromDouble(a[0].ToDouble()); }
CVBValue CBool(const Args& a, const VBBuiltinContext&) { return CVBValue::FromBool(a[0].ToBool()); }

CVBValue CInt(const Args& a, const VBBuiltinContext&)
{
    const qint64 v = a[0].ToLong();
    // Tested on the 64-bit value, before narrowing: 32767 passes, 32768 raises error 6 instead of
    // wrapping.
    if (v < -32768 || v > 32767)
        ThrowVBError(6);
    return CVBValue::FromInt(int(v));
}

CVBValue CLng(const Args& a, const VBBuiltinContext&)
{
    const qint64 v = a[0].ToLong();
    // The same test as in CInt, with the limits of a signed 32-bit number.
    if (v < -2147483648LL || v > 2147483647LL)
        ThrowVBError(6);
    return CVBValue::FromLong(v);
}

CVBValue Len(const Args& a, const VBBuiltinContext&)
{
    return IsNullAt(a, 0) ? CVBValue::MakeNull() : CVBValue::FromLong(a[0].ToString().size());
}

CVBValue LeftOrRight(const Args& a, bool left)
{
    const qint64 n = a[1].ToLong();
    // The count is tested before Null: a Null text with count -1 raises error 5, with count 2 it
    // gives Null. A count beyond the length gives the whole text.
    if (n < 0)
        ThrowVBError(5);
    if (IsNullAt(a, 0))
        return CVBValue::MakeNull();
    return CVBValue::FromString(left ? a[0].ToString().left(n) : a[0].ToString().right(n));
}
CVBValue Left(const Args& a, const VBBuiltinContext&) { return LeftOrRight(a, true); }
CVBValue Right(const Args& a, const VBBuiltinContext&) { return LeftOrRight(a, false); }

CVBValue Mid(const Args& a, const VBBuiltinContext&)
{
    const qint64 start = a[1].ToLong();
    // -1 makes QString::mid take the rest of the text. It stands only for a missing argument,
    // since a negative length from the script is refused below.
    const qint64 length = a.size() > 2 ? a[2].ToLong() : -1;
    if (start < 1 || (a.size() > 2 && length < 0))
        ThrowVBError(5);
    if (IsNullAt(a, 0))
        return CVBValue::MakeNull();
    // Script positions start at 1, Qt's at 0: Mid("abcd", 2, 2) becomes mid(1, 2) and gives "bc".
    // A start past the end gives an empty text.
    return CVBValue::FromString(a[0].ToString().mid(start - 1, length));
}

// Removes only the space character; tabs and line breaks stay. The second loop stops at first, so
// a text of blanks ends up empty rather than with a negative length.
CVBValue TrimSides(const Args& a, bool front, bool back)
{
    QString s = a[0].ToString();
    qsizetype first = 0;
    qsizetype end = s.size();
    while (front && first < end && s.at(first) == QLatin1Char(' '))
        ++first;
    while (back && end > first && s.at(end - 1) == QLatin1Char(' '))
        --end;
    return CVBValue::FromString(s.mid(first, end - first));
}
CVBValue Trim(const Args& a, const VBBuiltinContext&) { return TrimSides(a, true, true); }
CVBValue LTrim(const Args& a, const VBBuiltinContext&) { return TrimSides(a, true, false); }
CVBValue RTrim(const Args& a, const VBBuiltinContext&) { return TrimSides(a, false, true); }

CVBValue UCase(const Args& a, const VBBuiltinContext&) { return CVBValue::FromString(a[0].ToString().toUpper()); }
CVBValue LCase(const Args& a, const VBBuiltinContext&) { return CVBValue::FromString(a[0].ToString().toLower()); }

CVBValue InStr(const Args& a, const VBBuiltinContext&)
{
    qint64 start = 1;
    std::size_t first = 0;
    // With three arguments the first is the start position, and both texts move up by one index.
    if (a.size() == 3) {
        start = a[0].ToLong();
        first = 1;
        if (start < 1)
            ThrowVBError(5);
    }
    const QString hay = a[first].ToString();
    const QString needle = a[first + 1].ToString();
    if (start > hay.size() + 1)
        return CVBValue::FromInt(0);
    // indexOf answers a 0-based position or -1; adding 1 gives the script's position, or 0 for not
    // found. "l" in "hello" is at index 2, so the result is 3.
    return CVBValue::FromLong(hay.indexOf(needle, start - 1) + 1);
}

CVBValue Replace(const Args& a, const VBBuiltinContext&)
{
    QString s = a[0].ToString();
    const QString find = a[1].ToString();
    const QString with = a[2].ToString();
    // Qt finds an empty text between all characters, so replacing it would insert text everywhere;
    // here the text comes back unchanged.
    if (find.isEmpty())
        return CVBValue::FromString(s);
    // The result's length is known before it is built: a text beyond the
    // engine's limit is refused, not allocated.
    const qint64 hits = s.count(find);
    // Computed in double so that the product cannot overflow an integer. Ten characters with three
    // hits, each growing from 1 to 4, give 10 + 3 * 3 = 19.
    if (double(s.size()) + double(hits) * (double(with.size()) - double(find.size())) > double(kVBMaxStringLength))
        ThrowVBError(7);
    return CVBValue::FromString(s.replace(find, with));
}

CVBValue Chr(const Args& a, const VBBuiltinContext&)
{
    const qint64 c = a[0].ToLong();
    // The argument must fit one UTF-16 code unit, as the result is a single QChar.
    if (c < 0 || c > 0xFFFF)
        ThrowVBError(5);
    return CVBValue::FromString(QString(QChar(char16_t(c))));
}

CVBValue Asc(const Args& a, const VBBuiltinContext&)
{
    const QString s = a[0].ToString();
    if (s.isEmpty())
        ThrowVBError(5);
    const int code = s.at(0).unicode();
    // Codes above 32767 wrap to the signed 16-bit range: 65535 gives -1. Only the first code unit
    // of the text counts.
    return CVBValue::FromInt(code > 32767 ? code - 65536 : code);
}

CVBValue Rounded(const Args& a, double (*round)(double))
{
    if (IsNullAt(a, 0))
        return CVBValue::MakeNull();
    const double r = round(a[0].ToDouble());
    const CVBValue::Type t = a[0].GetType();
    // Whole-number types, with Boolean and Empty among them, give a Long; other types, numeric
    // strings included, give a Double.
    if (t == CVBValue::Integer || t == CVBValue::Long || t == CVBValue::Boolean || t == CVBValue::Empty)
        return CVBValue::FromLong(qint64(r));
    return CVBValue::FromDouble(r);
}
// Int goes down and Fix goes towards zero: -2.5 gives -3 here and -2 with Fix.
CVBValue Int(const Args& a, const VBBuiltinContext&) { return Rounded(a, [](double v) { return std::floor(v); }); }
CVBValue Fix(const Args& a, const VBBuiltinContext&) { return Rounded(a, [](double v) { return std::trunc(v); }); }
CVBValue Abs(const Args& a, const VBBuiltinContext&) { return Rounded(a, [](double v) { return std::fabs(v); }); }

CVBValue Round(const Args& a, const VBBuiltinContext&)
{
    const qint64 places = a.size() > 1 ? a[1].ToLong() : 0;
    if (places < 0)
        ThrowVBError(5);
    const double scale = std::pow(10.0, double(places));
    // In the default rounding mode nearbyint takes ties to the even neighbour: 2.5 gives 2, 3.5
    // gives 4, and 0.125 to two places goes through 12.5 and 12 to 0.12.
    const double r = std::nearbyint(a[0].ToDouble() * scale) / scale;
    // Without decimal places the result is a Long if its size is below the 32-bit limit; otherwise
    // it stays a Double.
    return places == 0 && std::fabs(r) < 2147483647.0 ? CVBValue::FromLong(qint64(r)) : CVBValue::FromDouble(r);
}

CVBValue IsNumeric(const Args& a, const VBBuiltinContext&)
{
    double v = 0;
    // Empty counts as numeric, and a string does when ParseNumber accepts it; the parsed number
    // itself is not used.
    return CVBValue::FromBool(a[0].IsNumeric() || a[0].GetType() == CVBValue::Empty ||
                              (a[0].GetType() == CVBValue::String && CVBValue::ParseNumber(a[0].ToString(), v)));
}

CVBValue IsEmpty(const Args& a, const VBBuiltinContext&) { return CVBValue::FromBool(a[0].GetType() == CVBValue::Empty); }
CVBValue IsObject(const Args& a, const VBBuiltinContext&) { return CVBValue::FromBool(a[0].IsObjectType()); }

CVBValue Now(const Args&, const VBBuiltinContext&) { return CVBValue::FromDate(OleNow()); }
CVBValue Date(const Args&, const VBBuiltinContext&) { return CVBValue::FromDate(std::floor(OleNow())); }
CVBValue Time(const Args&, const VBBuiltinContext&)
{
    // The clock is read once: with two readings, midnight could fall between them and spoil the
    // fraction. 45000.75 gives 0.75, which is 18:00.
    const double now = OleNow();
    return CVBValue::FromDate(now - std::floor(now));
}

// The two numbers are the smallest and largest argument counts. They must match what the function
// reads: Mid has 2 and 3 because it indexes a[1] freely but a[2] only after testing the size.
const VBBuiltin kBuiltins[] = {
    {"Abs", 1, 1, false, Abs},
    {"Asc", 1, 1, false, Asc},
    {"CBool", 1, 1, false, CBool},
    {"CDbl", 1, 1, false, CDbl},
    {"Chr", 1, 1, false, Chr},
    {"CInt", 1, 1, false, CInt},
    {"CLng", 1, 1, false, CLng},
    {"CreateObject", 1, 2, false, CreateObject},
    {"CStr", 1, 1, false, CStr},
    {"Date", 0, 0, false, Date},
    {"Fix", 1, 1, false, Fix},
    {"InStr", 2, 3, false, InStr},
    {"Int", 1, 1, false, Int},
    {"IsEmpty", 1, 1, true, IsEmpty},
    {"IsNumeric", 1, 1, false, IsNumeric},
    {"IsObject", 1, 1, true, IsObject},
    {"LCase", 1, 1, false, LCase},
    {"Left", 2, 2, false, Left},
    {"Len", 1, 1, false, Len},
    {"LTrim", 1, 1, false, LTrim},
    {"Mid", 2, 3, false, Mid},
    {"MsgBox", 1, 3, false, MsgBox},
    {"Now", 0, 0, false, Now},
    {"Replace", 3, 3, false, Replace},
    {"Right", 2, 2, false, Right},
    {"Round", 1, 2, false, Round},
    {"RTrim", 1, 1, false, RTrim},
    {"Time", 0, 0, false, Time},
    {"Trim", 1, 1, false, Trim},
    {"UCase", 1, 1, false, UCase},
};

} // namespace

const VBBuiltin* FindVBBuiltin(const QString& name)
{
    // Built once, on the first call, with lower-case keys to match the lowered name below. The
    // entries point into the static table, so a returned pointer stays valid; an unknown name
    // gives null.
    static const QHash<QString, const VBBuiltin*> byName = [] {
        QHash<QString, const VBBuiltin*> table;
        for (const VBBuiltin& builtin : kBuiltins)
            table.insert(QString::fromLatin1(builtin.name).toLower(), &builtin);
        return table;
    }();
    return byName.value(name.toLower(), nullptr);
}
