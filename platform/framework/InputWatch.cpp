/*
 * Records Escape and the two mouse buttons as the application's events pass by, so that a busy
 * loop on the user-interface thread can ask about them between its steps. A new watch makes sure
 * of the one shared filter and clears the stored presses; the filter then keeps a held and a
 * pressed flag for each key, and a question reads both but clears only the second. The flags
 * change only while events are delivered, so the loop has to pump them.
 */
#include "platform/framework/InputWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

namespace {

struct KeyRecord {
    bool held = false;
    bool pressed = false;
};

class InputFilter : public QObject {
public:
    KeyRecord escape, left, right;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // A window whose own key is Escape (the main window's
            // accelerator) takes the press as its shortcut, and no key press
            // follows: the question that comes first counts as the press.
            auto* key = static_cast<QKeyEvent*>(event);
            // Auto-repeats are skipped: a key kept down is one press and does not set the flag
            // again after a question has cleared it.
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                Record(escape, true);
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                Record(escape, event->type() == QEvent::KeyPress);
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const bool down = event->type() != QEvent::MouseButtonRelease;
            if (mouse->button() == Qt::LeftButton)
                Record(left, down);
            else if (mouse->button() == Qt::RightButton)
                Record(right, down);
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void Record(KeyRecord& record, bool down)
    {
        record.held = down;
        // A release leaves the press on record, so a short tap between two questions is still
        // seen.
        if (down)
            record.pressed = true;
    }
};

InputFilter* Filter()
{
    static InputFilter* filter = [] {
        auto* f = new InputFilter;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            f->setParent(app);
            app->installEventFilter(f);
        }
        return f;
    }();
    return filter;
}

InputFilter* g_filter = nullptr;

} // namespace

CInputWatch::CInputWatch()
{
    g_filter = Filter();
    Reset();
}

void CInputWatch::Reset()
{
    if (!g_filter)
        return;
    // The held flags stay: a key still down when the loop begins reads 0x8000.
    g_filter->escape.pressed = g_filter->left.pressed = g_filter->right.pressed = false;
}

std::int16_t GetAsyncKeyState(int key)
{
    if (!g_filter)
        return 0;
    KeyRecord* record = key == VK_ESCAPE ? &g_filter->escape
                        : key == VK_LBUTTON ? &g_filter->left
                        : key == VK_RBUTTON ? &g_filter->right
                                            : nullptr;
    if (!record)
        return 0;
    // A fresh press still held gives 0x8001, the next question 0x8000, a finished tap 0x0001.
    const std::int16_t state = std::int16_t((record->held ? 0x8000 : 0) | (record->pressed ? 0x0001 : 0));
    record->pressed = false;
    return state;
}
