#pragma once
// What a print job tells the view's printing functions: the page range
// (SetMinPage/SetMaxPage before the dialog, GetFromPage/GetToPage after it),
// the page being printed, the printable rectangle of that page in device
// pixels, and whether it is a preview. A view that does not know its page
// count leaves the maximum at 0xFFFF; printing then goes on while
// m_bContinuePrinting stays true (the framework's preparation stops after
// page 1 then).

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

class QPrinter;

class CPrintInfo {
public:
    static constexpr UINT kUnknownPage = 0xFFFF;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The range chosen in the print dialog (all pages: min to max).
    UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
    UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }
    void SetFromTo(UINT from, UINT to)
    {
        m_nFromPage = from;
        m_nToPage = to;
    }

    // The printer (or the preview's printer) of the job.
    QPrinter* m_pPrinter = nullptr;
    bool m_bPreview = false;
    // No print dialog (the job prints with the current settings).
    bool m_bDirect = false;
    bool m_bContinuePrinting = true;
    UINT m_nCurPage = 1;
    // The printable area of the page, device pixels, origin at its top-left.
    CRect m_rectDraw;
    QString m_strPageDesc;

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = kUnknownPage;
    UINT m_nFromPage = 0;
    UINT m_nToPage = 0;
};
