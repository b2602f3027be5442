// A library of its own, loaded by the shared-state test as the program loads
// the capture library or a control: it uses the process-wide state (message
// names, runtime classes, message boxes) from its side of the boundary.
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/Object.h"

#include <QString>

class CLibraryProbe : public CObject {
    DECLARE_DYNCREATE(CLibraryProbe)
};
IMPLEMENT_DYNCREATE(CLibraryProbe, CObject)

extern "C" {

__attribute__((visibility("default"))) unsigned TorvexProbeRegisterMessage(const char* name)
{
    return RegisterWindowMessage(QString::fromUtf8(name));
}

__attribute__((visibility("default"))) int TorvexProbeRaiseMessageBox(const char* text)
{
    return ShowMessageBox(QString::fromUtf8(text), QString(), MB_YESNO);
}

}
