#pragma once
// CBVFormView: the base of the form views that embed a live or still image
// (the database container and the tracking forms). It owns one image
// document of its own, created directly (outside the document templates) on
// the first image request, and the image view that the derived form creates
// inside a placeholder of its form (CreateImageView).
//
// TakeImageHandle and LoadImageFile (also known as NewImageDocument) fill
// the embedded document and create or refresh the view; a request that
// fails on a fresh form leaves neither document nor view behind.

#include "platform/framework/FormView.h"
#include "platform/types/Rect.h"

#include <QString>

class CDIBDocEx;
class CDIBVwEx;
class QImage;

class CBVFormView : public CFormView {
    Q_OBJECT
    DECLARE_DYNAMIC(CBVFormView)
public:
    explicit CBVFormView(UINT templateId, QWidget* parent = nullptr);
    ~CBVFormView() override;

    // Creates the embedded image view (m_pImageView) for m_pImageDoc; with
    // initGrabber the view also starts its grabber. FALSE on failure.
    virtual BOOL CreateImageView(BOOL initGrabber) = 0;
    // An in-memory image (NULL: none) into the embedded document; the
    // document, or NULL when the image could not be taken.
    virtual CDIBDocEx* TakeImageHandle(const QImage* dib);
    // Opens an image file into the embedded document; NULL on failure (a
    // document that already held images keeps them).
    virtual CDIBDocEx* LoadImageFile(const QString& path);
    CDIBDocEx* NewImageDocument(const QString& path) { return LoadImageFile(path); }
    // Detaches and destroys the view, closes the document; both become NULL.
    void CloseImageDocument();

    CDIBDocEx* GetImageDocument() const { return m_pImageDoc; }
    CDIBVwEx* GetImageView() const { return m_pImageView; }

    // The form's window rectangle; filled by the derived form.
    CRect m_rcWindow;

protected:
    CDIBDocEx* EnsureImageDocument();
    // Refreshes the existing view or creates it; FALSE when creating failed.
    BOOL ShowImage();

    CDIBVwEx* m_pImageView = nullptr;
    CDIBDocEx* m_pImageDoc = nullptr;
};
