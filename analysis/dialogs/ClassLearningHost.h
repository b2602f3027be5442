#pragma once
// IClassLearningHost: what the class-learning dialogs need of the image
// view that opens them. The view implements it (its commands run through
// its command routing); tests script it.

#include "platform/types/WinTypes.h"

class IClassLearningHost {
public:
    // Commands of the class-learning dialog to its view.
    static constexpr UINT ID_LEARN_CLOSED = 33114;
    static constexpr UINT ID_CLASSES_CHANGED = 33115;
    static constexpr UINT ID_LEARN_START = 33122;

    virtual ~IClassLearningHost() = default;
    virtual void OnLearnCommand(UINT id) = 0;
    // "Add Object" ended: the clicked points are final.
    virtual void OnPickingFinished() = 0;
    // The application's help on a context id.
    virtual void ShowHelp(UINT context) = 0;
};
