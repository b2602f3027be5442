#pragma once
// CKalvoMILApp: the plug-in library's one application object. It holds the
// single board object the exports forward to; it is made when the library
// is loaded and destroyed when it is unloaded. It opens nothing itself: the
// board is opened by Init and closed by Exit.
//
// Besides the board it keeps the texts the exports hand out by address (the
// info text and the profile name), so each stays valid until it changes.

#include "plugins/mil/core/FGMIL.h"

#include <QByteArray>

class CKalvoMILApp {
public:
    CFGMIL& Board() { return m_Board; }

    // The camera format name; the characters stay put until the format changes.
    const char* InfoText();
    // The current profile name; the characters stay put until the name changes.
    const char* ProfileNameText();

private:
    CFGMIL m_Board;
    QByteArray m_info;
    QByteArray m_profileName;
};

// The application object of the loaded library.
CKalvoMILApp& TheKalvoMILApp();
