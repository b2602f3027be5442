/*
 * Obtains the script host's message ids by registering their names during static initialisation.
 * Static initialisers in other source files must not count on these ids being set yet.
 */
#include "script/ScriptMessages.h"

#include "platform/messages/RegisteredMessages.h"

const UINT wm_ScriptError = RegisterWindowMessage(QStringLiteral("MESSAGE_SCRIPT_ERROR"));
const UINT wm_EditClose = RegisterWindowMessage(QStringLiteral("MESSAGE_EDIT_CLOSE"));
const UINT wm_StartPage = RegisterWindowMessage(QStringLiteral("MESSAGE_START_PAGE"));
const UINT wm_GoToPage = RegisterWindowMessage(QStringLiteral("MESSAGE_GO_TO_PAGE"));
const UINT wm_CallPage = RegisterWindowMessage(QStringLiteral("MESSAGE_CALL_PAGE"));
const UINT wm_DestroyControlContainer = RegisterWindowMessage(QStringLiteral("MESSAGE_DESTROY_CONTROL_CONTAINER"));
