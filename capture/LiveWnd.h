#pragma once
// The grabber's live window: a child of the program's view (control id 100)
// or a tool window of its own. It is the address of every notice of the
// capture library (frame notices, format changes, snapshot requests) and
// hands them to the grabber; it paints what the grabber shows.

#include <QWidget>

class CFGDShow;

class CLiveWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr unsigned ControlId = 100;

    CLiveWnd(CFGDShow* grabber, QWidget* parent);
    // Tells the grabber, which stops its frame threads before the window goes.
    ~CLiveWnd() override;
    // Set at construction and never changed: any thread may read it while
    // the window lives.
    CFGDShow* GetGrabber() const { return m_pGrabber; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CFGDShow* m_pGrabber;
};
