#pragma once
// The registered window messages of the script host, registered by name when
// the library is loaded (in the program-wide table, so the program gets the
// same ids by the same names).
//
// wm_ScriptError ("MESSAGE_SCRIPT_ERROR"): posted to an engine's owner on a
//   script error; wParam 0, lParam the source context of the failing code.
//   While its handler runs, CScriptEngine::GetNoticeError() is the error the
//   notice was posted for.
// wm_EditClose ("MESSAGE_EDIT_CLOSE"): sent by the code editor when the user
//   closes it; wParam 0, lParam the notify value given to CEditDlg::Create.
// The other four are registered only; nothing sends or handles them.

#include "platform/types/WinTypes.h"

extern const UINT wm_ScriptError;
extern const UINT wm_EditClose;
extern const UINT wm_StartPage;
extern const UINT wm_GoToPage;
extern const UINT wm_CallPage;
extern const UINT wm_DestroyControlContainer;
