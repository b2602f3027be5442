#pragma once
// A dialog whose controls follow its size by anchor rules, with a size grip
// in the bottom-right corner and its opening size as the smallest size.
// Derived dialogs register their controls with AddControl after calling
// CResizingDialog::OnInitDialog.

#include "platform/kit/KitDialog.h"

#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QSizeGrip;
class QWidget;

// Anchor modes of one direction.
enum : int {
    RESIZE_FIXED = 0,        // the control stays where it is
    RESIZE_STRETCH = 1,      // the far edge follows the dialog
    RESIZE_MOVE = 2,         // both edges follow the dialog
    RESIZE_PROPORTIONAL = 3, // the near edge keeps its relative place, the size stays
};

struct ResizeControlInfo {
    int controlId = 0;
    QPointer<QWidget> control;
    int horizontalMode = RESIZE_FIXED;
    int verticalMode = RESIZE_FIXED;
    // The control's rectangle in client coordinates, kept by every layout.
    QRect rect;
    // Left out when the background is erased. Painting here is double
    // buffered, so the flag only records the owner's wish.
    bool excludeFromErase = false;
    // Mode 3 only: left / (initial width - left), top / (initial height - top).
    double horizontalRatio = 0.0;
    double verticalRatio = 0.0;
};

class CResizingDialog : public CKitDialog {
    Q_OBJECT
public:
    // Control id of the size grip.
    static constexpr int kGripId = 17733;

    explicit CResizingDialog(int dialogId, QWidget* parent = nullptr);
    ~CResizingDialog() override;

    // Registers a control of this dialog (by its kit control id) with its
    // modes; an id without a control is ignored.
    void AddControl(int controlId, int horizontalMode, int verticalMode, bool excludeFromErase = false);

    const std::vector<ResizeControlInfo>& Controls() const { return m_controls; }
    QSize InitialSize() const { return m_initialSize; }

    // Whether the user may change the width (height). Both are allowed after
    // construction; a change takes effect at once, before or after the
    // dialog has opened: a direction that is not allowed keeps the opening
    // size.
    void SetAllowHorizontalSizing(bool allow);
    void SetAllowVerticalSizing(bool allow);
    bool IsHorizontalSizingAllowed() const { return m_bAllowHorizontalSizing; }
    bool IsVerticalSizingAllowed() const { return m_bAllowVerticalSizing; }

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

    // Places one entry for a change of the dialog from oldSize to newSize.
    void LayoutControl(ResizeControlInfo& info, const QSize& oldSize, const QSize& newSize);

private:
    // The size limits of the present flags: never below the opening size,
    // and fixed at it in a direction that may not be sized.
    void ApplySizeLimits();

    bool m_bAllowHorizontalSizing = true;
    bool m_bAllowVerticalSizing = true;

    std::vector<ResizeControlInfo> m_controls;
    QSize m_lastSize;
    QSize m_initialSize;
    QSizeGrip* m_pGrip = nullptr;
    bool m_bReady = false;
};
