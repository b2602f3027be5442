#pragma once
// CClasses: the engine's class prototypes. Class numbers only grow: a new
// class gets a number above every existing one. One binary ".classes" file
// per profile keeps the set (class record "CClasses" schema 4, the count,
// then each prototype's binary record).

#include "analysis/engine/BaseClasses.h"
#include "analysis/engine/VectorNormal.h"
#include "image/engine/ColorClassPrototypes.h"

#include <QString>

class CClasses : public CBaseClasses<CVectorNormal>, public IClassPrototypes {
    DECLARE_SERIAL(CClasses)
public:
    // Appends a prototype (colour 0xFF0000, no features) with a new number;
    // FALSE when a class of that name (case-sensitive) exists.
    virtual BOOL AddClass(const QString& name);
    virtual void SerializeElements(CArchive& ar, CVectorNormal* first, int count);
    // FALSE when the file could not be created or written, with the reason
    // in *error ("<path>: No space left on device"); the earlier file then
    // stays as it was.
    virtual BOOL SaveFile(const QString& path, QString* error = nullptr);
    // Empties the set, then reads the file; a missing or empty file leaves it
    // empty and gives TRUE. A damaged file throws the archive's exception
    // and leaves the set empty.
    virtual BOOL LoadFile(const QString& path);

    // Binary form (the classes file).
    void Serialize(CArchive& ar) override;

    // "Not Classified" for 0; otherwise the name of the prototype at
    // position number - 1 (its stored number is not consulted); "Not
    // Classified" too for a number past the last prototype.
    QString GetClassName(int number) const;
    // Learns value into the class at index: a colour type (bits 0xE0) learns
    // the red, green and blue bytes into the class's colour features it
    // has; another type the class's feature of that id. Nothing for an
    // invalid index.
    void LearnFeatureValue(double value, int index, int type);

    int GetPrototypeCount() const override { return GetSize(); }
    const IClassPrototype* GetPrototype(int i) const override { return &(*this)[i]; }
};
