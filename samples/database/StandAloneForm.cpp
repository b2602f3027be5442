/*
 * Sizes a form's frame so that the form fits inside.
 */
#include "samples/database/StandAloneForm.h"

#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"

void FitFrameToForm(CView& form)
{
    CMDIChildWnd* frame = form.GetParentFrame();
    if (!frame)
        return;
    frame->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // Borders and title: 8 extra pixels make a 400 wide form's frame 408.
    const QSize outside = frame->size() - frame->contentsRect().size();
    frame->resize(form.size() + outside);
    frame->move(0, 0);
    frame->show();
}
