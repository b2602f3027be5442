#pragma once
// IObjectDocument: what object measurement and clustering use of the
// object-data document they fill. The table document implements it; the
// engine needs nothing else of it, so measurement runs without a window.
//
// Ownership: AddObject and ReplaceObject hand the object to the document;
// DetachObject takes the entry out of the array and leaves its object alive
// (the caller owns it from then on, usually a cluster that took it in).

class CObjData;
class CObjDataBase;

class IObjectDocument {
public:
    virtual ~IObjectDocument() = default;
    virtual int GetObjectCount() const = 0;
    // Null outside 0 .. count - 1 and for records that are no segmented
    // object (ellipses, contour segments).
    virtual CObjData* GetObjectAt(int i) const = 0;
    // Appends; the document owns the object.
    virtual void AddObject(CObjDataBase* object) = 0;
    // The object at i becomes object; the old one is not destroyed.
    virtual void ReplaceObject(int i, CObjData* object) = 0;
    // Removes entry i without destroying its object.
    virtual void DetachObject(int i) = 0;
    // The object's hidden flag: hidden objects stay in the document but are
    // neither drawn nor listed.
    virtual void SetObjectHidden(int i, bool hidden) = 0;
};
