// Both classes aggregated into an outer object: the outer object controls identity and
// lifetime, the inner unknown alone keeps the inner object, and every count balances.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "qovcom/dispatch.h"
#include "qovcom/errorinfo.h"
#include "qovwmv/qovwmvfile.h"
#include "test_objects.h"

namespace {

class ModuleAggregationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    RegisterAudioConverter();
  }
};

struct AggregationCase {
  const char* name;
  CLSID clsid;
  IID iid;
};

TEST_F(ModuleAggregationTest, OuterObjectControlsIdentityAndLifetime) {
  for (const AggregationCase& c : {AggregationCase{"WMVFile", CLSID_WMVFile, IID_IWMVFile},
                                   AggregationCase{"QovProfileManager", CLSID_QovProfileManager,
                                                   IID_IQovProfileManager}}) {
    SCOPED_TRACE(c.name);
    OuterObject outer;
    ASSERT_EQ(Create(c.clsid, IID_IUnknown, &outer.inner(), &outer), S_OK);
    IUnknown* inner = outer.inner();
    ASSERT_NE(inner, nullptr);
    // Creating did not leave references on the outer object.
    EXPECT_EQ(outer.refs(), 1u);

    // The inner unknown answers IUnknown with itself and counts on itself.
    IUnknown* same = nullptr;
    ASSERT_EQ(inner->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&same)), S_OK);
    EXPECT_EQ(same, inner);
    EXPECT_EQ(outer.refs(), 1u);
    same->Release();

    // Any other interface is the outer object's: its references count on the outer object.
    IDispatch* face = nullptr;
    ASSERT_EQ(inner->QueryInterface(c.iid, reinterpret_cast<void**>(&face)), S_OK);
    EXPECT_EQ(outer.refs(), 2u);
    face->AddRef();
    EXPECT_EQ(outer.refs(), 3u);
    face->Release();
    EXPECT_EQ(outer.refs(), 2u);

    // QueryInterface through the interface goes through the outer object.
    IUnknown* identity = nullptr;
    ASSERT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
    EXPECT_EQ(outer.refs(), 3u);
    identity->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(face->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.iid), S_OK);
    support->Release();
    // The aggregated object still works through its dual interface.
    UINT count = 0;
    EXPECT_EQ(face->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    face->Release();
    EXPECT_EQ(outer.refs(), 1u);

    // The object lives while the outer object holds the inner unknown.
    EXPECT_EQ(module().canUnloadNow(), S_FALSE);
    EXPECT_EQ(inner->Release(), 0u);
    EXPECT_EQ(module().canUnloadNow(), S_OK);
    EXPECT_EQ(outer.refs(), 1u);
  }
}

TEST_F(ModuleAggregationTest, ConnectionPointOfAnAggregatedFileLeadsBackToTheOuterObject) {
  OuterObject outer;
  ASSERT_EQ(Create(CLSID_WMVFile, IID_IUnknown, &outer.inner(), &outer), S_OK);
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(outer.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IWMVFileEvents, &point), S_OK);
  EXPECT_EQ(outer.refs(), 3u);
  IConnectionPointContainer* back = nullptr;
  ASSERT_EQ(point->GetConnectionPointContainer(&back), S_OK);
  EXPECT_EQ(back, container);
  IUnknown* identity = nullptr;
  ASSERT_EQ(back->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  back->Release();
  point->Release();
  container->Release();
  EXPECT_EQ(outer.refs(), 1u);
  EXPECT_EQ(outer.inner()->Release(), 0u);
}

}  // namespace
