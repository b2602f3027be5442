#pragma once
// Scope object for a long operation: shows the wait cursor while it lives and,
// when given a window, sends all mouse input to that window. Both are undone
// in the destructor.

#include <QPointer>

class QWidget;

class CCaptureCursor {
public:
    explicit CCaptureCursor(QWidget* window = nullptr);
    ~CCaptureCursor();

    CCaptureCursor(const CCaptureCursor&) = delete;
    CCaptureCursor& operator=(const CCaptureCursor&) = delete;

private:
    // The window that grabbed the mouse; null when none (or when it is gone).
    QPointer<QWidget> m_captured;
    bool m_grabbed = false;
};
