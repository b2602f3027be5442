#pragma once
// A small object-data document for the measurement and clustering tests:
// it owns what it is given and keeps the hidden flags beside the objects.

#include "analysis/engine/ObjData.h"
#include "analysis/engine/ObjectDocument.h"

#include <memory>
#include <vector>

class CTestObjectDocument : public IObjectDocument {
public:
    int GetObjectCount() const override { return int(objects.size()); }
    CObjData* GetObjectAt(int i) const override
    {
        return i >= 0 && i < GetObjectCount() ? dynamic_cast<CObjData*>(objects[std::size_t(i)].get()) : nullptr;
    }
    void AddObject(CObjDataBase* o) override { objects.emplace_back(o); }
    void ReplaceObject(int i, CObjData* o) override
    {
        (void)objects[std::size_t(i)].release();
        objects[std::size_t(i)].reset(o);
    }
    void DetachObject(int i) override
    {
        (void)objects[std::size_t(i)].release();
        objects.erase(objects.begin() + i);
    }
    void SetObjectHidden(int i, bool hidden) override { objects[std::size_t(i)]->m_bHidden = hidden ? TRUE : FALSE; }
    int VisibleCount() const
    {
        int n = 0;
        for (const auto& o : objects)
            n += o->m_bHidden ? 0 : 1;
        return n;
    }

    std::vector<std::unique_ptr<CObjDataBase>> objects;
};
