#pragma once
// A toolbar of command buttons. Each button is the frame's action of its
// command id, so the button, the menu item and the accelerator share one
// state (enabled, checked) that the frame's update handlers set. The bar
// docks at any side of its frame and can float; the frame saves where it is.

#include "platform/types/WinTypes.h"

#include <QToolBar>

#include <vector>

class CFrameWnd;

class CToolBar : public QToolBar {
    Q_OBJECT

public:
    explicit CToolBar(QWidget* parent = nullptr);

    // The bar becomes a child of the frame with the id (its control id and
    // the name its state is saved under). FALSE without a frame.
    BOOL Create(CFrameWnd* frame, UINT id);
    // The buttons, in order; id 0 is a separator. Buttons of ids the frame
    // has no action for yet get one; a button shows its command's picture
    // (CommandPicture) where the program has one. FALSE before Create.
    BOOL SetButtons(const std::vector<UINT>& ids, QSize buttonSize);
    const std::vector<UINT>& GetButtonIds() const { return m_ids; }
    // Shows every button within width pixels: the pictures shrink (down to
    // 16 pixels) while the bar is wider, and grow back to the size of
    // SetButtons when there is room, so no button hides behind "»" on a
    // small screen or at a large scale.
    void FitToWidth(int width);
    // The bar's title (shown when it floats and in the bar menu).
    void SetWindowText(const QString& title) { setWindowTitle(title); }
    UINT GetDlgCtrlID() const { return m_nID; }

private:
    void AddButton(UINT id);

    CFrameWnd* m_pFrame = nullptr;
    UINT m_nID = 0;
    std::vector<UINT> m_ids;
    QSize m_buttonSize;
};
