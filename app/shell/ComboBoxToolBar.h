#pragma once
// The "Standard" toolbar of the main frame: a toolbar with room for two combo
// boxes and their font. No combo box is created as a window, so the bar
// shows its buttons only.

#include "platform/framework/ToolBar.h"

class QComboBox;
class QFont;

class CComboBoxToolBar : public CToolBar {
    Q_OBJECT

public:
    explicit CComboBoxToolBar(QWidget* parent = nullptr) : CToolBar(parent) {}

    QComboBox* m_pComboBox1 = nullptr;
    QComboBox* m_pComboBox2 = nullptr;
    QFont* m_pFont = nullptr; // none until the owner makes one
    int m_nFlag = 1;
};
