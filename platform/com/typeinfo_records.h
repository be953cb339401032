// The records a type info hands out (TYPEATTR, FUNCDESC), built from the model.
#pragma once

#include <memory>
#include <vector>

#include "qovcom/typeinfo.h"
#include "typelib_model.h"

namespace qovcom::typelib {

// A FUNCDESC with the storage its parameter and type descriptions point into.
struct FuncDescRecord {
  FUNCDESC desc{};
  std::vector<ELEMDESC> params;
  std::vector<TYPEDESC> typeNodes;
};

// The attributes of type in the given view (dispatchView: the dispatch view of an interface).
TYPEATTR BuildTypeAttr(const LibraryModel& library, const TypeModelEntry& type, bool dispatchView);

// The description of member index of type: FUNC_DISPATCH in a dispatch view or dispatch
// interface, FUNC_PUREVIRTUAL otherwise; oVft is the byte offset of its vtable slot.
std::unique_ptr<FuncDescRecord> BuildFuncDesc(const TypeModelEntry& type, size_t index, bool dispatchView);

}  // namespace qovcom::typelib
