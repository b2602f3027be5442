/*
 * Gives controls calls by dispatch id, stock colours and font, and a buffered picture. Invoke
 * finds the entry, converts the arguments to Qt types, reaches the member through the meta-object
 * and converts the result back. Drawing goes into one QImage: PaintBuffer paints it and requests
 * an update, and paintEvent copies it to the widget.
 */
#include "controls/framework/OleControl.h"

#include "controls/framework/DispatchException.h"
#include "data/engine/DC.h"
#include "platform/archive/ArchiveException.h"
#include "platform/object/InvalidArgException.h"
#include "platform/variant/SafeArray.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QPainter>


COLORREF TranslateColor(OLE_COLOR colour)
{
    // With the high bit set, the low byte is a system colour index: 0x80000005 asks for
    // GetSysColor(5). Otherwise the low 24 bits are the colour.
    if (colour & 0x80000000u)
        return GetSysColor(int(colour & 0xFF));
    return colour & 0xFFFFFF;
}

COleControl::COleControl(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt need not clear the background, because paintEvent covers the widget with the buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

COleControl::~COleControl() = default;

const DispatchEntry* COleControl::FindEntry(DISPID id) const
{
    for (const DispatchEntry& e : GetDispatchTable())
        if (e.id == id)
            return &e;
    return nullptr;
}

namespace {

// The argument as a value of the Qt type the member takes.
QVariant ToQt(const CVariant& arg, QMetaType type)
{
    // A member that takes a CVariant gets the argument unconverted. For the other types an invalid
    // QVariant reports that the argument does not fit.
    if (type == QMetaType::fromType<CVariant>())
        return QVariant::fromValue(arg);
    QVariant v;
    double number = 0.0;
    if (arg.GetType() == VT_BSTR)
        v = arg.GetString();
    else if (arg.ToDouble(number))
        v = number;
    else
        return {};
    // QVariant would convert between text and numbers by itself. These two tests prevent it:
    // neither 12 for a QString nor "12" for an int is accepted.
    if (type == QMetaType::fromType<QString>() && arg.GetType() != VT_BSTR)
        return {};
    if (type != QMetaType::fromType<QString>() && arg.GetType() == VT_BSTR)
        return {};
    if (!v.convert(type))
        return {};
    return v;
}

CVariant FromQt(const QVariant& v, VARTYPE type)
{
    switch (type) {
    case VT_I2: return CVariant(short(v.toInt()));
    // Going through long long lets an unsigned colour such as 0x80000005 keep its bits in the
    // signed LONG.
    case VT_I4: return CVariant(LONG(v.toLongLong()));
    case VT_R4: return CVariant(v.toFloat());
    case VT_R8: return CVariant(v.toDouble());
    case VT_DATE: return CVariant::FromDate(v.toDouble());
    case VT_BOOL: return CVariant::FromBool(v.toInt() != 0);
    case VT_BSTR: return CVariant(v.toString());
    case VT_VARIANT: return v.value<CVariant>();
    default: return {};
    }
}

[[noreturn]] void Fail(HRESULT code, const char* name, const QString& what)
{
    throw CDispatchException(code, QStringLiteral("%1: %2").arg(QString::fromLatin1(name), what));
}

int FindMethod(const QMetaObject* meta, const QByteArray& name, int argCount)
{
    // The count is compared as well as the name, since overloads and default arguments give
    // several methods of one name.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.name() == name && m.parameterCount() == argCount)
            return i;
    }
    return -1;
}

} // namespace

CVariant COleControl::Invoke(DISPID id, WORD kind, const std::vector<CVariant>& args)
{
    const DispatchEntry* e = FindEntry(id);
    if (!e)
        throw CDispatchException(DISP_E_MEMBERNOTFOUND, QStringLiteral("No member %1").arg(id));
    try {
        if (e->kind == MemberKind::Property) {
            const int index = metaObject()->indexOfProperty(e->name);
            if (index < 0)
                Fail(DISP_E_MEMBERNOTFOUND, e->name, QStringLiteral("no such property"));
            const QMetaProperty p = metaObject()->property(index);
            // The put flag is tested first, so a call that carries both flags writes.
            if (kind & DISPATCH_PROPERTYPUT) {
                if (args.size() != 1)
                    Fail(DISP_E_BADPARAMCOUNT, e->name, QStringLiteral("one value expected"));
                const QVariant v = ToQt(args[0], p.metaType());
                if (!v.isValid() || !p.write(this, v))
                    Fail(DISP_E_TYPEMISMATCH, e->name, QStringLiteral("value of the wrong type"));
                return {};
            }
            if (e->writeOnly)
                Fail(CTL_E_GETNOTSUPPORTED, e->name, QStringLiteral("property cannot be read"));
            if (!args.empty())
                Fail(DISP_E_BADPARAMCOUNT, e->name, QStringLiteral("no arguments expected"));
            return FromQt(p.read(this), e->type);
        }

        QByteArray name = e->name;
        std::size_t expected = e->args.size();
        VARTYPE result = e->type;
        if (e->kind == MemberKind::IndexedProperty) {
            const bool put = (kind & DISPATCH_PROPERTYPUT) != 0;
            // For an indexed property with one index, reading calls Get<name> with 1 argument and
            // writing calls Set<name> with 2, the value being the last.
            name.prepend(put ? "Set" : "Get");
            if (put) {
                ++expected;
                result = VT_EMPTY;
            }
        }
        // The loop below reads args[i] up to expected, so the count must match before it.
        if (args.size() != expected)
            Fail(DISP_E_BADPARAMCOUNT, e->name, QStringLiteral("%1 arguments expected").arg(expected));
        const int index = FindMethod(metaObject(), name, int(expected));
        if (index < 0)
            Fail(DISP_E_MEMBERNOTFOUND, e->name, QStringLiteral("no such method"));
        const QMetaMethod m = metaObject()->method(index);

        // Sized once and not resized afterwards, because qargs holds raw addresses of their
        // elements until the call is made.
        std::vector<QVariant> values(expected);
        std::vector<void*> pointers(expected);
        std::vector<QByteArray> typeNames(expected);
        QGenericArgument qargs[10];
        for (std::size_t i = 0; i < expected; ++i) {
            const QMetaType t = m.parameterMetaType(int(i));
            typeNames[i] = m.parameterTypes().at(int(i));
            if (typeNames[i].endsWith('*')) {
                // An object or a value the call writes: the caller passes a
                // reference, or nothing for a null pointer.
                pointers[i] = args[i].GetByRef();
                if (!pointers[i] && !args[i].IsEmpty())
                    Fail(DISP_E_TYPEMISMATCH, e->name, QStringLiteral("argument %1 must be a reference").arg(i + 1));
                // Qt expects the address of the argument's value. Here the value is itself a
                // pointer, hence the address of pointers[i].
                qargs[i] = QGenericArgument(typeNames[i].constData(), &pointers[i]);
                continue;
            }
            values[i] = ToQt(args[i], t);
            if (!values[i].isValid())
                Fail(DISP_E_TYPEMISMATCH, e->name, QStringLiteral("argument %1 of the wrong type").arg(i + 1));
            qargs[i] = QGenericArgument(typeNames[i].constData(), values[i].constData());
        }
        QVariant ret;
        QGenericReturnArgument qret;
        if (m.returnMetaType().id() != QMetaType::Void) {
            // Provides storage of the return type, which the call fills through ret.data().
            ret = QVariant(m.returnMetaType());
            qret = QGenericReturnArgument(m.typeName(), ret.data());
        }
        // A direct connection runs the method before invoke returns, so the local argument storage
        // is still alive and ret is filled. Unused entries of qargs stay empty.
        if (!m.invoke(this, Qt::DirectConnection, qret, qargs[0], qargs[1], qargs[2], qargs[3], qargs[4], qargs[5],
                      qargs[6], qargs[7], qargs[8], qargs[9]))
            Fail(DISP_E_TYPEMISMATCH, e->name, QStringLiteral("call refused"));
        return result == VT_EMPTY ? CVariant() : FromQt(ret, result);
    } catch (const CInvalidArgException&) {
        throw CDispatchException(E_INVALIDARG, QStringLiteral("%1: invalid argument").arg(QString::fromLatin1(e->name)));
    } catch (const CArchiveException& error) {
        throw CDispatchException(E_FAIL, error.GetErrorMessage());
    }
}

void COleControl::DoPropExchange(CPropExchange* px)
{
    // The exchange works on LONG copies, and the members take them over only when loading, so
    // saving leaves them unchanged.
    LONG back = LONG(m_clrBack);
    LONG fore = LONG(m_clrFore);
    PX_Long(px, QStringLiteral("BackColor"), back, LONG(0x80000005u));
    PX_Long(px, QStringLiteral("ForeColor"), fore, LONG(0x80000012u));
    if (px->IsLoading()) {
        m_clrBack = OLE_COLOR(back);
        m_clrFore = OLE_COLOR(fore);
    }
}

// Draws straight into the given context, bypassing the back buffer.
void COleControl::DrawInto(CDC* dc, const CRect& rect)
{
    OnDraw(dc, rect, rect);
}

void COleControl::SetBackColor(OLE_COLOR colour)
{
    m_clrBack = colour;
    SetModifiedFlag();
    Redraw();
}

void COleControl::SetForeColor(OLE_COLOR colour)
{
    m_clrFore = colour;
    SetModifiedFlag();
    Redraw();
}

void COleControl::SetFontText(const QString& text)
{
    QFont f;
    // Text that QFont cannot parse leaves the font and the modified flag as they were.
    if (f.fromString(text)) {
        setFont(f);
        SetModifiedFlag();
    }
}

void COleControl::EnsureBuffer()
{
    // At least one pixel each way, because a QPainter cannot draw on an empty image.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_backBuffer.size() != size) {
        m_backBuffer = QImage(size, QImage::Format_RGB32);
        // A new QImage has undefined contents until it is filled.
        m_backBuffer.fill(Qt::white);
    }
}

void COleControl::PaintBuffer(const std::function<void(CDC*)>& paint)
{
    EnsureBuffer();
    {
        // The inner scope ends the painter before the update is requested; dc goes first, as it
        // uses the painter.
        QPainter painter(&m_backBuffer);
        CDC dc(&painter);
        paint(&dc);
    }
    update();
}

void COleControl::Redraw()
{
    PaintBuffer([this](CDC* dc) {
        const CRect bounds(0, 0, m_backBuffer.width(), m_backBuffer.height());
        OnDraw(dc, bounds, bounds);
    });
}

void COleControl::paintEvent(QPaintEvent*)
{
    // Covers a buffer that does not exist yet or has another size than the widget.
    if (m_backBuffer.size() != size())
        Redraw();
    QPainter painter(this);
    painter.drawImage(0, 0, m_backBuffer);
}

void COleControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The picture is laid out for the widget's size, so it is drawn anew rather than stretched.
    Redraw();
}
