#pragma once
// CChildFrameTotal: the MDI child frame of the database template. Its form
// embeds an image document with its view; when that view is active, the
// frame's document would be the image document. Closing therefore first
// makes the database document's view active again, so the close asks the
// database document and closes the database window.

#include "platform/framework/MDIChildWnd.h"

class CMultiDocTemplate;

class CChildFrameTotal : public CMDIChildWnd {
    Q_OBJECT
    DECLARE_DYNCREATE(CChildFrameTotal)
public:
    CChildFrameTotal() = default;

    // The template whose documents count as database documents; the
    // application's database template unless set.
    void SetDatabaseTemplate(CMultiDocTemplate* dbTemplate) { m_pDatabaseTemplate = dbTemplate; }

protected:
    void OnClose() override;

private:
    CMultiDocTemplate* DatabaseTemplate() const;
    CMultiDocTemplate* m_pDatabaseTemplate = nullptr;
};
