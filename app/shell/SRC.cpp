/*
 * Builds a fixed set of document templates in numbered slots and tracks, slot by slot, who deletes
 * each one. CreateTemplates walks a table, resolves the three class names of a row through the
 * given resolver and fills the slot, or leaves it null. A template handed to the application loses
 * its owned flag, and the destructor deletes just those still flagged.
 */
#include "app/shell/SRC.h"

#include "app/shell/CommandIds.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"

namespace {

const QString kGridDocString = QStringLiteral("\nData\nDocument\nData Files (*.xml)\n.xml\n\n");
const QString kLineDataDocString =
    QStringLiteral("\nTorvex\nTorvex Document\nLine Chart Files (*.cht)\n.cht\n\n");
const QString kChartDocString = QStringLiteral("\nTorvex\nTorvex Document\nChart Files (*.cht)\n.cht\n\n");

struct SlotSpec {
    int slot;
    UINT id;
    // Points at one of the strings above, so rows of the same kind share one text.
    const QString* docString;
    const char* document;
    const char* frame;
    const char* view;
    bool registered;
};

// In the order the templates are made.
const SlotSpec kSlotSpecs[] = {
    {0, IDR_GRID_TEMPLATE, &kGridDocString, "CGridDoc2", "CMDIChildWnd", "CGridView2", false},
    {1, IDR_GRID_TEMPLATE, &kGridDocString, "CObjDataDoc", "CMDIChildWnd", "CGridView2", true},
    {2, IDR_GRID_TEMPLATE, &kGridDocString, "CObjDataDoc", "CGridFrame", "CGridView2", false},
    {4, IDR_CHART_TEMPLATE, &kChartDocString, "CChartDoc", "CMDIChildWnd", "CChartView", false},
    {5, IDR_CHART_TEMPLATE, &kChartDocString, "CChartDoc", "CGridFrame", "CChartView", false},
    {3, IDR_LINEDATA_TEMPLATE, &kLineDataDocString, "CLineDataDoc", "CMDIChildWnd", "CLineDataView", true},
};

} // namespace

CTemplateClassResolver RegisteredClassResolver()
{
    return [](const QString& name) -> const CRuntimeClass* {
        // Answered directly, so this frame class does not depend on the lookup by name.
        if (name == QLatin1String("CMDIChildWnd"))
            return RUNTIME_CLASS(CMDIChildWnd);
        return CRuntimeClass::FromName(name);
    };
}

CSRC::CSRC()
{
    // Empty slots count as owned too: IsOwned(6) is true while GetTemplate(6) is null.
    m_bOwned.fill(true);
}

CSRC::~CSRC()
{
    for (int i = 0; i < kSlots; ++i) {
        // The flag test prevents a second delete of templates the application owns.
        if (m_pTemplates[i] && m_bOwned[i])
            delete m_pTemplates[i];
    }
}

void CSRC::CreateTemplates(const CTemplateClassResolver& resolve)
{
    for (const SlotSpec& slotSpec : kSlotSpecs) {
        // A filled slot is kept, so a repeated call neither leaks a template nor registers it
        // twice.
        if (m_pTemplates[slotSpec.slot])
            continue;
        const CRuntimeClass* doc = resolve(QString::fromLatin1(slotSpec.document));
        const CRuntimeClass* frame = resolve(QString::fromLatin1(slotSpec.frame));
        const CRuntimeClass* view = resolve(QString::fromLatin1(slotSpec.view));
        // One unresolved class leaves the slot null; a later call tries it again.
        if (!doc || !frame || !view)
            continue;
        m_pTemplates[slotSpec.slot] = new CMultiDocTemplate(slotSpec.id, *slotSpec.docString, doc, frame, view);
        // Without an application object the template is still made, but stays owned here.
        if (slotSpec.registered && AfxGetApp()) {
            AfxGetApp()->AddDocTemplate(m_pTemplates[slotSpec.slot]);
            m_bOwned[slotSpec.slot] = false;
        }
    }
}

CMultiDocTemplate* CSRC::GetTemplate(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_pTemplates[slot] : nullptr;
}

bool CSRC::IsOwned(int slot) const
{
    return slot >= 0 && slot < kSlots && m_bOwned[slot];
}
