#include "app/shell/ShellLiveImage.h"

#include "app/shell/OrvanApp.h"
#include "image/windows/DIBDoc.h"

ILineDataLive* CShellLiveImage::For(CDocTemplate* imageTemplate)
{
    if (!COrvanApp::FirstVideoDocument(imageTemplate))
        return nullptr;
    m_pTemplate = imageTemplate;
    return this;
}

CDIB* CShellLiveImage::GetCurrentImage()
{
    CDIBDoc* doc = COrvanApp::FirstVideoDocument(m_pTemplate);
    return doc ? doc->GetCurrentImage() : nullptr;
}

void CShellLiveImage::InvalidateViews()
{
    if (CDIBDoc* doc = COrvanApp::FirstVideoDocument(m_pTemplate))
        doc->InvalidateViews(TRUE);
}

void CShellLiveImage::Soften()
{
    if (CDIBDoc* doc = COrvanApp::FirstVideoDocument(m_pTemplate))
        doc->Soften();
}

void CShellLiveImage::Median()
{
    if (CDIBDoc* doc = COrvanApp::FirstVideoDocument(m_pTemplate))
        doc->Median();
}

bool CShellLiveImage::GetWidthPoints(CPoint& p0, CPoint& p1)
{
    CDIBDoc* doc = COrvanApp::FirstVideoDocument(m_pTemplate);
    if (!doc || doc->m_Points.GetSize() < 2)
        return false;
    p0 = doc->m_Points[0];
    p1 = doc->m_Points[1];
    return true;
}
