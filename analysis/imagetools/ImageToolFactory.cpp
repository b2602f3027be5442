/*
 * Opens the tool windows of an image view and carries their edits back into the engine. The
 * thresholds and object features windows work on copies of the settings, which take effect only
 * through Apply; the classes window works on the engine's own classes. The learning calls pass a
 * picked colour, object or point to the window if it is of the matching type and otherwise do
 * nothing.
 */
#include "analysis/imagetools/ImageToolFactory.h"

#include "analysis/engine/BV.h"
#include "analysis/dialogs/FormSheet.h"
#include "analysis/dialogs/InfoDialogs.h"
#include "analysis/dialogs/InfoLearnClass.h"
#include "analysis/dialogs/ThresDlg.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/DIBVwEx.h"
#include "platform/image/DIB.h"

#include <QPointer>

bool CImageToolFactory::CanCreate(ImageToolKind kind) const
{
    switch (kind) {
    case IMAGE_TOOL_THRESHOLDS:
    case IMAGE_TOOL_OBJECT_FEATURES:
    case IMAGE_TOOL_CLASSES:
    case IMAGE_TOOL_ADD_OBJECT: return true;
    // Create asks this method first, so m_createIllumination is called only when it has been set.
    case IMAGE_TOOL_ILLUMINATION: return bool(m_createIllumination);
    }
    return false;
}

QWidget* CImageToolFactory::Create(ImageToolKind kind, CDIBVwEx* view)
{
    if (!view || !CanCreate(kind))
        return nullptr;
    switch (kind) {
    case IMAGE_TOOL_THRESHOLDS: return CreateThresholds(view);
    case IMAGE_TOOL_OBJECT_FEATURES: return CreateObjectFeatures(view);
    case IMAGE_TOOL_CLASSES: return CreateClasses(view);
    case IMAGE_TOOL_ADD_OBJECT: return CreateAddObject(view);
    case IMAGE_TOOL_ILLUMINATION: return m_createIllumination(view);
    }
    return nullptr;
}

QWidget* CImageToolFactory::CreateThresholds(CDIBVwEx* view)
{
    auto* dlg = new CThresDlg(view);
    dlg->m_Thres.Copy(m_engine.Settings().m_SegThres);
    // A colour image edits three channels, a grey one the green bars only.
    const Device* image = view->GetCurrentImage();
    // Without a current image the mode is 0, as for a grey one.
    dlg->m_Thres.m_nChannelMode = image && image->GetBytes() > 1 ? 1 : 0;
    dlg->m_strParamDir = m_strParamDir;
    // The automatic flag is optional: without a target pointer the dialog starts with FALSE, and
    // Apply writes nothing back.
    dlg->m_bAutoThreshold = m_pAutoThreshold ? *m_pAutoThreshold : FALSE;
    dlg->Create(view);
    return dlg;
}

QWidget* CImageToolFactory::CreateObjectFeatures(CDIBVwEx* view)
{
    auto* sheet = new CFormSheet(QStringLiteral("Object Features"), view);
    sheet->m_FormThres = m_engine.Settings().m_FormThres;
    auto* form = new CFormDlg01(view, QStringLiteral("Motility Form"));
    auto* tail = new CFormDlg03(view, QStringLiteral("Motility Tail Detection"));
    const CObjectFilter& filter = m_engine.Settings().m_ObjectFilter;
    form->m_bCutting = filter.m_nConCutType == 1 ? 1 : 0;
    // The cast drops the fraction, so a stored 12.7 opens as 12.
    form->m_nCutSensitivity = int(filter.m_fConCutThres);
    for (CFormDlg* page : {static_cast<CFormDlg*>(form), static_cast<CFormDlg*>(tail)}) {
        // Both pages point to the sheet's own record, so edits on either page meet in the one copy
        // that Apply reads. The pointers hold only as long as the sheet exists.
        page->m_pFormThres = &sheet->m_FormThres;
        page->m_strParamDir = m_strParamDir;
        page->m_strUnit = m_engine.Settings().m_Calibration.GetUnitText(0);
        sheet->AddPage(page);
    }
    // The pages are not the sheet's: they go with it.
    QPointer<CFormDlg> first(form);
    // A QPointer turns null when its page is destroyed elsewhere, and deleting null does nothing,
    // so no page is deleted twice.
    QPointer<CFormDlg> second(tail);
    QObject::connect(sheet, &QObject::destroyed, [first, second] {
        delete first.data();
        delete second.data();
    });
    sheet->Create(view);
    sheet->SetActivePage(0);
    return sheet;
}

QWidget* CImageToolFactory::CreateClasses(CDIBVwEx* view)
{
    auto* dlg = new CInfoLearnClass(view, view);
    // The dialog gets the address of the engine's classes, not a copy, so Apply has no branch for
    // this kind and returns FALSE.
    dlg->m_pClasses = &m_engine.m_Classes;
    dlg->Create();
    dlg->ShowCurrentClass();
    return dlg;
}

QWidget* CImageToolFactory::CreateAddObject(CDIBVwEx* view)
{
    auto* dlg = new CInfoLearnThres(view, view);
    dlg->Create();
    return dlg;
}

BOOL CImageToolFactory::Apply(ImageToolKind kind, QWidget* window)
{
    CBVSettings& settings = m_engine.Settings();
    // Both the window's type and the kind have to match. A null window fails the cast and falls
    // through to FALSE.
    if (auto* dlg = qobject_cast<CThresDlg*>(window); dlg && kind == IMAGE_TOOL_THRESHOLDS) {
        // The channel mode told the dialog about the image; the engine's
        // own stays.
        const int channelMode = settings.m_SegThres.m_nChannelMode;
        CSegThres edited(dlg->m_Thres);
        edited.m_nChannelMode = channelMode;
        // The comparison has to come before the copy, after which both records would be alike. The
        // automatic flag has no part in the result.
        const BOOL changed = settings.m_SegThres.Differs(edited);
        settings.m_SegThres.Copy(edited);
        if (m_pAutoThreshold)
            *m_pAutoThreshold = dlg->m_bAutoThreshold;
        return changed;
    }
    if (auto* sheet = qobject_cast<CFormSheet*>(window); sheet && kind == IMAGE_TOOL_OBJECT_FEATURES) {
        const BOOL changed = settings.m_FormThres.Differs(sheet->m_FormThres);
        settings.m_FormThres = sheet->m_FormThres;
        // Page 0 is the form page because CreateObjectFeatures adds it first; its cutting values
        // live in the object filter, outside the record compared above.
        if (auto* form = dynamic_cast<CFormDlg01*>(sheet->GetPage(0))) {
            settings.m_ObjectFilter.m_nConCutType = form->m_bCutting ? 1 : 0;
            settings.m_ObjectFilter.m_fConCutThres = float(form->m_nCutSensitivity);
        }
        return changed;
    }
    return FALSE;
}

void CImageToolFactory::LearnColor(QWidget* window, COLORREF colour)
{
    if (auto* dlg = qobject_cast<CInfoLearnClass*>(window))
        dlg->LearnColor(colour);
}

void CImageToolFactory::LearnObject(QWidget* window, const CObjDataBase& object)
{
    if (auto* dlg = qobject_cast<CInfoLearnClass*>(window))
        dlg->LearnSelectedObjects(object);
}

void CImageToolFactory::LearnPixel(QWidget* window, COLORREF colour)
{
    // Pixel colours go to the thresholds dialog, while LearnColor serves the classes dialog.
    if (auto* dlg = qobject_cast<CThresDlg*>(window))
        dlg->LearnPixel(colour);
}

void CImageToolFactory::AddObjectPoint(QWidget* window, CPoint point)
{
    if (auto* dlg = qobject_cast<CInfoLearnThres*>(window))
        dlg->AddObjectPoint(point.x, point.y);
}
