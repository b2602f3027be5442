#pragma once
// The tool windows an image view opens that other subsystems supply: the
// threshold dialog, the object-features sheet, the illumination wizard, the
// class-learning and the add-object dialogs. The view asks the installed
// factory for a modeless window of a kind; without a factory (or when the
// factory cannot make that kind) the view's command for it is disabled.
//
// Each window reports its closing to the view with WM_TOOLWINDOW_CLOSED
// (code 1 for OK, its dialog id). On OK of the threshold dialog and of the
// features sheet the view asks the factory to carry the window's values into
// the segmentation engine before it broadcasts "PARAMETER_CHANGED".

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

class CDIBVwEx;
class CObjDataBase;
class QWidget;

enum ImageToolKind : int {
    IMAGE_TOOL_THRESHOLDS = 422,
    IMAGE_TOOL_OBJECT_FEATURES = 434,
    IMAGE_TOOL_ILLUMINATION = 258,
    IMAGE_TOOL_CLASSES = 1,
    IMAGE_TOOL_ADD_OBJECT = 2,
};

class IImageToolWindows {
public:
    virtual ~IImageToolWindows() = default;
    virtual bool CanCreate(ImageToolKind kind) const = 0;
    // A new modeless window of that kind for the view (shown), or NULL.
    virtual QWidget* Create(ImageToolKind kind, CDIBVwEx* view) = 0;
    // The window closed with OK: its values go to the engine. TRUE when
    // they differ from the engine's.
    virtual BOOL Apply(ImageToolKind kind, QWidget* window) = 0;
    // Class learning: the object or colour the user clicked.
    virtual void LearnColor(QWidget* window, COLORREF colour) { (void)window; (void)colour; }
    virtual void LearnObject(QWidget* window, const CObjDataBase& object) { (void)window; (void)object; }
    // Adding objects: the point the user clicked.
    virtual void AddObjectPoint(QWidget* window, CPoint point) { (void)window; (void)point; }
    // Threshold learning: the pixel under the held mouse.
    virtual void LearnPixel(QWidget* window, COLORREF colour) { (void)window; (void)colour; }
};

// The program's factory (NULL until a subsystem installs one).
IImageToolWindows* GetImageToolWindows();
void SetImageToolWindows(IImageToolWindows* factory);

// Tracks drawn over the image: what the tracking document shows. A tracking
// document implements it; the view reaches it through "ORVANDOC_CHANGED".
class IImageTrackSource {
public:
    virtual ~IImageTrackSource() = default;
    virtual int GetTrackCount() const = 0;
    virtual bool IsTrackVisible(int track) const = 0;
    // Points in image pixels.
    virtual int GetTrackPointCount(int track) const = 0;
    virtual CPoint GetTrackPoint(int track, int index) const = 0;
    virtual COLORREF GetTrackClassColor(int track) const = 0;
};
