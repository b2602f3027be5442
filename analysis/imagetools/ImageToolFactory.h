#pragma once
// CImageToolFactory: the tool windows object analysis supplies to the image
// views. It makes the threshold dialog (on a copy of the engine's colour
// threshold), the "Object Features" sheet with its pages "Motility Form" and
// "Motility Tail Detection" (on a copy of the form threshold), the
// class-learning dialog (on the engine's class prototypes) and the
// add-object dialog, and carries the values of a window closed with OK back
// into the engine. The program installs one with SetImageToolWindows.
//
// The illumination wizard belongs to the sample set-up: the factory makes
// it only through m_createIllumination, and cannot while that is empty.

#include "image/windows/ImageToolWindows.h"

#include <QString>

#include <functional>

class CBV;

class CImageToolFactory : public IImageToolWindows {
public:
    explicit CImageToolFactory(CBV& engine) : m_engine(engine) {}

    bool CanCreate(ImageToolKind kind) const override;
    QWidget* Create(ImageToolKind kind, CDIBVwEx* view) override;
    BOOL Apply(ImageToolKind kind, QWidget* window) override;
    void LearnColor(QWidget* window, COLORREF colour) override;
    void LearnObject(QWidget* window, const CObjDataBase& object) override;
    void LearnPixel(QWidget* window, COLORREF colour) override;
    void AddObjectPoint(QWidget* window, CPoint point) override;

    // The folder of the parameter files ("Parameter" in the data folder).
    QString m_strParamDir;
    // The program's "Auto Threshold On" switch, which the threshold dialog
    // edits (not owned; may be null).
    int* m_pAutoThreshold = nullptr;
    std::function<QWidget*(CDIBVwEx*)> m_createIllumination;

private:
    QWidget* CreateThresholds(CDIBVwEx* view);
    QWidget* CreateObjectFeatures(CDIBVwEx* view);
    QWidget* CreateClasses(CDIBVwEx* view);
    QWidget* CreateAddObject(CDIBVwEx* view);

    CBV& m_engine;
};
