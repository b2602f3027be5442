#pragma once
// A line edit that checks its text against an input mask (see MaskMatch.h)
// when it loses the focus: while a non-empty text does not fit, it beeps and
// takes the focus back. An empty mask accepts every text.

#include "platform/types/WinTypes.h"

#include <QLineEdit>

class CMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CMaskEdit(const QString& mask = {}, QWidget* parent = nullptr);

    BOOL IsValid(const QString& text) const;
    const QString& GetMask() const { return m_strMask; }
    void SetMask(const QString& mask) { m_strMask = mask; }

protected:
    void focusOutEvent(QFocusEvent* event) override;
    // The text refused: the simple beep, the focus back here.
    void Refuse();

    QString m_strMask;
};
