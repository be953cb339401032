// The creation sequence and reference counting of qovcom::ComObject and ComAggregatedObject:
// what happens when the second phase or the final QueryInterface fails, an object that takes
// and drops references to itself while it is created, and the module's object count.
#include <gtest/gtest.h>

#include "qovcom_server/com_object.h"
#include "qovcom/errorinfo.h"
#include "test_objects.h"

namespace {

// What a probe object saw of its life.
struct ProbeLog {
  HRESULT finalConstructResult = S_OK;
  int finalConstructs = 0;
  int finalReleases = 0;
  int destructions = 0;
  ULONG refsSeenInFinalConstruct = 0;
};

class ProbeObject : public ISupportErrorInfo {
 public:
  explicit ProbeObject(ProbeLog* log) : log_(log) {}
  ~ProbeObject() { ++log_->destructions; }

  void* InterfaceFor(REFIID iid) {
    if (iid == IID_IUnknown || iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
    return nullptr;
  }
  HRESULT FinalConstruct() {
    ++log_->finalConstructs;
    // Taking and dropping a reference here must not destroy the half-made object.
    AddRef();
    log_->refsSeenInFinalConstruct = Release();
    return log_->finalConstructResult;
  }
  void FinalRelease() { ++log_->finalReleases; }

  HRESULT InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

 private:
  ProbeLog* log_;
};

struct CreationCase {
  const char* name;
  bool aggregated;
  HRESULT finalConstructResult;
  IID requested;
  HRESULT expected;
};

TEST(ComObjectTest, FailedCreationRunsFinalReleaseAndDestroysTheObject) {
  const IID kOther = IID_IClassFactory;
  const CreationCase cases[] = {
      {"plain, success", false, S_OK, IID_ISupportErrorInfo, S_OK},
      {"plain, second phase fails", false, E_FAIL, IID_ISupportErrorInfo, E_FAIL},
      {"plain, interface missing", false, S_OK, kOther, E_NOINTERFACE},
      {"aggregated, success", true, S_OK, IID_IUnknown, S_OK},
      {"aggregated, second phase fails", true, E_OUTOFMEMORY, IID_IUnknown, E_OUTOFMEMORY},
  };
  for (const CreationCase& c : cases) {
    SCOPED_TRACE(c.name);
    qovcom::ModuleCounts counts;
    ProbeLog log;
    log.finalConstructResult = c.finalConstructResult;
    OuterObject outer;
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    const HRESULT hr = qovcom::CreateComInstance<ProbeObject>(counts, c.aggregated ? &outer : nullptr, c.requested,
                                                              reinterpret_cast<void**>(&object), &log);
    EXPECT_EQ(hr, c.expected);
    EXPECT_EQ(log.finalConstructs, 1);
    EXPECT_EQ(log.refsSeenInFinalConstruct, 1u);
    EXPECT_EQ(outer.refs(), 1u);
    if (FAILED(hr)) {
      EXPECT_EQ(object, nullptr);
      EXPECT_EQ(log.finalReleases, 1);
      EXPECT_EQ(log.destructions, 1);
      EXPECT_TRUE(counts.CanUnload());
      continue;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(counts.Objects(), 1);
    EXPECT_EQ(log.finalReleases, 0);
    // The caller's reference is the only one: releasing it ends the object.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(log.finalReleases, 1);
    EXPECT_EQ(log.destructions, 1);
    EXPECT_TRUE(counts.CanUnload());
  }
}

TEST(ComObjectTest, OuterObjectMayOnlyAskForIUnknown) {
  qovcom::ModuleCounts counts;
  ProbeLog log;
  OuterObject outer;
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(qovcom::CreateComInstance<ProbeObject>(counts, &outer, IID_ISupportErrorInfo, &object, &log),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(log.finalConstructs, 0);
  EXPECT_EQ(log.destructions, 0);
  EXPECT_EQ(qovcom::CreateComInstance<ProbeObject>(counts, nullptr, IID_IUnknown, nullptr, &log), E_POINTER);
  EXPECT_TRUE(counts.CanUnload());
}

TEST(ComObjectTest, ModuleCountsObjectsAndLocksTogether) {
  qovcom::ModuleCounts counts;
  EXPECT_TRUE(counts.CanUnload());
  counts.Lock();
  EXPECT_FALSE(counts.CanUnload());
  {
    qovcom::ModuleObjectCount one(counts);
    counts.Unlock();
    EXPECT_FALSE(counts.CanUnload());
  }
  EXPECT_TRUE(counts.CanUnload());
}

}  // namespace
