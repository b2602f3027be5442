/*
 * Runs a tabbed dialog over pages it does not own. A tab change reaches OnTabChanged, which asks
 * the active page to let go and then has Activate switch the stack and record the page as shown.
 * OK and Apply go through ApplyPages, Cancel through PressCancel, and both paths skip pages that
 * were never shown. Tabs, stack, m_pages and m_shown share one numbering. m_bSwitching mutes the
 * tab bar's signal where the code moves the tabs without asking a page.
 */
#include "platform/framework/PropertySheet.h"

#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, UINT selectPage)
    : QDialog(parent), m_nSelectPage(selectPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabBar(this);
    SetControlId(m_pTabs, kTabControlId);
    m_pStack = new QStackedWidget(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pStack, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_pApply = buttons->addButton(QStringLiteral("&Apply"), QDialogButtonBox::ApplyRole);
    SetControlId(ok, IDOK);
    SetControlId(cancel, IDCANCEL);
    SetControlId(m_pApply, ID_APPLY_NOW);
    ok->setDefault(true);
    m_pApply->setEnabled(false);
    // The box's own accept/reject would bypass the pages.
    connect(ok, &QPushButton::clicked, this, &CPropertySheet::PressOK);
    connect(cancel, &QPushButton::clicked, this, &CPropertySheet::PressCancel);
    connect(m_pApply, &QPushButton::clicked, this, [this] { PressApply(); });
    layout->addWidget(buttons);
    connect(m_pTabs, &QTabBar::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet()
{
    // Pages belong to the caller: they leave before the sheet's children go.
    for (const QPointer<CPropertyPage>& page : m_pages) {
        // The QPointer is null if the caller destroyed the page first.
        if (page) {
            page->m_pSheet = nullptr;
            page->setParent(nullptr);
        }
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    page->m_pSheet = this;
    page->setWindowFlags(Qt::Widget);
    m_pages.emplace_back(page);
    m_shown.push_back(false);
    m_pStack->addWidget(page);
    m_bSwitching = true; // the first tab becomes current by itself
    m_pTabs->addTab(page->windowTitle());
    m_bSwitching = false;
    // On a sheet already on screen showEvent has passed, so its first page is activated here.
    if (isVisible() && m_nActive < 0)
        Activate(0);
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)].data() : nullptr;
}

BOOL CPropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return FALSE;
    if (!isVisible()) {
        // showEvent reads this index when no page is active yet.
        m_nSelectPage = UINT(index);
        return TRUE;
    }
    m_pTabs->setCurrentIndex(index);
    // The tab signal runs OnTabChanged before setCurrentIndex returns, so a refusal already shows
    // in m_nActive.
    return m_nActive == index;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page)
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (GetPage(i) == page)
            return SetActivePage(i);
    return FALSE;
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    // A page is picked only while none is active; a start index of 5 with 3 pages falls back to 0.
    if (m_nActive < 0 && GetPageCount() > 0) {
        const int first = int(m_nSelectPage) < GetPageCount() ? int(m_nSelectPage) : 0;
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(first);
        m_bSwitching = false;
        // Called directly, because the signal is muted and would not come at all if this tab were
        // already current.
        Activate(first);
    }
    QDialog::showEvent(event);
}

void CPropertySheet::OnTabChanged(int index)
{
    if (m_bSwitching || index == m_nActive)
        return;
    CPropertyPage* current = GetActivePage();
    if (current && !current->OnKillActive()) {
        // The page refuses to be left.
        m_bSwitching = true;
        // The tab bar has already moved, so it is put back; the stack was not touched yet.
        m_pTabs->setCurrentIndex(m_nActive);
        m_bSwitching = false;
        return;
    }
    Activate(index);
}

void CPropertySheet::Activate(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page)
        return;
    m_nActive = index;
    m_shown[size_t(index)] = true;
    m_pStack->setCurrentWidget(page);
    page->OnSetActive();
}

BOOL CPropertySheet::ApplyPages()
{
    if (CPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
        return FALSE;
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (!page || !m_shown[size_t(i)])
            continue;
        // Pages before the refusing one have already been applied and stay so; the sheet then
        // tries to bring the refusing page up.
        if (!page->OnApply()) {
            SetActivePage(i);
            return FALSE;
        }
        page->m_bModified = false;
    }
    UpdateApplyButton();
    return TRUE;
}

void CPropertySheet::PressOK()
{
    // The dialog is closed with done, since accept is overridden to come back here and would
    // recurse without end.
    if (ApplyPages())
        done(QDialog::Accepted);
}

void CPropertySheet::PressCancel()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (CPropertyPage* page = GetPage(i); page && m_shown[size_t(i)])
            page->OnCancel();
    done(QDialog::Rejected);
}

BOOL CPropertySheet::PressApply()
{
    return ApplyPages();
}

void CPropertySheet::UpdateApplyButton()
{
    bool modified = false;
    for (const QPointer<CPropertyPage>& page : m_pages)
        modified = modified || (page && page->IsModified());
    m_pApply->setEnabled(modified);
}

int CPropertySheet::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

BOOL CPropertySheet::Create(QWidget* parent)
{
    // Without the Qt::Dialog flag the sheet would be embedded in the parent instead of being a
    // window of its own.
    if (parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    setModal(false);
    show();
    return TRUE;
}
