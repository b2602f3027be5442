#pragma once
// A dialog that scales every direct child with itself: on each resize a
// child's reference rectangle is multiplied by new / reference client size,
// and, with font scaling on, a child's font height follows its new height.
// One child (the maximised child id) can instead fill the whole client area
// while all others are hidden. Nothing is registered per control: the layout
// of all children is captured when the dialog initialises.

#include "platform/kit/KitDialog.h"

#include <QFont>
#include <QHash>
#include <QRect>

#include <optional>

struct ChildWndState {
    QRect rect; // reference rectangle in client coordinates
    // A copy of the child's font at capture time, the base of font scaling.
    std::optional<QFont> font;
    bool visible = false;
    bool enabled = false;
};

class CScaleDlg : public CKitDialog {
    Q_OBJECT
public:
    explicit CScaleDlg(int dialogId, QWidget* parent = nullptr);
    ~CScaleDlg() override;

    // Switches font scaling. Switching it on from off captures the layout
    // again first; with font scaling already on only the flag is stored.
    void EnableScaling(bool on);
    bool IsFontScaling() const { return m_bFontScaling; }

    // Takes the present client size as reference and every direct child's
    // rectangle, font, visibility and enabled state.
    void CaptureChildLayout();
    void DeleteChildFonts();

    double HorizontalScale() const { return m_dHorizontalScale; }
    double VerticalScale() const { return m_dVerticalScale; }
    // The captured state of a child, null when it has none.
    const ChildWndState* ChildState(const QWidget* child) const;

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

    // Sets the child's font height to 80 % of its height, from its captured
    // font, when the child has a captured font and a non-empty text.
    void ScaleChildFont(QWidget* child, ChildWndState& state);

    // Control id of the child that fills the dialog; 0 = none.
    int m_nMaximizedChildId = 0;

private:
    QList<QWidget*> DirectChildren() const;

    QHash<const QWidget*, ChildWndState> m_children;
    QFont m_dialogFont;
    double m_dHorizontalScale = 1.0;
    double m_dVerticalScale = 1.0;
    bool m_bScalingEnabled = false;
    int m_nReferenceWidth = 0;
    int m_nReferenceHeight = 0;
    bool m_bFontScaling = false;
};
