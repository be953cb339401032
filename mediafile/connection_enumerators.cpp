#include "connection_enumerators.h"

#include "qovcom_server/com_server.h"
#include "qovcom_server/com_object.h"
#include "qovcom/out_pointer.h"

namespace qovwmv {

namespace {

// How each kind of item takes and drops its reference.
struct PointItem {
  static IUnknown* Held(IConnectionPoint* point) { return point; }
  static const IID& EnumIid() { return IID_IEnumConnectionPoints; }
};
struct ConnectionItem {
  static IUnknown* Held(const CONNECTDATA& data) { return data.pUnk; }
  static const IID& EnumIid() { return IID_IEnumConnections; }
};

// The enumerator of items of type Item behind interface EnumInterface, over its own copy of
// the items and a position into them.
template <class EnumInterface, class Item, class Policy>
class SnapshotEnumerator : public EnumInterface {
 public:
  SnapshotEnumerator(const std::vector<Item>& items, size_t position)
      : items_(items), position_(position) {
    for (const Item& item : items_) Policy::Held(item)->AddRef();
  }
  ~SnapshotEnumerator() {
    for (const Item& item : items_) Policy::Held(item)->Release();
  }

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == Policy::EnumIid()) return static_cast<EnumInterface*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}

  // Copies up to count items into out, each with a new reference. S_OK when count items came,
  // S_FALSE when fewer; fetched may be null only when count is 1.
  HRESULT Next(ULONG count, Item* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (!out || (count != 1 && !fetched)) return E_POINTER;
    ULONG given = 0;
    while (given < count && position_ < items_.size()) {
      out[given] = items_[position_++];
      Policy::Held(out[given])->AddRef();
      ++given;
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  // S_FALSE when fewer than count items were left (the position then stands at the end).
  HRESULT Skip(ULONG count) override {
    const size_t left = items_.size() - position_;
    if (count > left) {
      position_ = items_.size();
      return S_FALSE;
    }
    position_ += count;
    return S_OK;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  // A new enumerator over the same items at the same position.
  HRESULT Clone(EnumInterface** out) override {
    if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
    return Create(items_, position_, out);
  }

  static HRESULT Create(const std::vector<Item>& items, size_t position, EnumInterface** out) {
    return qovcom::CreateComInstance<SnapshotEnumerator>(qovcom::ServerCounts(), nullptr, Policy::EnumIid(),
                                                         reinterpret_cast<void**>(out), items, position);
  }

 private:
  std::vector<Item> items_;
  size_t position_;
};

using PointEnumerator = SnapshotEnumerator<IEnumConnectionPoints, IConnectionPoint*, PointItem>;
using ConnectionEnumerator = SnapshotEnumerator<IEnumConnections, CONNECTDATA, ConnectionItem>;

}  // namespace

HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points,
                                        IEnumConnectionPoints** out) {
  if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
  return PointEnumerator::Create(points, 0, out);
}

HRESULT CreateConnectionEnumerator(const std::vector<CONNECTDATA>& connections,
                                   IEnumConnections** out) {
  if (const HRESULT hr = qovcom::ClearOut(out); FAILED(hr)) return hr;
  return ConnectionEnumerator::Create(connections, 0, out);
}

}  // namespace qovwmv
