/*
 * Builds, converts and combines the script engine's variant values. The static makers set the
 * subtype, widening numbers that do not fit, and the To... methods read a value back or raise a
 * numbered CVBError. VBBinary, VBNegate and VBNot work on doubles or 64-bit integers obtained from
 * those conversions, then pick the result's subtype from the operands' subtypes. Subtypes are read
 * through GetType and not from the stored tag, because a watched object can vanish at any moment.
 * FromQVariant and ToQVariant carry values between scripts and Qt objects.
 */
#include "script/VBValue.h"

#include <QDateTime>
#include <QMetaType>

#include <cmath>
#include <limits>

// An empty description is replaced by the standard text for the number, so most callers pass the
// number alone. It never returns, which is why switch cases below can end with a call to it and
// not fall into the next case.
void ThrowVBError(long number, const QString& description)
{
    throw CVBError{number, description.isEmpty() ? VBErrorDescription(number) : description};
}

QString VBErrorDescription(long number)
{
    switch (number) {
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 18: return QStringLiteral("User interrupt occurred");
    case 28: return QStringLiteral("Out of stack space");
    case 91: return QStringLiteral("Object variable not set");
    case 94: return QStringLiteral("Invalid use of Null");
    case 424: return QStringLiteral("Object required");
    case 429: return QStringLiteral("ActiveX component can't create object");
    case 438: return QStringLiteral("Object doesn't support this property or method");
    case 450: return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case 500: return QStringLiteral("Variable is undefined");
    case 1041: return QStringLiteral("Name redefined");
    default: return QStringLiteral("Unknown runtime error");
    }
}

CVBValue CVBValue::FromBool(bool v)
{
    CVBValue r;
    r.m_type = Boolean;
    // True is stored as -1, whose integer form has all bits set, so the bitwise And, Or and Xor in
    // VBBinary also give correct truth values.
    r.m_number = v ? -1.0 : 0.0;
    return r;
}

CVBValue CVBValue::FromInt(int v)
{
    // 40000 does not fit 16 bits and becomes a Long.
    if (v < -32768 || v > 32767)
        return FromLong(v);
    CVBValue r;
    r.m_type = Integer;
    r.m_number = v;
    return r;
}

CVBValue CVBValue::FromLong(qint64 v)
{
    // Outside 32 bits the value becomes a Double, which is exact only up to 2^53.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return FromDouble(double(v));
    CVBValue r;
    r.m_type = Long;
    r.m_number = double(v);
    return r;
}

CVBValue CVBValue::FromDouble(double v)
{
    CVBValue r;
    r.m_type = Double;
    r.m_number = v;
    return r;
}

CVBValue CVBValue::FromString(const QString& v)
{
    if (v.size() > kVBMaxStringLength)
        ThrowVBError(7);
    CVBValue r;
    r.m_type = String;
    r.m_text = v;
    return r;
}

CVBValue CVBValue::FromDate(double v)
{
    CVBValue r;
    r.m_type = Date;
    r.m_number = v;
    return r;
}

CVBValue CVBValue::FromObject(QObject* v)
{
    CVBValue r;
    // The tag follows the pointer, so a null never carries the Object subtype.
    r.m_type = v ? Object : Nothing;
    r.m_object = v;
    return r;
}

CVBValue CVBValue::MakeNull()
{
    CVBValue r;
    r.m_type = Null;
    return r;
}

CVBValue CVBValue::MakeNothing()
{
    CVBValue r;
    r.m_type = Nothing;
    return r;
}

CVBValue::Type CVBValue::GetType() const
{
    // QPointer clears itself when its object is destroyed, while m_type still says Object. Code
    // that tested m_type directly would treat the dead object as a live one.
    if (m_type == Object && !m_object)
        return Nothing;
    return m_type;
}

bool CVBValue::IsNumeric() const
{
    switch (GetType()) {
    case Boolean:
    case Integer:
    case Long:
    case Double:
    case Date:
        return true;
    default:
        return false;
    }
}

// Scans the text by hand first and converts only what fits the pattern completely. The value is
// meaningful only when the result is true, since some failures also write to it.
bool CVBValue::ParseNumber(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Hexadecimal text takes its own path: "&H1F" gives 31, and "&H" without digits fails.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        bool ok = false;
        const qint64 v = t.mid(2).toLongLong(&ok, 16);
        value = double(v);
        return ok;
    }
    // Digits, one '.', an optional exponent; no thousands separators, no
    // locale: the same text reads the same on every desktop.
    int i = 0;
    const int n = int(t.size());
    // Reading t[0] is valid because empty text has already been turned away.
    if (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))
        ++i;
    int digits = 0;
    while (i < n && t[i].isDigit()) { ++i; ++digits; }
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && t[i].isDigit()) { ++i; ++digits; }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass here, "-" and "." do
    // not. This also stops "inf" and "nan", which Qt's conversion would accept.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        int exp = 0;
        while (i < n && t[i].isDigit()) { ++i; ++exp; }
        // An exponent mark needs digits after it, so "1e" and "1e+" are no numbers.
        if (exp == 0)
            return false;
    }
    // Anything left over makes the whole text fail, as in "12abc" or "1,000".
    if (i != n)
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

// The common route into arithmetic. Boolean, Integer, Long, Double and Date all keep their value
// in m_number and share the default case, so True gives -1 and a Date its day count.
double CVBValue::ToDouble() const
{
    switch (GetType()) {
    case Empty:
        return 0.0;
    case Null:
        ThrowVBError(94);
    case String: {
        double v = 0;
        if (!ParseNumber(m_text, v))
            ThrowVBError(13);
        return v;
    }
    case Object:
    case Nothing:
        ThrowVBError(13);
    default:
        return m_number;
    }
}

qint64 CVBValue::ToLong() const
{
    const double d = ToDouble();
    // Written as a negated "less than" so that NaN fails too. The limit lies just under 2^63,
    // about 9.22e18, which keeps the cast below defined.
    if (!(std::fabs(d) < 9.2e18))
        ThrowVBError(6);
    // In the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return qint64(std::nearbyint(d));
}

bool CVBValue::ToBool() const
{
    // Only the words true and false are special. Other text must read as a number, so "0" is
    // false, "2" is true and "abc" raises 13.
    if (GetType() == String) {
        if (m_text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
    }
    return ToDouble() != 0.0;
}

namespace {

QString DoubleText(double v)
{
    // Whole values print without exponent or point, 3.0 as "3". The bound keeps the cast to qint64
    // in range, and infinity and NaN go to the general format.
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads "0.3"; upper case turns
    // "1e+20" into "1E+20".
    QString s = QString::number(v, 'g', 15);
    return s.toUpper();
}

QDateTime FromOleDate(double d)
{
    static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    // A day has 86400000 milliseconds, so 1.5 lands on 31 Dec 1899 at noon. Rounding keeps a
    // fraction that falls just short of a millisecond from losing it.
    const qint64 ms = qint64(std::llround(d * 86400000.0));
    return base.addMSecs(ms);
}

} // namespace

QString CVBValue::ToString() const
{
    switch (GetType()) {
    case Empty:
        return {};
    case Null:
        ThrowVBError(94);
    case Boolean:
        return m_number != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Integer:
    case Long:
        return QString::number(qint64(m_number));
    case Double:
        return DoubleText(m_number);
    case Date: {
        const QDateTime dt = FromOleDate(m_number);
        // The whole-day test must come first: 0 then shows as the date 1899-12-30 and not as
        // midnight. After it, 0.5 shows "12:00:00" and 1.5 shows both parts.
        if (m_number == std::floor(m_number))
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        if (std::fabs(m_number) < 1.0)
            return dt.toString(QStringLiteral("HH:mm:ss"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case String:
        return m_text;
    default:
        ThrowVBError(13);
    }
}

// Nothing, including an object deleted meanwhile, gives null without an error; Empty, Null and
// plain values raise 424.
QObject* CVBValue::ToObject() const
{
    if (GetType() == Nothing)
        return nullptr;
    if (GetType() != Object)
        ThrowVBError(424);
    return m_object.data();
}

QVariant CVBValue::ToQVariant() const
{
    switch (GetType()) {
    case Empty:
        return {};
    case Null:
        // Null travels as a nullptr variant and Empty as an invalid one, so FromQVariant can tell
        // them apart on the way back.
        return QVariant::fromValue(nullptr);
    case Boolean:
        return m_number != 0;
    case Integer:
        // The cast loses nothing because FromInt gives the Integer subtype only to 16-bit values.
        // A short also comes back as Integer, where an int would come back as Long.
        return QVariant::fromValue<short>(short(m_number));
    case Long:
        return int(m_number);
    case Double:
        return m_number;
    case Date:
        return FromOleDate(m_number);
    case String:
        return m_text;
    case Object:
        return QVariant::fromValue<QObject*>(m_object.data());
    case Nothing:
        return QVariant::fromValue<QObject*>(nullptr);
    }
    return {};
}

CVBValue CVBValue::FromQVariant(const QVariant& v)
{
    if (!v.isValid())
        return {};
    const QMetaType type = v.metaType();
    // The flag is set for pointers to classes derived from QObject as well, whose type ids differ
    // from that of QObject*. It is therefore tested before the switch on ids.
    if (type.flags() & QMetaType::PointerToQObject)
        return FromObject(*reinterpret_cast<QObject* const*>(v.constData()));
    switch (type.id()) {
    case QMetaType::Nullptr:
        return MakeNull();
    case QMetaType::Bool:
        return FromBool(v.toBool());
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // An unsigned short above 32767 is widened to Long by FromInt.
        return FromInt(v.toInt());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return FromLong(v.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return FromDouble(v.toDouble());
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        static const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
        // The reverse of FromOleDate: noon on 31 Dec 1899 is 129600000 ms after the base, which
        // gives 1.5.
        return FromDate(double(base.msecsTo(v.toDateTime())) / 86400000.0);
    }
    case QMetaType::QString:
        return FromString(v.toString());
    default:
        if (v.canConvert<QString>())
            return FromString(v.toString());
        ThrowVBError(13);
    }
}

namespace {

// Empty counts as integral because it stands for 0; text does not, even when it reads as a whole
// number.
bool IsIntegral(CVBValue::Type t)
{
    return t == CVBValue::Empty || t == CVBValue::Boolean || t == CVBValue::Integer || t == CVBValue::Long;
}

// The number a value stands for in arithmetic; a text must read as one.
double Operand(const CVBValue& v)
{
    return v.ToDouble();
}

// Chooses the subtype of an arithmetic result from the operand subtypes a and b. Integers 30000 +
// 10000 give 40000, which FromInt widens to Long; a Long operand keeps a small result Long; a text
// or Double operand makes it Double. The size test comes before the casts, so a product beyond 32
// bits stays a Double.
CVBValue IntegralResult(double r, CVBValue::Type a, CVBValue::Type b)
{
    if (IsIntegral(a) && IsIntegral(b) && r == std::floor(r) && std::fabs(r) <= 2147483647.0) {
        if ((a == CVBValue::Long || b == CVBValue::Long))
            return CVBValue::FromLong(qint64(r));
        return CVBValue::FromInt(int(r));
    }
    return CVBValue::FromDouble(r);
}

qint64 Bits(const CVBValue& v)
{
    return v.ToLong();
}

} // namespace

int VBCompare(const CVBValue& a, const CVBValue& b, bool& isNull)
{
    // isNull is set on every call that returns, and the 0 returned with it does not mean equal.
    // Null is tested before objects, so Null against an object raises no error.
    isNull = a.GetType() == CVBValue::Null || b.GetType() == CVBValue::Null;
    if (isNull)
        return 0;
    if (a.IsObjectType() || b.IsObjectType())
        ThrowVBError(13);
    const bool aText = a.GetType() == CVBValue::String;
    const bool bText = b.GetType() == CVBValue::String;
    if (aText && bText) {
        const int c = a.ToString().compare(b.ToString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (aText || bText) {
        const CVBValue& text = aText ? a : b;
        const CVBValue& other = aText ? b : a;
        // Empty equals "" and is less than any other text. Without this branch "" would go on to
        // ParseNumber, fail there and count as greater.
        if (other.GetType() == CVBValue::Empty) {
            const int c = aText ? (text.ToString().isEmpty() ? 0 : 1) : (text.ToString().isEmpty() ? 0 : -1);
            return c;
        }
        double n = 0;
        if (CVBValue::ParseNumber(text.ToString(), n)) {
            // x belongs to a and y to b whichever side the text is on, so the sign keeps its
            // meaning: "10" against 9 gives 1, 9 against "10" gives -1.
            const double x = aText ? n : other.ToDouble();
            const double y = aText ? other.ToDouble() : n;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // A number is less than a text that is no number.
        return aText ? 1 : -1;
    }
    const double x = a.ToDouble();
    const double y = b.ToDouble();
    return x < y ? -1 : x > y ? 1 : 0;
}

// The order of the steps matters. Is and Concat come first because they treat Null in their own
// way, comparisons next because VBCompare reports Null itself, and only then does a Null operand
// make the result Null.
CVBValue VBBinary(VBOp op, const CVBValue& a, const CVBValue& b)
{
    const CVBValue::Type ta = a.GetType();
    const CVBValue::Type tb = b.GetType();
    if (op == VBOp::Is) {
        if (!a.IsObjectType() || !b.IsObjectType())
            ThrowVBError(424);
        // A deleted object reads as Nothing on both counts, so "x Is Nothing" becomes true once
        // its owner destroys it.
        return CVBValue::FromBool(a.ToObject() == b.ToObject());
    }
    if (op == VBOp::Concat) {
        // Only two Nulls give Null; a single one joins as empty text, so Null & "a" is "a".
        if (ta == CVBValue::Null && tb == CVBValue::Null)
            return CVBValue::MakeNull();
        const QString x = ta == CVBValue::Null ? QString() : a.ToString();
        const QString y = tb == CVBValue::Null ? QString() : b.ToString();
        // Tested before joining, so the oversized text is never built.
        if (x.size() + y.size() > kVBMaxStringLength)
            ThrowVBError(7);
        return CVBValue::FromString(x + y);
    }
    const bool anyNull = ta == CVBValue::Null || tb == CVBValue::Null;
    switch (op) {
    case VBOp::Eq:
    case VBOp::Ne:
    case VBOp::Lt:
    case VBOp::Gt:
    case VBOp::Le:
    case VBOp::Ge: {
        bool isNull = false;
        const int c = VBCompare(a, b, isNull);
        // A comparison with Null is neither true nor false.
        if (isNull)
            return CVBValue::MakeNull();
        bool r = false;
        switch (op) {
        case VBOp::Eq: r = c == 0; break;
        case VBOp::Ne: r = c != 0; break;
        case VBOp::Lt: r = c < 0; break;
        case VBOp::Gt: r = c > 0; break;
        case VBOp::Le: r = c <= 0; break;
        default: r = c >= 0; break;
        }
        return CVBValue::FromBool(r);
    }
    default:
        break;
    }
    if (anyNull)
        return CVBValue::MakeNull();
    if (a.IsObjectType() || b.IsObjectType())
        ThrowVBError(13);
    switch (op) {
    case VBOp::Add:
        // Two texts are joined, "1" + "2" giving "12", while "1" + 2 falls through to the sum and
        // gives the Double 3.
        if (ta == CVBValue::String && tb == CVBValue::String)
            return CVBValue::FromString(a.ToString() + b.ToString());
        if (ta == CVBValue::Date || tb == CVBValue::Date)
            return CVBValue::FromDate(Operand(a) + Operand(b));
        return IntegralResult(Operand(a) + Operand(b), ta, tb);
    case VBOp::Sub:
        return IntegralResult(Operand(a) - Operand(b), ta, tb);
    case VBOp::Mul:
        return IntegralResult(Operand(a) * Operand(b), ta, tb);
    case VBOp::Div: {
        const double y = Operand(b);
        const double x = Operand(a);
        // 0 / 0 raises Overflow and any other number over 0 raises Division by zero.
        if (y == 0.0)
            ThrowVBError(x == 0.0 ? 6 : 11);
        return CVBValue::FromDouble(x / y);
    }
    case VBOp::IntDiv:
    case VBOp::Mod: {
        const qint64 x = Bits(a);
        const qint64 y = Bits(b);
        if (y == 0)
            ThrowVBError(11);
        return CVBValue::FromLong(op == VBOp::IntDiv ? x / y : x % y);
    }
    case VBOp::Pow:
        return CVBValue::FromDouble(std::pow(Operand(a), Operand(b)));
    case VBOp::And:
    case VBOp::Or:
    case VBOp::Xor: {
        const qint64 x = Bits(a);
        const qint64 y = Bits(b);
        const qint64 r = op == VBOp::And ? (x & y) : op == VBOp::Or ? (x | y) : (x ^ y);
        // Two Booleans stay Boolean; a mixed pair keeps its bits, so True And 2 is -1 & 2 = 2, a
        // Long.
        if (ta == CVBValue::Boolean && tb == CVBValue::Boolean)
            return CVBValue::FromBool(r != 0);
        return CVBValue::FromLong(r);
    }
    default:
        ThrowVBError(5);
    }
}

CVBValue VBNegate(const CVBValue& a)
{
    if (a.GetType() == CVBValue::Null)
        return a;
    // The fixed Integer as second type leaves the choice to a alone. Negating True gives Integer
    // 1, and negating -32768 gives the Long 32768.
    return IntegralResult(-a.ToDouble(), a.GetType() == CVBValue::Boolean ? CVBValue::Integer : a.GetType(),
                          CVBValue::Integer);
}

CVBValue VBNot(const CVBValue& a)
{
    if (a.GetType() == CVBValue::Null)
        return a;
    if (a.GetType() == CVBValue::Boolean)
        return CVBValue::FromBool(a.Number() == 0);
    // Inverts all bits after rounding: Not 5 is -6, and Not of Empty is -1.
    return CVBValue::FromLong(~a.ToLong());
}
