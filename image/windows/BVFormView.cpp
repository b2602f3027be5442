/*
 * Keeps an image document and its view together inside a form. A request first makes sure the
 * document exists, then fills it, and ShowImage refreshes the view or has the derived form create
 * it. CloseImageDocument takes both down, view first, and also serves the destructor and failed
 * requests.
 */
#include "image/windows/BVFormView.h"

#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"

IMPLEMENT_DYNAMIC(CBVFormView, CFormView)

CBVFormView::CBVFormView(UINT templateId, QWidget* parent) : CFormView(templateId, parent) {}

CBVFormView::~CBVFormView() { CloseImageDocument(); }

CDIBDocEx* CBVFormView::EnsureImageDocument()
{
    if (!m_pImageDoc)
        m_pImageDoc = new CDIBDocEx;
    return m_pImageDoc;
}

BOOL CBVFormView::ShowImage()
{
    if (m_pImageView) {
        m_pImageDoc->UpdateViews();
        return TRUE;
    }
    return CreateImageView(FALSE);
}

CDIBDocEx* CBVFormView::TakeImageHandle(const QImage* dib)
{
    EnsureImageDocument();
    if (dib && !m_pImageDoc->AcquireTWAIN(*dib)) {
        CloseImageDocument();
        return nullptr;
    }
    ShowImage();
    return m_pImageDoc;
}

CDIBDocEx* CBVFormView::LoadImageFile(const QString& path)
{
    EnsureImageDocument();
    if (!m_pImageDoc->OnOpenDocument(path)) {
        if (m_pImageDoc->GetImageCount() == 0)
            CloseImageDocument();
        return nullptr;
    }
    ShowImage();
    return m_pImageDoc;
}

void CBVFormView::CloseImageDocument()
{
    if (m_pImageView) {
        if (m_pImageDoc)
            m_pImageDoc->DetachView(m_pImageView);
        // The member is cleared before the view goes, so GetImageView no longer hands it out while
        // deleteLater waits for the event loop to destroy it.
        CDIBVwEx* view = m_pImageView;
        m_pImageView = nullptr;
        view->hide();
        view->deleteLater();
    }
    if (m_pImageDoc) {
        CDIBDocEx* doc = m_pImageDoc;
        m_pImageDoc = nullptr;
        doc->OnCloseDocument();
    }
}
