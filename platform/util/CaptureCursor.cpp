#include "platform/util/CaptureCursor.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

CCaptureCursor::CCaptureCursor(QWidget* window)
{
    // The override cursor is a stack: restoring pops back to whatever was
    // shown before, also when these objects nest.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (window) {
        m_captured = window;
        m_grabbed = true;
        window->grabMouse();
    }
}

CCaptureCursor::~CCaptureCursor()
{
    QApplication::restoreOverrideCursor();
    if (m_grabbed && m_captured && QWidget::mouseGrabber() == m_captured)
        m_captured->releaseMouse();
}
