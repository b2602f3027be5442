#pragma once
// The tooltip of a histogram bar: a small frameless popup that shows a text
// of several lines in the palette's tooltip colours and sizes itself to the
// text (8 pixels more on the left and right, 2 at top and bottom), keeping
// its place.

#include <QWidget>

class CMultilineToolTip : public QWidget {
    Q_OBJECT
public:
    explicit CMultilineToolTip(QWidget* parent = nullptr);

    // format: Qt alignment flags of the text (centred at construction).
    void Create(QWidget* owner, int format, int style);
    void SetTipText(const QString& text);
    const QString& GetTipText() const { return m_strText; }
    // Shown at the global position (on) or hidden.
    void Activate(bool on, const QPoint& at = {});
    bool IsActive() const { return m_bActive; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strText;
    int m_nFormat;
    bool m_bActive = false;
};
