#pragma once
// Keeps the size, position and show state of a frame window or view in the
// application's profile, so the window comes back where the user left it.
// The owner calls Init, then LoadFrameState once at creation and
// SaveFrameState when it closes. A view's placement is that of the MDI child
// frame around it.
//
// Where the window system does not let a program place its windows
// (Wayland), the size and the show state are still restored.

#include "platform/object/Object.h"
#include "platform/types/Rect.h"

#include <QPointer>
#include <QString>

class QWidget;

class CPersistentFrame : public CObject {
public:
    CPersistentFrame();

    void Init(QWidget* window, const QString& section);
    // Restores once; TRUE when it ran, FALSE on every later call. The
    // argument is the default of "max" (the main frame opens maximised).
    BOOL LoadFrameState(BOOL maximizeByDefault);
    // Writes "Rect", "icon", "max" and, where the window has them, "tool"
    // and "status"; nothing while no window is set.
    void SaveFrameState();

    const QString& GetSection() const { return m_strSection; }

private:
    QWidget* PlacedWindow() const;

    QPointer<QWidget> m_pWnd;
    QString m_strSection;
    const QString m_strRectKey = QStringLiteral("Rect");
    const QString m_strIconKey = QStringLiteral("icon");
    const QString m_strMaxKey = QStringLiteral("max");
    const QString m_strToolKey = QStringLiteral("tool");
    const QString m_strStatusKey = QStringLiteral("status");
    BOOL m_bFirstTime = TRUE;
};

// True where windows cannot be moved by the program.
bool WindowPositionIsFixedBySystem();
