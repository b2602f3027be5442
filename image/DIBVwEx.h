#pragma once
// CDIBVwEx: the image view the application creates; what it draws over the
// image and its mouse handling extend CDIBView.

#include "image/DIBView.h"

class CDIBVwEx : public CDIBView {
    Q_OBJECT
    DECLARE_DYNCREATE(CDIBVwEx)
public:
    explicit CDIBVwEx(QWidget* parent = nullptr) : CDIBView(parent) {}
};
