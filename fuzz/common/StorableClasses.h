#pragma once
// Every class the program stores in its binary archives, in a fixed order:
// the archive harness picks the class of an input by its first byte
// (modulo the count), so corpus files keep their meaning as long as the
// order stays. New storable classes go to the end.

#include <vector>

struct CRuntimeClass;

namespace fuzzsupport {

const std::vector<const CRuntimeClass*>& StorableClasses();

} // namespace fuzzsupport
