/*
 * Turns model entries into the TYPEATTR and FUNCDESC structures that COM clients read.
 * BuildTypeAttr fills a self-contained value, while BuildFuncDesc returns a heap record whose desc
 * points into the vectors beside it. Those pointers hold only while the record lives and its
 * vectors do not reallocate. Both rely on limits that CheckAndLinkLibrary enforces, such as a
 * vtable that fits 16-bit sizes.
 */
#include "typeinfo_records.h"

namespace qovcom::typelib {

namespace {

constexpr WORD kPointerSize = sizeof(void*);
constexpr int kDispatchSlots = 7;

// Lays the type's layers out as a TYPEDESC chain at nodes[first..] and returns its head.
TYPEDESC AppendTypeChain(const TypeModel& type, std::vector<TYPEDESC>& nodes) {
  // Layers {VT_PTR, VT_I4} appended after two older nodes give first = 2; node 2 then points to
  // node 3, whose lptdesc stays null. The head is returned by value, so type must have at least
  // one layer.
  const size_t first = nodes.size();
  for (VARTYPE vt : type.layers) {
    TYPEDESC node{};
    node.vt = vt;
    nodes.push_back(node);
  }
  for (size_t i = first; i + 1 < nodes.size(); ++i) nodes[i].lptdesc = &nodes[i + 1];
  return nodes[first];
}

}  // namespace

TYPEATTR BuildTypeAttr(const LibraryModel& library, const TypeModelEntry& type, bool dispatchView) {
  TYPEATTR attr{};
  attr.guid = type.guid;
  attr.lcid = library.lcid;
  attr.memidConstructor = MEMBERID_NIL;
  attr.memidDestructor = MEMBERID_NIL;
  attr.cbSizeInstance = kPointerSize;
  attr.typekind = dispatchView ? TKIND_DISPATCH : type.kind;
  attr.cFuncs = static_cast<WORD>(type.members.size());
  attr.cbAlignment = alignof(void*);
  attr.wTypeFlags = type.typeFlags;
  attr.wMajorVerNum = type.majorVersion;
  attr.wMinorVerNum = type.minorVersion;
  attr.tdescAlias.vt = VT_EMPTY;
  switch (attr.typekind) {
    case TKIND_COCLASS:
      attr.cImplTypes = static_cast<WORD>(type.implemented.size());
      break;
    case TKIND_DISPATCH:
      // A dispatch view shows just the IDispatch slots, 7 * 8 = 56 bytes with 8-byte pointers,
      // whatever members the type adds.
      attr.cImplTypes = 1;
      attr.cbSizeVft = kDispatchSlots * kPointerSize;
      break;
    default:
      attr.cImplTypes = type.baseLocation == BaseLocation::None ? 0 : 1;
      // With 7 inherited slots, 2 members and 8-byte pointers this is 9 * 8 = 72 bytes.
      attr.cbSizeVft = static_cast<WORD>((type.vtableBaseSlots + type.members.size()) * kPointerSize);
      break;
  }
  return attr;
}

std::unique_ptr<FuncDescRecord> BuildFuncDesc(const TypeModelEntry& type, size_t index, bool dispatchView) {
  const MemberModel& member = type.members[index];
  auto record = std::make_unique<FuncDescRecord>();
  size_t nodeCount = member.result.layers.size();
  for (const ParamModel& param : member.params) nodeCount += param.type.layers.size();
  record->typeNodes.reserve(nodeCount);  // the chains point into this storage: no reallocation
  record->params.resize(member.params.size());
  for (size_t i = 0; i < member.params.size(); ++i) {
    ELEMDESC& elem = record->params[i];
    elem.tdesc = AppendTypeChain(member.params[i].type, record->typeNodes);
    elem.paramdesc.pparamdescex = nullptr;
    elem.paramdesc.wParamFlags = member.params[i].flags;
  }

  FUNCDESC& desc = record->desc;
  desc.memid = member.dispid;
  desc.lprgscode = nullptr;
  desc.lprgelemdescParam = record->params.empty() ? nullptr : record->params.data();
  const bool dispatchMember = dispatchView || type.kind == TKIND_DISPATCH;
  desc.funckind = dispatchMember ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
  desc.invkind = member.kind;
  desc.callconv = CC_STDCALL;
  desc.cParams = static_cast<SHORT>(member.params.size());
  desc.cParamsOpt = 0;
  // The test is on the model's kind, not on the view, so a dual interface keeps its real slot
  // offsets in the dispatch view too: index 2 after 7 base slots gives (7 + 2) * 8 = 72.
  desc.oVft =
      type.kind == TKIND_INTERFACE ? static_cast<SHORT>((type.vtableBaseSlots + index) * kPointerSize) : 0;
  desc.cScodes = 0;
  desc.elemdescFunc.tdesc = AppendTypeChain(member.result, record->typeNodes);
  desc.wFuncFlags = member.funcFlags;
  return record;
}

}  // namespace qovcom::typelib
