#pragma once
// A property sheet: pages added in order under tabs, a caption, and the
// buttons OK (id IDOK), Cancel (IDCANCEL) and Apply (ID_APPLY_NOW). Leaving
// a page asks its OnKillActive, and a page that refuses keeps the sheet on
// it; the new page gets OnSetActive. Apply is enabled while a page is
// marked modified. OK and Apply validate the active page and call OnApply
// of every page that has been shown; OK then closes with IDOK. Cancel calls
// OnCancel of those pages and closes with IDCANCEL.
//
// Pages are not owned: they usually live beside the sheet in the caller, and
// leave the sheet when it goes. Modal with DoModal, modeless with Create.

#include "platform/framework/PropertyPage.h"

#include <QPointer>

#include <vector>

class QPushButton;
class QStackedWidget;
class QTabBar;

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    static constexpr UINT ID_APPLY_NOW = 0x3021;
    static constexpr UINT kTabControlId = 0x3020;

    explicit CPropertySheet(const QString& caption = {}, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    void SetTitle(const QString& caption) { setWindowTitle(caption); }
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return m_nActive; }
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    // Moves to the page as the user would (the current page may refuse);
    // FALSE when it stayed.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);

    // Modal: IDOK or IDCANCEL.
    int DoModal();
    // Modeless: shows the sheet and returns.
    BOOL Create(QWidget* parent = nullptr);

    // The buttons' actions.
    void PressOK();
    void PressCancel();
    BOOL PressApply();

    // Enables Apply while some page is modified (pages call it).
    void UpdateApplyButton();

    void accept() override { PressOK(); }
    void reject() override { PressCancel(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTabChanged(int index);
    void Activate(int index);
    // OnKillActive of the active page, then OnApply of the shown pages.
    BOOL ApplyPages();

    std::vector<QPointer<CPropertyPage>> m_pages;
    std::vector<bool> m_shown;
    QTabBar* m_pTabs;
    QStackedWidget* m_pStack;
    QPushButton* m_pApply;
    int m_nActive = -1;
    UINT m_nSelectPage;
    bool m_bSwitching = false;
};
