#pragma once
// A value of the VBScript engine: the language's Variant with its subtypes
// Empty, Null, Boolean, Integer (16 bits), Long (32 bits), Double, String,
// Date (days since 30 Dec 1899, as a double), Object and Nothing.
//
// Conversions follow the language: numbers and text convert with '.' as the
// decimal point whatever the desktop's locale, Empty reads as 0 or "", True
// is -1. A value that cannot convert raises a CVBError (13, "Type mismatch").
// Objects are host QObjects watched by QPointer: one deleted by its owner
// reads as Nothing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <stdexcept>

// A runtime error of the language: its number and description; line and
// column are filled in by the statement that raised it.
struct CVBError {
    long number = 0;
    QString description;
};

[[noreturn]] void ThrowVBError(long number, const QString& description = {});

// The longest text a value holds, in characters (32 MB): a macro that builds
// a longer one gets error 7 "Out of memory" at its statement instead of
// taking the machine's memory.
constexpr qsizetype kVBMaxStringLength = qsizetype(1) << 24;
// The language's own description of a runtime error number.
QString VBErrorDescription(long number);

class CVBValue {
public:
    enum Type { Empty, Null, Boolean, Integer, Long, Double, String, Date, Object, Nothing };

    CVBValue() = default;
    static CVBValue FromBool(bool v);
    static CVBValue FromInt(int v); // Integer, Long when it does not fit
    static CVBValue FromLong(qint64 v); // Long, Double when it does not fit
    static CVBValue FromDouble(double v);
    static CVBValue FromString(const QString& v);
    static CVBValue FromDate(double v);
    static CVBValue FromObject(QObject* v); // Nothing for null
    static CVBValue MakeNull();
    static CVBValue MakeNothing();

    Type GetType() const;
    bool IsNumeric() const; // Boolean, Integer, Long, Double, Date
    bool IsObjectType() const { return GetType() == Object || GetType() == Nothing; }

    bool ToBool() const;
    qint64 ToLong() const; // rounds half to even, as the language does
    double ToDouble() const;
    QString ToString() const;
    QObject* ToObject() const; // null for Nothing; raises 424 for non-objects

    // Raw parts.
    double Number() const { return m_number; }

    // A text that reads entirely as a number ('.' decimal point, optional
    // sign and exponent, surrounding blanks allowed).
    static bool ParseNumber(const QString& text, double& value);

    // Crossing to and from host objects.
    QVariant ToQVariant() const;
    static CVBValue FromQVariant(const QVariant& v);

private:
    Type m_type = Empty;
    double m_number = 0.0;
    QString m_text;
    QPointer<QObject> m_object;
};

// The language's operators on two values.
enum class VBOp { Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Xor, Is };
CVBValue VBBinary(VBOp op, const CVBValue& a, const CVBValue& b);
CVBValue VBNegate(const CVBValue& a);
CVBValue VBNot(const CVBValue& a);
// -1, 0, 1 as a compares to b (text with text, numbers with numbers, a
// number with a text by the number's text); Null answers null through ok.
int VBCompare(const CVBValue& a, const CVBValue& b, bool& isNull);
