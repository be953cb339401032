// The semantic half of reading a description: consistency checks of types, members and
// parameters, and the links from interfaces to their bases and from classes to their
// interfaces.
#include <map>
#include <string>

#include "typelib_parser.h"
#include "typelib_text.h"

namespace qovcom::typelib {

namespace {

// With 8-byte pointers 4095 slots span 32760 bytes, within the 32767 limit of a signed 16-bit
// number; one slot more would make 32768.
constexpr size_t kMaxVtableSlots = 4095;

// A failed check leaves by exception, so the code after it can count on the condition.
// [[noreturn]] also lets ResolveInterface end without a return value.
[[noreturn]] void Fail(const std::string& message) { throw DescriptionError{0, message}; }

// Fit for messages only: each UTF-16 unit outside ASCII becomes one '?', so different names can
// look alike and the result must not serve as a key.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Upper-cased ASCII key for the letter-case-blind uniqueness checks.
std::u16string FoldedKey(const std::u16string& name) {
  std::u16string key = name;
  for (char16_t& c : key) {
    // Letters outside a to z keep their case, so names that differ only in the case of an accented
    // letter count as different.
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  return key;
}

bool IsScalar(VARTYPE vt) { return vt != VT_VOID && vt != VT_HRESULT && vt != VT_PTR && vt != VT_SAFEARRAY; }

// Skips the leading pointers and judges the layer below them. {VT_PTR, VT_SAFEARRAY, VT_BSTR}
// stops at i = 1, and 1 + 2 equals the 3 layers, so it passes. An empty list and a list of
// pointers alone both end with i at the size and are refused.
void CheckParamType(const TypeModel& type, const std::string& where) {
  const auto& layers = type.layers;
  size_t i = 0;
  while (i < layers.size() && layers[i] == VT_PTR) ++i;
  if (i == layers.size()) Fail(where + ": pointer to nothing");
  const VARTYPE base = layers[i];
  if (base == VT_SAFEARRAY) {
    if (i + 2 != layers.size() || !IsScalar(layers[i + 1])) Fail(where + ": bad array element type");
  } else if (base == VT_VOID) {
    if (i == 0) Fail(where + ": void is only pointed to");
  } else if (base == VT_HRESULT) {
    Fail(where + ": HRESULT is only a result");
  }
}

void CheckResultType(const TypeModel& type, const std::string& where) {
  // The single layer is what AppendTypeChain later returns as the head. VT_VOID and VT_HRESULT
  // pass here, though a parameter cannot have them by value.
  if (type.layers.size() != 1 || type.layers[0] == VT_SAFEARRAY)
    Fail(where + ": result must be a scalar type");
}

void CheckParams(const MemberModel& member, const std::string& where) {
  std::map<std::u16string, int> names;
  for (size_t i = 0; i < member.params.size(); ++i) {
    const ParamModel& param = member.params[i];
    const std::string at = where + " parameter " + std::to_string(i + 1);
    CheckParamType(param.type, at);
    if ((param.flags & PARAMFLAG_FOUT) && !param.type.IsPointer())
      Fail(at + ": out parameter must be a pointer");
    // Together with the pointer check above, these two tests make a retval an out pointer in last
    // place.
    if (param.flags & PARAMFLAG_FRETVAL) {
      if (!(param.flags & PARAMFLAG_FOUT)) Fail(at + ": retval must be out");
      if (i + 1 != member.params.size()) Fail(at + ": retval must be last");
    }
    // Unnamed parameters may repeat; named ones are compared without regard to ASCII case.
    if (!param.name.empty() && !names.emplace(FoldedKey(param.name), 0).second) {
      Fail(at + ": name used twice");
    }
  }
  const bool isPut = member.kind == INVOKE_PROPERTYPUT || member.kind == INVOKE_PROPERTYPUTREF;
  if (isPut) {
    if (member.params.empty()) Fail(where + ": a put takes the value");
    // The value being put is the last parameter; those before it face only the general checks
    // above.
    const ParamModel& value = member.params.back();
    if (value.flags & (PARAMFLAG_FOUT | PARAMFLAG_FRETVAL)) Fail(where + ": a put's value is an input");
  }
  CheckResultType(member.result, where);
}

// Per type: one name per dispid, one dispid per name (any letter case), and per dispid either
// one method or at most one get, put and putref.
void CheckMembers(const TypeModelEntry& type) {
  std::map<DISPID, std::pair<std::u16string, int>> byDispid;  // name, mask of kinds
  std::map<std::u16string, DISPID> byName;
  for (const MemberModel& member : type.members) {
    const std::string where = Narrow(type.name) + "." + Narrow(member.name);
    CheckParams(member, where);
    // emplace keeps the first entry when the key exists, so a name may return only with the same
    // dispid, as the get and put of one property do.
    auto [nameIt, newName] = byName.emplace(FoldedKey(member.name), member.dispid);
    if (!newName && nameIt->second != member.dispid) Fail(where + ": name used with two dispids");
    auto [it, newDispid] = byDispid.emplace(member.dispid, std::make_pair(member.name, 0));
    // This compares exact spelling while byName folds case: Value and value on one dispid pass the
    // check above but fail here.
    if (!newDispid && it->second.first != member.name) Fail(where + ": dispid used by two names");
    // A reference into the map, so the mask carries over to later members. Invoke kinds are single
    // bits: a get (2) and a put (4) make 6, and a second get is refused because 6 & 2 is not zero.
    // A method (1) shares no bit with 6, which is why it needs the separate test below.
    int& kinds = it->second.second;
    if (kinds & member.kind) Fail(where + ": member declared twice");
    if ((kinds != 0 && (member.kind == INVOKE_FUNC || (kinds & INVOKE_FUNC)))) {
      Fail(where + ": a method shares its dispid");
    }
    kinds |= member.kind;
  }
}

struct ResolvedBase {
  BaseLocation location = BaseLocation::None;
  int index = -1;
};

ResolvedBase ResolveInterface(const LibraryModel& library, const LibraryModel* stdole,
                              const std::u16string& name) {
  // The library's own interface wins over a stdole one of the same name. A local type that is not
  // an interface does not count, and the search then goes on in stdole if it is imported.
  const int local = library.FindType(name);
  if (local >= 0 && library.types[local].kind == TKIND_INTERFACE) return {BaseLocation::SameLibrary, local};
  if (library.importsStdole && stdole != nullptr) {
    const int imported = stdole->FindType(name);
    if (imported >= 0 && stdole->types[imported].kind == TKIND_INTERFACE)
      return {BaseLocation::Stdole, imported};
  }
  Fail("unknown base interface '" + Narrow(name) + "'");
}

// Follows the base chain of type index: the vtable slots before its own members, and whether
// IDispatch is among its ancestors. A chain longer than the library is a cycle.
void LinkBaseChain(LibraryModel& library, const LibraryModel* stdole, size_t index) {
  // The chain is walked afresh for each type instead of reading vtableBaseSlots of a local base,
  // which may not be linked yet, so the order of types does not matter.
  TypeModelEntry& type = library.types[index];
  int slots = 0;
  // IDispatch itself (defined only by stdole) counts as dispatchable.
  bool dispatchable = stdole == nullptr && type.name == u"IDispatch";
  BaseLocation location = type.baseLocation;
  int current = type.baseIndex;
  for (size_t steps = 0; location != BaseLocation::None; ++steps) {
    // With two types that derive from each other, steps reaches 3, which exceeds 2, and the walk
    // ends. A sound chain among n types takes at most n hops, so it does not get that far.
    if (steps > library.types.size()) Fail(Narrow(type.name) + ": its base chain is a cycle");
    if (location == BaseLocation::Stdole) {
      const TypeModelEntry& base = stdole->types[current];
      // stdole has been linked before, so its totals are final and the walk can stop: a base with
      // 3 inherited slots and 4 members adds 7.
      slots += base.vtableBaseSlots + static_cast<int>(base.members.size());
      dispatchable = dispatchable || (base.typeFlags & TYPEFLAG_FDISPATCHABLE) != 0;
      break;
    }
    const TypeModelEntry& base = library.types[current];
    slots += static_cast<int>(base.members.size());
    // Only stdole itself defines IDispatch locally.
    dispatchable = dispatchable || (stdole == nullptr && base.name == u"IDispatch");
    location = base.baseLocation;
    current = base.baseIndex;
  }
  // oVft is a 16-bit byte offset: the whole vtable stays below 4096 slots.
  if (slots + type.members.size() > kMaxVtableSlots) Fail(Narrow(type.name) + ": vtable too long");
  type.vtableBaseSlots = slots;
  if (dispatchable) type.typeFlags |= TYPEFLAG_FDISPATCHABLE;
}

}  // namespace

// Runs in four steps whose order matters: unique names and uuids, then bases and members, then the
// chains, then the dual flags. Chains pass through other types, so all bases must be resolved
// first. A null stdole means that stdole itself is being linked; otherwise it must be linked
// already, since its slots and flags are read. The library is changed in place, and a throw can
// leave it partly linked.
void CheckAndLinkLibrary(LibraryModel& library, const LibraryModel* stdole) {
  if (library.libid == GUID_NULL) Fail("library uuid is null");
  if (library.importsStdole && stdole == nullptr) Fail("stdole cannot import itself");

  std::map<std::u16string, int> names;
  for (size_t i = 0; i < library.types.size(); ++i) {
    const TypeModelEntry& type = library.types[i];
    if (!names.emplace(FoldedKey(type.name), 0).second) Fail(Narrow(type.name) + ": type name used twice");
    if (type.guid == GUID_NULL) Fail(Narrow(type.name) + ": uuid is null");
    for (size_t k = 0; k < i; ++k) {
      if (library.types[k].guid == type.guid) Fail(Narrow(type.name) + ": uuid used twice");
    }
  }

  for (size_t i = 0; i < library.types.size(); ++i) {
    TypeModelEntry& type = library.types[i];
    if (type.kind == TKIND_INTERFACE) {
      if (type.baseName.empty()) {
        if (type.name != u"IUnknown") Fail(Narrow(type.name) + ": interface without base");
      } else {
        const ResolvedBase base = ResolveInterface(library, stdole, type.baseName);
        type.baseLocation = base.location;
        type.baseIndex = base.index;
      }
    } else if (type.kind == TKIND_DISPATCH) {
      // A dispatch interface gets IDispatch as its base whatever baseName held, and fails if
      // neither this library nor an imported stdole offers it.
      const ResolvedBase base = ResolveInterface(library, stdole, u"IDispatch");
      type.baseName = u"IDispatch";
      type.baseLocation = base.location;
      type.baseIndex = base.index;
    } else {
      std::map<int, int> seen;
      for (ImplementedModel& implemented : type.implemented) {
        // Only this library's types are searched, so a class cannot list a stdole interface
        // directly. Interfaces and dispatch interfaces both qualify.
        const int target = library.FindType(implemented.typeName);
        if (target < 0 || library.types[target].kind == TKIND_COCLASS) {
          Fail(Narrow(type.name) + ": implements unknown interface '" + Narrow(implemented.typeName) + "'");
        }
        if (!seen.emplace(target, 0).second) Fail(Narrow(type.name) + ": interface implemented twice");
        implemented.typeIndex = target;
      }
    }
    CheckMembers(type);
  }

  for (size_t i = 0; i < library.types.size(); ++i) {
    if (library.types[i].kind != TKIND_COCLASS) LinkBaseChain(library, stdole, i);
  }
  for (const TypeModelEntry& type : library.types) {
    // LinkBaseChain sets TYPEFLAG_FDISPATCHABLE, so this test has to come after the loop above.
    if ((type.typeFlags & TYPEFLAG_FDUAL) && !(type.typeFlags & TYPEFLAG_FDISPATCHABLE)) {
      Fail(Narrow(type.name) + ": a dual interface derives from IDispatch");
    }
    // A dispatch interface derives from IDispatch and so passes the first test; a dual flag on it
    // is caught here.
    if ((type.typeFlags & TYPEFLAG_FDUAL) && type.kind != TKIND_INTERFACE) {
      Fail(Narrow(type.name) + ": only an interface is dual");
    }
  }
}

}  // namespace qovcom::typelib
