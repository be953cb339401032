// The connection point of WMVFile for _IWMVFileEvents: finding it, advising and unadvising
// sinks, and the two enumerators.
#include <gtest/gtest.h>

#include "module_fixture.h"
#include "qovcom/com_ptr.h"
#include "qovcom/dispatch.h"
#include "qovwmv/qovwmvfile.h"
#include "test_objects.h"

namespace {

// Drives the events connection point of a WMVFile and judges it by result codes and by the
// reference counts of test sinks. SetUp leaves each test with a container and its point, both
// held; the tests then advise sinks, take enumerators and drop references. Where a test checks
// what happens at the final release, it resets point_ and container_ itself, because either one
// keeps the object alive. References taken through raw pointers have to be released by hand, or
// the unload check in the base TearDown fails.
class ConnectionPointTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    // The base SetUp comes first because it points QOVCOM_REGISTRY at this test's directory; the
    // converter has to be registered there before Create is called.
    RegisterAudioConverter();
    ASSERT_EQ(Create(CLSID_WMVFile, IID_IConnectionPointContainer, container_.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(container_->FindConnectionPoint(DIID__IWMVFileEvents, point_.ReleaseAndGetAddressOf()), S_OK);
  }
  void TearDown() override {
    // Released here because the base TearDown expects canUnloadNow to answer S_OK, and the members
    // themselves are destroyed only after it has run.
    point_.Reset();
    container_.Reset();
    ModuleTest::TearDown();
  }

  ComPtr<IConnectionPointContainer> container_;
  ComPtr<IConnectionPoint> point_;
};

TEST_F(ConnectionPointTest, ContainerFindsOnlyTheEventsPoint) {
  // Starting from 1 instead of null lets the check below show that the failing call cleared the
  // pointer.
  IConnectionPoint* other = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container_->FindConnectionPoint(IID_IWMVFile, &other), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(container_->FindConnectionPoint(DIID__IWMVFileEvents, nullptr), E_POINTER);
  IID iid = GUID_NULL;
  ASSERT_EQ(point_->GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, DIID__IWMVFileEvents);
  ComPtr<IConnectionPointContainer> back;
  ASSERT_EQ(point_->GetConnectionPointContainer(back.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(back.Get(), container_.Get());
  // The point is an interface of its own, not of the object.
  IUnknown* unknown = nullptr;
  ASSERT_EQ(point_->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(&unknown)), S_OK);
  unknown->Release();
  void* not_there = reinterpret_cast<void*>(1);
  EXPECT_EQ(point_->QueryInterface(IID_IWMVFile, &not_there), E_NOINTERFACE);
  EXPECT_EQ(not_there, nullptr);
}

TEST_F(ConnectionPointTest, AdviseAndUnadviseHoldAndReleaseTheSinks) {
  CountingSink first({DIID__IWMVFileEvents});
  CountingSink second({DIID__IWMVFileEvents});
  CountingSink unsuitable;
  // cookie3 starts at 7 so that the 0 expected later must have been written by the refused Advise.
  DWORD cookie1 = 0, cookie2 = 0, cookie3 = 7;
  ASSERT_EQ(point_->Advise(&first, &cookie1), S_OK);
  ASSERT_EQ(point_->Advise(&second, &cookie2), S_OK);
  EXPECT_NE(cookie1, 0u);
  EXPECT_NE(cookie2, 0u);
  EXPECT_NE(cookie1, cookie2);
  EXPECT_EQ(first.extraRefs(), 1u);
  EXPECT_EQ(point_->Advise(&unsuitable, &cookie3), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(cookie3, 0u);
  EXPECT_EQ(unsuitable.extraRefs(), 0u);
  EXPECT_EQ(point_->Advise(nullptr, &cookie3), E_POINTER);
  EXPECT_EQ(point_->Advise(&first, nullptr), E_POINTER);

  ASSERT_EQ(point_->Unadvise(cookie1), S_OK);
  EXPECT_EQ(first.extraRefs(), 0u);
  // The cookie is spent after the first Unadvise, so using it again is refused just like 0, which
  // Advise did not hand out.
  EXPECT_EQ(point_->Unadvise(cookie1), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point_->Unadvise(0), CONNECT_E_NOCONNECTION);
  // A sink still connected at the object's final release is released with it.
  EXPECT_EQ(second.extraRefs(), 1u);
  point_.Reset();
  container_.Reset();
  EXPECT_EQ(second.extraRefs(), 0u);
}

TEST_F(ConnectionPointTest, EnumConnectionsListsTheSinksOfTheMoment) {
  CountingSink first({DIID__IWMVFileEvents});
  CountingSink second({DIID__IWMVFileEvents});
  DWORD cookie1 = 0, cookie2 = 0;
  ASSERT_EQ(point_->Advise(&first, &cookie1), S_OK);
  ASSERT_EQ(point_->Advise(&second, &cookie2), S_OK);
  ComPtr<IEnumConnections> connections;
  ASSERT_EQ(point_->EnumConnections(connections.ReleaseAndGetAddressOf()), S_OK);
  // Unadvising afterwards does not change the snapshot; the enumerator holds the sink.
  ASSERT_EQ(point_->Unadvise(cookie1), S_OK);
  EXPECT_EQ(first.extraRefs(), 1u);

  CONNECTDATA data[3] = {};
  ULONG fetched = 9;
  // Three are asked for and two exist, so the answer is S_FALSE with both delivered; the initial 9
  // in fetched must be overwritten.
  ASSERT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&first));
  EXPECT_EQ(data[0].dwCookie, cookie1);
  EXPECT_EQ(data[1].pUnk, static_cast<IUnknown*>(&second));
  EXPECT_EQ(data[1].dwCookie, cookie2);
  // One reference is the enumerator's and one came with data[0], which the caller has to release.
  EXPECT_EQ(first.extraRefs(), 2u);
  data[0].pUnk->Release();
  data[1].pUnk->Release();
  EXPECT_EQ(connections->Next(1, data, nullptr), S_FALSE);
  // A null count is accepted only when one element is requested; with two, the caller could not
  // learn how many were filled.
  EXPECT_EQ(connections->Next(2, data, nullptr), E_POINTER);

  ASSERT_EQ(connections->Reset(), S_OK);
  // Moves past cookie1, so the clone taken next must deliver cookie2 first.
  EXPECT_EQ(connections->Skip(1), S_OK);
  ComPtr<IEnumConnections> clone;
  ASSERT_EQ(connections->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  // The clone starts where the original stood.
  ASSERT_EQ(clone->Next(1, data, &fetched), S_OK);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, cookie2);
  data[0].pUnk->Release();
  EXPECT_EQ(connections->Skip(5), S_FALSE);

  // An enumerator keeps the module loaded after the object is gone.
  point_.Reset();
  container_.Reset();
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  connections.Reset();
  clone.Reset();
  EXPECT_EQ(first.extraRefs(), 0u);
  EXPECT_EQ(second.extraRefs(), 0u);
}

TEST_F(ConnectionPointTest, EnumConnectionPointsListsTheOnePoint) {
  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(container_->EnumConnectionPoints(points.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(container_->EnumConnectionPoints(nullptr), E_POINTER);
  IConnectionPoint* found[2] = {};
  ULONG fetched = 0;
  ASSERT_EQ(points->Next(2, found, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(found[0], point_.Get());
  found[0]->Release();
  ComPtr<IEnumConnectionPoints> clone;
  // The original has already run to its end, so the clone's first Next yields nothing until Reset
  // takes it back to the start.
  ASSERT_EQ(points->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
  EXPECT_EQ(clone->Next(1, found, nullptr), S_FALSE);
  ASSERT_EQ(clone->Reset(), S_OK);
  ASSERT_EQ(clone->Next(1, found, nullptr), S_OK);
  EXPECT_EQ(found[0], point_.Get());
  found[0]->Release();
  // The enumerator holds the point, and so the object, after every other reference is gone.
  point_.Reset();
  container_.Reset();
  EXPECT_EQ(module().canUnloadNow(), S_FALSE);
  points.Reset();
  clone.Reset();
}

}  // namespace
