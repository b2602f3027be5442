#pragma once
// The built-in functions of the VBScript engine, in one table: the same
// entry says that a name is built in, how many arguments it takes, whether
// it sees objects as they are, and calls it. The interpreter looks names up
// here and nowhere else.

#include "script/VBValue.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QObject;

// What a built-in may ask of the running engine.
struct VBBuiltinContext {
    // CreateObject: the object the host registered for the name (kept by the
    // engine), or null.
    std::function<QObject*(const QString&)> createObject;
};

struct VBBuiltin {
    // As the language writes it ("MsgBox"); found without regard to case.
    const char* name;
    std::size_t leastArgs;
    std::size_t mostArgs;
    // True: objects are passed as they are; false: their default values.
    bool keepObjects;
    // Called with a count of arguments inside the bounds above.
    CVBValue (*call)(const std::vector<CVBValue>& args, const VBBuiltinContext& context);
};

// The built-in of that name (any case), or null.
const VBBuiltin* FindVBBuiltin(const QString& name);
