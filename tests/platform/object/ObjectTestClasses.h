#pragma once
// A small class family for the runtime-class tests: an abstract base, a
// serial class, a dyncreate class, and a class with a template base.

#include "platform/object/Object.h"

class CTestShape : public CObject {
    DECLARE_DYNAMIC(CTestShape)
public:
    virtual int Corners() const = 0;
};

class CTestCircle : public CTestShape {
    DECLARE_SERIAL(CTestCircle)
public:
    int Corners() const override { return 0; }
};

class CTestSquare : public CTestShape {
    DECLARE_DYNCREATE(CTestSquare)
public:
    int Corners() const override { return 4; }
};

template <class T>
class CTestList : public CObject {
public:
    T m_value{};
};

class CTestIntList : public CTestList<int> {
    DECLARE_SERIAL(CTestIntList)
};
