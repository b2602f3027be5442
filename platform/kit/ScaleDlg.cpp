#include "platform/kit/ScaleDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// The text a child shows as its own (its window text).
QString ChildText(const QWidget* child)
{
    if (auto* label = qobject_cast<const QLabel*>(child))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(child))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(child))
        return edit->text();
    if (auto* group = qobject_cast<const QGroupBox*>(child))
        return group->title();
    return child->windowTitle();
}

// Children whose text fills a plain box take part in font scaling: push
// buttons that are not the default button, left-aligned labels and
// left-aligned edit fields. Check boxes, radio buttons, group boxes, combo
// boxes, centred or right-aligned texts and default buttons keep their font.
bool HasPlainStyle(const QWidget* child)
{
    constexpr int notLeft = Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
    if (auto* button = qobject_cast<const QPushButton*>(child))
        return !button->isDefault();
    if (auto* label = qobject_cast<const QLabel*>(child))
        return (label->alignment() & notLeft) == 0;
    if (auto* edit = qobject_cast<const QLineEdit*>(child))
        return (edit->alignment() & notLeft) == 0;
    return false;
}

} // namespace

CScaleDlg::CScaleDlg(int dialogId, QWidget* parent) : CKitDialog(dialogId, parent)
{
}

CScaleDlg::~CScaleDlg()
{
    DeleteChildFonts();
    m_children.clear();
}

bool CScaleDlg::OnInitDialog()
{
    CKitDialog::OnInitDialog();
    m_nReferenceWidth = width();
    m_nReferenceHeight = height();
    m_dialogFont = font();
    CaptureChildLayout();
    m_bScalingEnabled = true;
    return true;
}

void CScaleDlg::EnableScaling(bool on)
{
    if (!m_bFontScaling && on)
        CaptureChildLayout();
    m_bFontScaling = on;
}

QList<QWidget*> CScaleDlg::DirectChildren() const
{
    QList<QWidget*> result;
    for (QObject* object : children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && !widget->isWindow())
            result.append(widget);
    }
    return result;
}

void CScaleDlg::CaptureChildLayout()
{
    m_nReferenceWidth = width();
    m_nReferenceHeight = height();
    DeleteChildFonts();
    m_children.clear();
    for (QWidget* child : DirectChildren()) {
        ChildWndState state;
        state.rect = child->geometry();
        state.font = child->font();
        // The child's own flag, not whether it is on screen now: the dialog
        // itself is usually not shown yet when its layout is captured.
        state.visible = !child->isHidden();
        state.enabled = child->isEnabled();
        if (!m_children.contains(child)) {
            // A child deleted later must not leave a stale entry behind that a
            // new widget at the same address could pick up.
            connect(child, &QObject::destroyed, this,
                    [this](QObject* object) { m_children.remove(static_cast<QWidget*>(object)); });
        }
        m_children.insert(child, state);
    }
}

void CScaleDlg::DeleteChildFonts()
{
    for (ChildWndState& state : m_children)
        state.font.reset();
}

const ChildWndState* CScaleDlg::ChildState(const QWidget* child) const
{
    auto it = m_children.constFind(child);
    return it == m_children.constEnd() ? nullptr : &it.value();
}

void CScaleDlg::resizeEvent(QResizeEvent* event)
{
    CKitDialog::resizeEvent(event);
    if (!m_bScalingEnabled || m_nReferenceWidth <= 0 || m_nReferenceHeight <= 0)
        return;
    const int cx = event->size().width();
    const int cy = event->size().height();
    m_dHorizontalScale = double(cx) / m_nReferenceWidth;
    m_dVerticalScale = double(cy) / m_nReferenceHeight;
    for (QWidget* child : DirectChildren()) {
        auto it = m_children.find(child);
        if (it == m_children.end())
            continue;
        ChildWndState& state = it.value();
        if (m_nMaximizedChildId == 0) {
            const QRect& r = state.rect;
            child->setGeometry(static_cast<int>(r.left() * m_dHorizontalScale),
                               static_cast<int>(r.top() * m_dVerticalScale),
                               static_cast<int>(r.width() * m_dHorizontalScale),
                               static_cast<int>(r.height() * m_dVerticalScale));
            if (state.visible)
                child->show();
        } else if (int(GetControlId(child)) == m_nMaximizedChildId) {
            child->setGeometry(0, 0, cx, cy);
            child->show();
        } else {
            child->hide();
        }
        if (HasPlainStyle(child) && m_bFontScaling)
            ScaleChildFont(child, state);
    }
}

void CScaleDlg::ScaleChildFont(QWidget* child, ChildWndState& state)
{
    if (!state.font || ChildText(child).isEmpty())
        return;
    const int pixels = kit::MulDiv(child->height(), 80, 100);
    if (pixels < 1)
        return; // a child squeezed to nothing keeps the font it has
    QFont scaled = *state.font;
    scaled.setPixelSize(pixels);
    child->setFont(scaled);
}
