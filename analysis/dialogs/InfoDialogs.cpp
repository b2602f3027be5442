/*
 * Two self-deleting message windows. The picking dialog stores points handed in through
 * AddObjectPoint and paints them on a painter the caller supplies, so both must use the same
 * coordinates. The text window arms one timer when first shown and goes away when it expires. Both
 * end in deleteLater, so they must be created on the heap.
 */
#include "analysis/dialogs/InfoDialogs.h"

#include "analysis/dialogs/ClassLearningHost.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

CInfoLearnThres::CInfoLearnThres(IClassLearningHost* host, QWidget* parentView)
    : CKitDialog(IDD, parentView), m_pHost(host)
{
    setWindowTitle(QStringLiteral("Add Object"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Select objects with left mouse click"), this);
    SetControlId(text, IDC_TEXT);
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

BOOL CInfoLearnThres::Create()
{
    show();
    return TRUE;
}

void CInfoLearnThres::AddObjectPoint(int x, int y)
{
    // Kept equal to the size of m_Points; code that changes the public vector directly must adjust
    // the count too.
    ++m_nCount;
    m_Points.emplace_back(x, y);
    update();
}

void CInfoLearnThres::DrawObjectPoints(QPainter& painter, COLORREF colour) const
{
    const QColor c(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    painter.save();
    painter.setPen(QPen(c, 1));
    constexpr int arm = 7;
    for (std::size_t i = 0; i < m_Points.size(); ++i) {
        const CPoint& p = m_Points[i];
        painter.drawLine(p.x - arm, p.y, p.x + arm, p.y);
        painter.drawLine(p.x, p.y - arm, p.x, p.y + arm);
        // The first point at (100, 50) gets arms from 93 to 107 and 43 to 57, with "1" at (105,
        // 50).
        painter.drawText(QPoint(p.x + 5, p.y), QString::number(int(i) + 1));
    }
    painter.restore();
}

void CInfoLearnThres::OnOK()
{
    // The host is read before the dialog starts to go, and told last, with the window already
    // hidden. OnCancel closes without telling it.
    IClassLearningHost* host = m_pHost;
    hide();
    deleteLater();
    if (host)
        host->OnPickingFinished();
}

void CInfoLearnThres::OnCancel()
{
    hide();
    deleteLater();
}

CInfoDlg::CInfoDlg(const QString& text, UINT displayMs, QWidget* parent)
    : CKitDialog(IDD, parent), m_strText(text), m_nDisplayMs(displayMs)
{
    setModal(false);
    setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(text, this);
    label->setFont(QFont(QStringLiteral("Arial Black")));
    SetControlId(label, IDC_TEXT);
    layout->addWidget(label);
}

BOOL CInfoDlg::Create()
{
    show();
    return TRUE;
}

void CInfoDlg::showEvent(QShowEvent* event)
{
    CKitDialog::showEvent(event);
    // A later show must not start a second timer or extend the display time.
    if (!m_bTimerStarted) {
        m_bTimerStarted = true;
        m_nTimer = startTimer(int(m_nDisplayMs));
    }
}

void CInfoDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimer) {
        CKitDialog::timerEvent(event);
        return;
    }
    // Qt timers repeat until killed.
    killTimer(m_nTimer);
    m_nTimer = 0;
    hide();
    deleteLater();
}

void CInfoDlg::OnOK()
{
    hide();
    deleteLater();
}
