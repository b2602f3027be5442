/*
 * Passes measurement calls on to the application's current video document. For has to succeed once
 * before the other methods have any effect; without a document they return null or false, or do
 * nothing.
 */
#include "app/shell/ShellLiveImage.h"

#include "app/shell/OrvanApp.h"
#include "image/windows/DIBDoc.h"

ILineDataLive* CShellLiveImage::For(const COrvanApp& app)
{
    if (!app.GetVideoDocument())
        return nullptr;
    m_pApp = &app;
    return this;
}

CDIBDoc* CShellLiveImage::Document() const
{
    return m_pApp ? m_pApp->GetVideoDocument() : nullptr;
}

CDIB* CShellLiveImage::GetCurrentImage()
{
    CDIBDoc* doc = Document();
    return doc ? doc->GetCurrentImage() : nullptr;
}

void CShellLiveImage::InvalidateViews()
{
    if (CDIBDoc* doc = Document())
        doc->InvalidateViews(TRUE);
}

void CShellLiveImage::Soften()
{
    if (CDIBDoc* doc = Document())
        doc->Soften();
}

void CShellLiveImage::Median()
{
    if (CDIBDoc* doc = Document())
        doc->Median();
}

bool CShellLiveImage::GetWidthPoints(CPoint& p0, CPoint& p1)
{
    CDIBDoc* doc = Document();
    // With fewer than two points both outputs stay untouched; points after the second are ignored.
    if (!doc || doc->m_Points.GetSize() < 2)
        return false;
    p0 = doc->m_Points[0];
    p1 = doc->m_Points[1];
    return true;
}
