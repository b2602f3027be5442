#pragma once
// One piece of script text with its name, the named item and event it answers
// (for an event handler), and its place in an archive; it hands itself to an
// engine and opens, marks and closes its own code editor.
//
// Type: SCRIPTTYPE_NONE (nothing to run), SCRIPTTYPE_GLOBALCODE, or
// SCRIPTTYPE_EVENTHANDLER, whose Name is ItemName + "_" + EventName. Code
// lines are separated by "\r\n". Selected is kept and stored for the host.
//
// The script's cookie, the source context its code is added with and the
// value its editor sends with wm_EditClose, is the address of its Name
// characters: a script error or an editor notice can be matched to this script
// while its Name is unchanged.
//
// Archive layout (storing and loading alike): Name, ItemName, EventName,
// Params as archive strings, Type and Selected as 32-bit values, Code as an
// archive string. Written through a pointer the class record "CContScript"
// (schema 0) comes first.

#include "script/EditDlg.h"
#include "script/ScriptBackend.h"

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QPointer>
#include <QString>

class CArchive;
class CScriptEngine;
class QWidget;

enum tagSCRIPTTYPE : DWORD {
    SCRIPTTYPE_NONE = 0,
    SCRIPTTYPE_GLOBALCODE = 1,
    SCRIPTTYPE_EVENTHANDLER = 2,
};

class CContScript : public CObject {
    DECLARE_SERIAL(CContScript)

public:
    CContScript() = default;
    // An event handler: SetEventName(eventName), then SetItemName(itemName).
    CContScript(const QString& itemName, const QString& eventName, const QString& params);
    // Copies names, Type, Code and Selected; the copy has no editor.
    CContScript(const CContScript& other);
    CContScript& operator=(const CContScript& other);
    // Closes an open editor.
    ~CContScript() override;

    void SetName(const QString& name) { m_strName = name; }
    void SetParams(const QString& params) { m_strParams = params; }
    void SetType(tagSCRIPTTYPE type) { m_Type = type; }
    void Select(BOOL selected) { m_bSelected = selected; }
    // An open editor shows the new code too (Rückgängig brings its text
    // back), so that the editor always shows what runs.
    void SetCode(const QString& code);
    // The open editor's text becomes the Code; the editor stays open.
    void TakeEditorText();
    // Type becomes event handler for a non-empty event, global code else;
    // Name stays.
    void SetEventName(const QString& eventName);
    // Name becomes item + "_" + the current EventName.
    void SetItemName(const QString& itemName);

    // Code + "\r\n" + text.
    void AppendCode(const QString& text);
    // text + "\r\n" + Code.
    void AddCodeAtTop(const QString& text);

    const QString& GetName() const { return m_strName; }
    const QString& GetItemName() const { return m_strItemName; }
    const QString& GetEventName() const { return m_strEventName; }
    const QString& GetParams() const { return m_strParams; }
    const QString& GetCode() const { return m_strCode; }
    tagSCRIPTTYPE GetType() const { return m_Type; }
    BOOL IsSelected() const { return m_bSelected; }
    ScriptContext GetCookie() const;

    // An event handler goes to AddEventHandler (ItemName, EventName followed
    // directly by Params), global code to AddGlobalCode from line 1; each
    // with the cookie. Type none adds nothing.
    void AddTo(CScriptEngine* engine) const;

    void Serialize(CArchive& ar) override;

    // Opens the editor on the Code (or shows the open one again). The
    // caption of an event handler is the parent's caption (or prefix), "."
    // when that is not empty, ItemName, ".", EventName and Params; of other
    // scripts the Name.
    void Edit(QWidget* parent);
    void Edit(QWidget* parent, const QString& prefix);
    // The editor's text becomes the Code, and the editor goes away.
    void StopEdit();
    // Without an editor FALSE. Shows the editor; line counts from 1 (line 0
    // answers FALSE), from is 0-based, count -1 means to the end of the line.
    BOOL MarkLine(int line, int from, int count);
    BOOL IsInEditor() const { return !m_pEditor.isNull(); }
    // The open editor, or null.
    CEditDlg* GetEditor() const { return m_pEditor.data(); }

private:
    void OpenEditor(QWidget* parent, const QString& prefix);

    QString m_strName;
    QString m_strItemName;
    QString m_strEventName;
    QString m_strParams;
    tagSCRIPTTYPE m_Type = SCRIPTTYPE_NONE;
    BOOL m_bSelected = TRUE;
    QString m_strCode;
    // Goes null by itself when the editor's parent window takes it along.
    QPointer<CEditDlg> m_pEditor;
};

// Reads a CContScript written through a pointer (class record and data); the
// caller owns it.
CArchive& operator>>(CArchive& ar, CContScript*& script);
