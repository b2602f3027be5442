#pragma once
// CGrabberLink: how a dialog of the capture library reaches its grabber. A
// dialog's deletion may be deferred past the grabber's own end (the grabber
// closes its dialogs with a deferred delete, since one of them may be the
// dialog whose button asked for it). The link watches the grabber's life:
// Get() answers null once the grabber is gone, and reaching it through ->
// then ends the handler with an exception instead of touching freed memory.

#include <QObject>
#include <QPointer>

class CFGDShow;

class CGrabberLink {
public:
    explicit CGrabberLink(CFGDShow* grabber);

    // The grabber, or null when it is gone (or none was given).
    CFGDShow* Get() const;
    // The grabber; throws std::logic_error when it is gone.
    CFGDShow* Live() const;
    CFGDShow* operator->() const { return Live(); }

private:
    CFGDShow* m_pGrabber;
    QPointer<QObject> m_life;
};
