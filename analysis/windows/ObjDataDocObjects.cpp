// The object-data document as a measurement fills it: records are appended,
// clusters replace their first member and take the others out of the list.

#include "analysis/windows/ObjDataDoc.h"

#include "analysis/engine/ObjData.h"

CObjData* CObjDataDoc::GetObjectAt(int i) const
{
    if (i < 0 || i >= GetObjectCount())
        return nullptr;
    return dynamic_cast<CObjData*>(GetObject(i));
}

void CObjDataDoc::AddObject(CObjDataBase* object)
{
    CGridDoc2::AddObject(object);
}

void CObjDataDoc::ReplaceObject(int i, CObjData* object)
{
    (void)SetObject(i, object);
}

void CObjDataDoc::DetachObject(int i)
{
    (void)RemoveObject(i);
}

void CObjDataDoc::SetObjectHidden(int i, bool hidden)
{
    if (hidden)
        HideObject(i);
    else
        ShowObject(i);
}
