// The properties of QovProfileManager: start values, the put rules (through the vtable and late
// bound), the gets reading the stored profile in slot profileNum, and the gets that go through
// the runtime.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "profile_manager_fixture.h"
#include "qovcom/errorinfo.h"

namespace {

using profile_test::InvokeProperty;
using profile_test::OwnedBstr;
using profile_test::ProfileManagerTest;
using qovwmv::PendingProfile;
namespace DispId = QovProfileManagerDispId;

// One put: the property, the value put, and the pending value it must leave.
struct PutCase {
  // One of the DispId constants. It selects the case in PendingValue and PutThroughVtable and the
  // variant type in Argument, so a property added to the table needs a case in both switches.
  DISPID dispid;
  // A double, so that one table can hold whole numbers, flags and the frame rate. The LONG values
  // used here fit a double exactly, so comparing with == is sound.
  double put;
  double pending;
};

// Reads the field that a put of this property writes, widened to double for comparison with
// PutCase::pending.
double PendingValue(const PendingProfile& pending, DISPID dispid) {
  switch (dispid) {
    case DispId::profileVersion: return pending.profileVersion;
    case DispId::videoWidth: return pending.videoWidth;
    case DispId::videoHeight: return pending.videoHeight;
    case DispId::videoFrameRate: return pending.videoFrameRate;
    case DispId::videoBitrate: return pending.videoBitrate;
    case DispId::videoSecPerKey: return pending.videoSecPerKey;
    case DispId::hasVideo: return pending.hasVideo;
    case DispId::audioFrequency: return pending.audioFrequency;
    case DispId::audioChannels: return pending.audioChannels;
    case DispId::audioBitrate: return pending.audioBitrate;
    case DispId::hasAudio: return pending.hasAudio;
  }
  // ADD_FAILURE does not leave the function, so a value must still be returned. No row of the
  // table expects -1, so the caller's comparison fails as well.
  ADD_FAILURE() << "no pending value for dispid " << dispid;
  return -1;
}

// Calls the typed put method directly, with no variant or type library in between, to compare with
// the late-bound path.
HRESULT PutThroughVtable(IQovProfileManager* manager, DISPID dispid, double value) {
  // Both conversions are made for every property, but only the one that fits is passed on. The
  // frame rate takes the unconverted value, since 29.97 would become 29 here.
  const auto number = static_cast<LONG>(value);
  const auto flag = static_cast<VARIANT_BOOL>(value);
  switch (dispid) {
    case DispId::profileVersion: return manager->put_profileVersion(number);
    case DispId::videoWidth: return manager->put_videoWidth(number);
    case DispId::videoHeight: return manager->put_videoHeight(number);
    case DispId::videoFrameRate: return manager->put_videoFrameRate(value);
    case DispId::videoBitrate: return manager->put_videoBitrate(number);
    case DispId::videoSecPerKey: return manager->put_videoSecPerKey(number);
    case DispId::hasVideo: return manager->put_hasVideo(flag);
    case DispId::audioFrequency: return manager->put_audioFrequency(number);
    case DispId::audioChannels: return manager->put_audioChannels(number);
    case DispId::audioBitrate: return manager->put_audioBitrate(number);
    case DispId::hasAudio: return manager->put_hasAudio(flag);
  }
  // Reached for a dispid without a case; the caller expects S_OK, so a forgotten property fails
  // its row.
  return E_UNEXPECTED;
}

// The value as a macro passes it: a flag as a VT_BOOL, a rate as a VT_R8, a number as a VT_I4.
VARIANT Argument(DISPID dispid, double value) {
  VARIANT argument;
  VariantInit(&argument);
  if (dispid == DispId::hasVideo || dispid == DispId::hasAudio) {
    argument.vt = VT_BOOL;
    // The cast keeps the number: 5 goes in as 5, not as VARIANT_TRUE, so the row that puts 5 tests
    // a flag that is neither 0 nor -1.
    argument.boolVal = static_cast<VARIANT_BOOL>(value);
  } else if (dispid == DispId::videoFrameRate) {
    argument.vt = VT_R8;
    argument.dblVal = value;
  } else {
    argument.vt = VT_I4;
    argument.lVal = static_cast<LONG>(value);
  }
  return argument;
}

// The value a get reports, whatever its type.
double GotValue(const VARIANT& value) {
  // A true flag comes out as VARIANT_TRUE, which is -1, so the expected values of flags are -1 or
  // 0. Any other variant type, including one left empty by a failed call, gives -12345, which no
  // test here expects.
  switch (value.vt) {
    case VT_I4: return value.lVal;
    case VT_R8: return value.dblVal;
    case VT_BOOL: return value.boolVal;
    default: return -12345;
  }
}

// Width and height drop to a multiple of 16, rounding toward zero: 330 is 20 * 16 + 10 and gives
// 320, 15 gives 0, -17 gives -16. Channels stay 2 only for 2 and otherwise become 1. A non-zero
// flag is stored as 1, not -1. The remaining properties are stored unchanged, even a negative
// bitrate.
const std::vector<PutCase> kPutCases = {
    {DispId::videoWidth, 330, 320},       {DispId::videoWidth, 15, 0},          {DispId::videoWidth, -17, -16},
    {DispId::videoWidth, 640, 640},       {DispId::videoHeight, 250, 240},      {DispId::videoHeight, -1, 0},
    {DispId::audioChannels, 0, 1},        {DispId::audioChannels, 3, 1},        {DispId::audioChannels, -1, 1},
    {DispId::audioChannels, 1, 1},        {DispId::audioChannels, 2, 2},        {DispId::hasVideo, 5, 1},
    {DispId::hasVideo, -1, 1},            {DispId::hasVideo, 0, 0},             {DispId::hasAudio, 0, 0},
    {DispId::hasAudio, 1, 1},             {DispId::videoBitrate, 500000, 500000}, {DispId::videoBitrate, -3, -3},
    {DispId::audioBitrate, 32000, 32000}, {DispId::audioFrequency, 22050, 22050}, {DispId::videoSecPerKey, 8, 8},
    {DispId::videoFrameRate, 29.97, 29.97}, {DispId::profileVersion, 0, 0},    {DispId::profileVersion, 9, 9},
};

TEST_F(ProfileManagerTest, ANewObjectHoldsTheStartValues) {
  ComPtr<IQovProfileManager> manager = Direct();
  ASSERT_TRUE(manager);
  // A reference into the object, so it is valid only while manager holds it.
  const PendingProfile& pending = Object(manager.Get()).pending();
  EXPECT_FALSE(pending.profileName);
  EXPECT_EQ(pending.hasAudio, 1);
  EXPECT_EQ(pending.hasVideo, 1);
  EXPECT_EQ(pending.videoFrameRate, 25.0);
  EXPECT_EQ(pending.videoWidth, 320);
  EXPECT_EQ(pending.videoHeight, 240);
  EXPECT_EQ(pending.videoBitrate, 300000);
  EXPECT_EQ(pending.audioFrequency, 44100);
  EXPECT_EQ(pending.audioChannels, 2);
  EXPECT_EQ(pending.audioBitrate, 64040);
  EXPECT_EQ(pending.videoSecPerKey, 6);
  EXPECT_EQ(pending.profileVersion, 2);
  EXPECT_EQ(Object(manager.Get()).profileNum(), 0);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  LONG count = -1;
  EXPECT_EQ(manager->get_profileCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(Object(manager.Get()).list().slots[0].profileText);
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(manager.As(IID_ISupportErrorInfo, &support), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IQovProfileManager), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
}

// Each row gets two new objects, one per calling path, so no row sees what another has put and
// both paths must leave the same pending value.
TEST_F(ProfileManagerTest, PutsStoreByTheirRulesAndGetsReadTheStoredSlot) {
  ComPtr<ITypeInfo> description = DispatchDescription();
  ASSERT_TRUE(description);
  for (const PutCase& c : kPutCases) {
    SCOPED_TRACE(testing::Message() << "dispid " << c.dispid << " put " << c.put);
    ComPtr<IQovProfileManager> byVtable = Direct();
    ComPtr<IQovProfileManager> lateBound = Direct();
    ASSERT_TRUE(byVtable && lateBound);
    EXPECT_EQ(PutThroughVtable(byVtable.Get(), c.dispid, c.put), S_OK);
    VARIANT argument = Argument(c.dispid, c.put);
    EXPECT_EQ(InvokeProperty(description.Get(), lateBound.Get(), c.dispid, DISPATCH_PROPERTYPUT, &argument, nullptr),
              S_OK);
    EXPECT_EQ(PendingValue(Object(byVtable.Get()).pending(), c.dispid), c.pending);
    EXPECT_EQ(PendingValue(Object(lateBound.Get()).pending(), c.dispid), c.pending);
    // The get reads slot 0, which nothing has written: the value just put is not read back.
    if (c.dispid == DispId::profileVersion) continue;  // read through the runtime
    VARIANT got;
    VariantInit(&got);
    EXPECT_EQ(InvokeProperty(description.Get(), lateBound.Get(), c.dispid, DISPATCH_PROPERTYGET, nullptr, &got), S_OK);
    // Zero covers all the types read here: a number 0, a rate 0.0 and a false flag. For example,
    // after a put of 640 the pending width is 640 while the get still answers 0.
    EXPECT_EQ(GotValue(got), 0);
  }
  // profileNum alone is one field both ways, and unchecked.
  ComPtr<IQovProfileManager> manager = Direct();
  // The put accepts numbers that select no slot; the range matters only when another property is
  // read.
  for (LONG number : {5, -3, 5000}) {
    EXPECT_EQ(manager->put_profileNum(number), S_OK);
    LONG got = 0;
    EXPECT_EQ(manager->get_profileNum(&got), S_OK);
    EXPECT_EQ(got, number);
  }
  // A name is copied; a null one leaves the pending name as it was.
  OwnedBstr name(u"My profile");
  EXPECT_EQ(manager->put_profileName(name.get()), S_OK);
  EXPECT_EQ(manager->put_profileName(nullptr), S_OK);
  EXPECT_EQ(Object(manager.Get()).pending().profileName, std::u16string(u"My profile"));
  // profileCount has no put.
  VARIANT argument = Argument(DispId::profileCount, 3);
  // Only success is ruled out; the exact error code is left open.
  EXPECT_NE(InvokeProperty(description.Get(), manager.Get(), DispId::profileCount, DISPATCH_PROPERTYPUT, &argument,
                           nullptr),
            S_OK);
}

TEST_F(ProfileManagerTest, GetsOfTheSelectedSlotAndOfNoSlot) {
  // A client's object, through its own IDispatch: a list of two profiles loaded, then each
  // slot read by number; a slot behind the list answers what it holds, a number outside the
  // slots answers nothing.
  const std::string path = FilePath("two.prx");
  // The first profile has only an audio stream and the second only a video stream, so each flag is
  // true in one slot and false in the other. Times are in units of 100 ns: a key frame spacing of
  // 80000000 reads back as 8 seconds, and 400000 per frame gives 10000000 / 400000 = 25 frames per
  // second.
  profile_test::WriteFile(
      path,
      "<PRX>\r\n"
      "<profile name=\"a\"><streamconfig inputname=\"Audio\" bitrate=\"64040\"><wmmediatype>"
      "<waveformatex nChannels=\"2\" nSamplesPerSec=\"44100\"/></wmmediatype></streamconfig></profile>"
      "<profile name=\"b\"><streamconfig inputname=\"Video\" bitrate=\"250000\">"
      "<videomediaprops maxkeyframespacing=\"80000000\"/><wmmediatype><videoinfoheader avgtimeperframe=\"400000\">"
      "<rctarget right=\"176\" bottom=\"144\"/></videoinfoheader></wmmediatype></streamconfig></profile>"
      "\r\n</PRX>");
  ComPtr<IQovProfileManager> manager = Created();
  ASSERT_TRUE(manager);
  ASSERT_EQ(Load(manager.Get(), path), S_OK);
  ComPtr<IDispatch> dispatch;
  ASSERT_EQ(manager.As(IID_IDispatch, &dispatch), S_OK);
  // Reads from whichever slot was selected last, so profileNum must be put before it is called.
  auto get = [&](DISPID dispid) {
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this lambda
    // returns one. After a failed call the result stays empty and GotValue turns it into -12345.
    EXPECT_EQ(dispatch->Invoke(dispid, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    return GotValue(result);
  };
  struct SlotCase {
    LONG profileNum;
    std::vector<std::pair<DISPID, double>> values;
  };
  // The count belongs to the whole list, so it is 2 with slot 0 selected and also with the unused
  // slot 7.
  const std::vector<SlotCase> slots = {
      {0,
       {{DispId::profileCount, 2}, {DispId::hasAudio, -1}, {DispId::hasVideo, 0}, {DispId::audioBitrate, 64040},
        {DispId::audioChannels, 2}, {DispId::audioFrequency, 44100}, {DispId::videoWidth, 0}}},
      {1,
       {{DispId::hasAudio, 0}, {DispId::hasVideo, -1}, {DispId::videoBitrate, 250000}, {DispId::videoSecPerKey, 8},
        {DispId::videoFrameRate, 25.0}, {DispId::videoWidth, 176}, {DispId::videoHeight, 144}}},
      {7, {{DispId::hasVideo, 0}, {DispId::videoWidth, 0}, {DispId::profileCount, 2}}},
  };
  for (const SlotCase& slot : slots) {
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I4;
    number.lVal = slot.profileNum;
    // A property put passes its new value as an argument named DISPID_PROPERTYPUT, so both the
    // argument count and the named count are 1.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&number, &named, 1, 1};
    // Fatal on failure, since the gets below would otherwise read the slot selected before.
    ASSERT_EQ(dispatch->Invoke(DispId::profileNum, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
              S_OK);
    for (const auto& [dispid, expected] : slot.values)
      EXPECT_EQ(get(dispid), expected) << "slot " << slot.profileNum << " dispid " << dispid;
  }
  for (LONG outside : {-1, 1000}) {
    ASSERT_EQ(manager->put_profileNum(outside), S_OK);
    // The outputs start at 99, so the zeros expected below show that these gets clear them even
    // though they answer S_FALSE.
    LONG width = 99;
    VARIANT_BOOL flag = 99;
    double rate = 99;
    EXPECT_EQ(manager->get_videoWidth(&width), S_FALSE);
    EXPECT_EQ(manager->get_hasAudio(&flag), S_FALSE);
    EXPECT_EQ(manager->get_videoFrameRate(&rate), S_FALSE);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(flag, VARIANT_FALSE);
    EXPECT_EQ(rate, 0.0);
  }
  LONG* none = nullptr;
  // profileNum is still 1000 here, so a null output pointer is reported ahead of the missing slot.
  EXPECT_EQ(manager->get_videoBitrate(none), E_POINTER);
}

// Nothing is loaded, so the selected slot 0 holds no profile text and the name cannot be read.
TEST_F(ProfileManagerTest, TheNameOfASlotWithoutTextIsTheUnknownError) {
  ComPtr<IQovProfileManager> manager = Created();
  ASSERT_TRUE(manager);
  BSTR name = nullptr;
  EXPECT_EQ(manager->get_profileName(&name), static_cast<HRESULT>(0x80040028));
  EXPECT_EQ(name, nullptr);
  ComPtr<IErrorInfo> record;
  // GetErrorInfo hands over the thread's current error record and clears it, so it has to follow
  // the failing call before another call can replace the record.
  ASSERT_EQ(GetErrorInfo(0, record.ReleaseAndGetAddressOf()), S_OK);
  BSTR description = nullptr;
  BSTR source = nullptr;
  // Starts as a non-null GUID, so that the GUID_NULL expected below must have come from the
  // record.
  GUID guid = IID_IDispatch;
  record->GetDescription(&description);
  record->GetSource(&source);
  record->GetGUID(&guid);
  EXPECT_EQ(BstrToU16(description), u"Unknown Error");
  EXPECT_EQ(BstrToU16(source), u"QovWMVFile.QovProfileManager.1");
  EXPECT_EQ(guid, GUID_NULL);
  // The record's getters hand out strings that the caller owns.
  SysFreeString(description);
  SysFreeString(source);
  // The version of such a slot cannot be read: S_FALSE, the value untouched, no record.
  LONG version = 77;
  // Differs from the gets for a number outside the slots, which also answer S_FALSE but set their
  // output to zero.
  EXPECT_EQ(manager->get_profileVersion(&version), S_FALSE);
  EXPECT_EQ(version, 77);
}

}  // namespace
