/*
 * Moves one piece of script text between an archive, a script engine and an editor window. Event
 * and item names are combined into the script's name, whose character address then identifies the
 * script to the engine and to the editor's owner. While an editor is open, its text and m_strCode
 * are separate copies: SetCode pushes text into the window, TakeEditorText and StopEdit fetch it
 * back. The editor is held weakly, so the methods using it test for null first.
 */
#include "script/ContScript.h"

#include "script/EditDlg.h"
#include "script/ScriptEngine.h"

#include "platform/archive/Archive.h"

#include <QWidget>

IMPLEMENT_SERIAL(CContScript, CObject, 0)

CContScript::CContScript(const QString& itemName, const QString& eventName, const QString& params)
{
    // The event must be set before the item, because SetItemName builds the name from the current
    // m_strEventName.
    SetEventName(eventName);
    SetItemName(itemName);
    m_strParams = params;
    m_bSelected = TRUE;
}

CContScript::CContScript(const CContScript& other) : CObject(other)
{
    *this = other;
}

CContScript& CContScript::operator=(const CContScript& other)
{
    if (this == &other)
        return *this;
    // m_pEditor is left out on purpose: the destructor closes the editor it points to, so two
    // scripts must not share one.
    m_strName = other.m_strName;
    m_strItemName = other.m_strItemName;
    m_strEventName = other.m_strEventName;
    m_strParams = other.m_strParams;
    m_Type = other.m_Type;
    m_strCode = other.m_strCode;
    m_bSelected = other.m_bSelected;
    return *this;
}

CContScript::~CContScript()
{
    // Text typed since the last TakeEditorText is dropped here; StopEdit is the way to keep it.
    if (CEditDlg* editor = m_pEditor.data())
        editor->DestroyWindow();
}

void CContScript::SetCode(const QString& code)
{
    m_strCode = code;
    if (CEditDlg* editor = m_pEditor.data())
        editor->ReplaceText(code);
}

void CContScript::TakeEditorText()
{
    if (CEditDlg* editor = m_pEditor.data())
        m_strCode = editor->GetText();
}

void CContScript::SetEventName(const QString& eventName)
{
    m_strEventName = eventName;
    m_Type = eventName.isEmpty() ? SCRIPTTYPE_GLOBALCODE : SCRIPTTYPE_EVENTHANDLER;
}

void CContScript::SetItemName(const QString& itemName)
{
    m_strName = CScriptEngine::MakeEventHandlerName(itemName, m_strEventName);
    m_strItemName = itemName;
}

void CContScript::AppendCode(const QString& text)
{
    m_strCode = m_strCode + QStringLiteral("\r\n") + text;
}

void CContScript::AddCodeAtTop(const QString& text)
{
    m_strCode = text + QStringLiteral("\r\n") + m_strCode;
}

ScriptContext CContScript::GetCookie() const
{
    return reinterpret_cast<ScriptContext>(m_strName.constData());
}

void CContScript::AddTo(CScriptEngine* engine) const
{
    if (!engine)
        return;
    switch (m_Type) {
    case SCRIPTTYPE_EVENTHANDLER:
        engine->AddEventHandler(m_strItemName, m_strEventName + m_strParams, m_strCode, GetCookie());
        break;
    case SCRIPTTYPE_GLOBALCODE:
        engine->AddGlobalCode(m_strCode, GetCookie(), 1);
        break;
    default:
        break;
    }
}

void CContScript::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_strItemName << m_strEventName << m_strParams;
        // Both values are widened to DWORD for a fixed size in the archive. The loading branch
        // below must read in exactly this order.
        ar << DWORD(m_Type) << DWORD(m_bSelected);
        ar << m_strCode;
        return;
    }
    DWORD type = 0;
    DWORD selected = 0;
    ar >> m_strName >> m_strItemName >> m_strEventName >> m_strParams;
    ar >> type >> selected;
    ar >> m_strCode;
    // The number is taken over unchecked; a type outside the enum reaches the default branch of
    // AddTo and adds nothing.
    m_Type = tagSCRIPTTYPE(type);
    m_bSelected = BOOL(selected);
}

void CContScript::Edit(QWidget* parent)
{
    OpenEditor(parent, parent ? parent->windowTitle() : QString());
}

void CContScript::Edit(QWidget* parent, const QString& prefix)
{
    OpenEditor(parent, prefix);
}

void CContScript::OpenEditor(QWidget* parent, const QString& prefix)
{
    if (CEditDlg* editor = m_pEditor.data()) {
        editor->showNormal();
    } else {
        editor = new CEditDlg(parent);
        m_pEditor = editor;
        editor->Create(parent, LPARAM(GetCookie()));
        if (m_Type == SCRIPTTYPE_EVENTHANDLER) {
            QString caption = prefix;
            if (!caption.isEmpty())
                caption += QLatin1Char('.');
            editor->setWindowTitle(caption + m_strItemName + QLatin1Char('.') + m_strEventName + m_strParams);
        } else {
            editor->setWindowTitle(m_strName);
        }
        // Filling a new editor with SetText leaves no undo step that would empty it again.
        editor->SetText(m_strCode);
    }
    // Topmost without moving or sizing it.
    m_pEditor->raise();
    m_pEditor->activateWindow();
}

void CContScript::StopEdit()
{
    CEditDlg* editor = m_pEditor.data();
    if (!editor)
        return;
    // The text has to be fetched before the window goes. DestroyWindow only schedules the
    // deletion, so m_pEditor is cleared by hand; otherwise IsInEditor would still answer TRUE and
    // OpenEditor would show the dying window again.
    m_strCode = editor->GetText();
    editor->DestroyWindow();
    m_pEditor = nullptr;
}

BOOL CContScript::MarkLine(int line, int from, int count)
{
    CEditDlg* editor = m_pEditor.data();
    if (!editor)
        return FALSE;
    editor->showNormal();
    if (line > 0)
        return editor->MarkLine(line - 1, from, count);
    return FALSE;
}

CArchive& operator>>(CArchive& ar, CContScript*& script)
{
    script = static_cast<CContScript*>(ar.ReadObject(RUNTIME_CLASS(CContScript)));
    return ar;
}
