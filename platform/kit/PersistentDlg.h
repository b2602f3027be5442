#pragma once
// Keeps the top-left corner of a modeless dialog in the application's
// profile ("Position"): RestorePosition once when the dialog is initialised,
// SavePosition when it is destroyed.

#include "platform/object/Object.h"

#include <QPointer>
#include <QString>

class QWidget;

class CPersistentDlg : public CObject {
public:
    CPersistentDlg() = default;

    void Init(QWidget* window, const QString& section);
    // TRUE when it ran (whether or not a position was applied), FALSE on
    // later calls.
    BOOL RestorePosition();
    void SavePosition();

private:
    QPointer<QWidget> m_pWnd;
    QString m_strSection;
    const QString m_strKey = QStringLiteral("Position");
    BOOL m_bFirstTime = TRUE;
};
