// The XML document object as its callers meet it: created through the registry, loaded from
// profile list files and profile documents (from files and from text), walked by element
// names and paths, attributes and text forms read; malformed and hostile input refused with a
// false result and an empty document.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "component_checks.h"
#include "component_fixture.h"
#include "qovcom/com_ptr.h"
#include "test_seed.h"
#include "xml_dom.h"
#include "xml_dom_support.h"

namespace {

using xml_test::As;
using xml_test::Attribute;
using xml_test::ElementsNamed;
using xml_test::Item;
using xml_test::LoadPath;
using xml_test::LoadText;
using xml_test::OwnedBstr;
using xml_test::Select;
using xml_test::U16;
using xml_test::Xml;

// A profile document as the runtime writes one: an audio and a video stream, CR LF line ends.
const std::string kProfile =
    "<profile version=\"589824\" storageformat=\"1\" name=\"Video 320x240\" description=\"\">\r\n"
    "  <streamconfig majortype=\"{73647561-0000-0010-8000-00AA00389B71}\" streamnumber=\"1\" "
    "streamname=\"Audio Stream\" inputname=\"Audio409\" bitrate=\"64040\" bufferwindow=\"-1\" "
    "reliabletransport=\"0\" decodercomplexity=\"\" rfc1766langid=\"en-us\">\r\n"
    "    <wmmediatype subtype=\"{00000161-0000-0010-8000-00AA00389B71}\" bfixedsizesamples=\"1\" "
    "btemporalcompression=\"0\" lsamplesize=\"2973\">\r\n"
    "      <waveformatex wFormatTag=\"353\" nChannels=\"2\" nSamplesPerSec=\"44100\" nAvgBytesPerSec=\"8005\" "
    "nBlockAlign=\"2973\" wBitsPerSample=\"16\" codecdata=\"008800000F0035000000\"/>\r\n"
    "    </wmmediatype>\r\n"
    "  </streamconfig>\r\n"
    "  <streamconfig majortype=\"{73646976-0000-0010-8000-00AA00389B71}\" streamnumber=\"2\" "
    "streamname=\"Video Stream\" inputname=\"Video409\" bitrate=\"250000\" bufferwindow=\"5000\">\r\n"
    "    <videomediaprops maxkeyframespacing=\"80000000\" quality=\"75\"/>\r\n"
    "    <wmmediatype subtype=\"{31564D57-0000-0010-8000-00AA00389B71}\" bfixedsizesamples=\"0\" "
    "btemporalcompression=\"1\" lsamplesize=\"0\">\r\n"
    "      <videoinfoheader dwbitrate=\"250000\" dwbiterrorrate=\"0\" avgtimeperframe=\"333667\">\r\n"
    "        <rcsource left=\"0\" top=\"0\" right=\"320\" bottom=\"240\"/>\r\n"
    "        <rctarget left=\"0\" top=\"0\" right=\"320\" bottom=\"240\"/>\r\n"
    "        <bitmapinfoheader biwidth=\"320\" biheight=\"240\" biplanes=\"1\" bibitcount=\"24\" "
    "bicompression=\"WMV1\" bisizeimage=\"0\" bixpelspermeter=\"0\" biypelspermeter=\"0\" biclrused=\"0\" "
    "biclrimportant=\"0\"/>\r\n"
    "      </videoinfoheader>\r\n"
    "    </wmmediatype>\r\n"
    "  </streamconfig>\r\n"
    "</profile>\r\n";

// A profile list file as it is saved: a text-mode file turns each LF of the frame and of the
// profile texts into CR LF, so the texts' own CR LF become CR CR LF.
std::string ProfileListFile(const std::vector<std::string>& profiles) {
  // With no profiles the body is the two frame strings alone, which saves as <PRX>, two CR LF
  // pairs and </PRX>.
  std::string body = "<PRX>\n";
  for (const std::string& profile : profiles) body += profile;
  body += "\n</PRX>";
  std::string file;
  // Works byte by byte and looks at LF alone, so a CR already in front of it is copied as it is.
  // Both branches must be std::string for the conditional to have one type.
  for (char c : body) file += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return file;
}

// Gives each test a fresh, empty document in document_, created through the registry as a client
// would create it. Tests may release it early, since TearDown merely assigns null again.
class XmlDomTest : public ComponentTest {
 protected:
  void SetUp() override {
    // The base class goes first, as the creation below needs the class to be registered. If the
    // creation fails, the fatal assertion keeps the test body from running with a null document.
    ComponentTest::SetUp();
    ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                               reinterpret_cast<void**>(document_.ReleaseAndGetAddressOf())),
              S_OK);
  }
  void TearDown() override {
    // Released before the base class tears down, so the fixture holds no object of the component
    // at that point.
    document_ = nullptr;
    ComponentTest::TearDown();
  }

  std::string FilePath(const std::string& name) const { return directory_ + "/" + name; }

  // Whether the document is empty: no root element, no elements.
  void ExpectEmpty() {
    // No root is reported as S_FALSE, which counts as success, so the pointer is checked too. The
    // element count then covers the other way to reach content: a list from the document must be
    // valid but have length 0.
    ComPtr<IXMLDOMElement> root;
    EXPECT_EQ(document_->get_documentElement(root.ReleaseAndGetAddressOf()), S_FALSE);
    EXPECT_FALSE(root);
    EXPECT_EQ(xml_test::Length(ElementsNamed(document_.Get(), u"*").Get()), 0);
  }

  ComPtr<IXMLDOMDocument> document_;
};

TEST_F(XmlDomTest, IsCreatedThroughTheRegistryOnlyWhileRegistered) {
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(CLSIDFromProgID(u"QovXml.DOMDocument", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_DOMDocument);
  // One identity for every interface of the document; no late binding offered.
  ComPtr<IXMLDOMNode> node = As<IXMLDOMNode>(document_.Get(), IID_IXMLDOMNode);
  // Asking for IDispatch succeeds, yet the type info count is 0: the interface is there, but a
  // script gets no description to bind by.
  ComPtr<IDispatch> dispatch = As<IDispatch>(document_.Get(), IID_IDispatch);
  ASSERT_TRUE(node && dispatch);
  // Compares the pointer reached by a plain upcast with the one from QueryInterface. They must be
  // equal, or callers comparing nodes by pointer would see two objects.
  EXPECT_EQ(static_cast<IXMLDOMNode*>(document_.Get()), node.Get());
  // Preset to 9 so that the 0 must have been written by the call.
  UINT typeInfos = 9;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&typeInfos), S_OK);
  EXPECT_EQ(typeInfos, 0u);
  // The document is a node but not an element, so the query fails and As gives back an empty
  // pointer.
  EXPECT_FALSE(As<IXMLDOMElement>(document_.Get(), IID_IXMLDOMElement));

  // The class's entries (its interfaces are reached through vtables only, so none is
  // registered for marshalling by the type library).
  using component_checks::KeyExists;
  using component_checks::Value;
  const std::string key = "CLSID\\" + GuidToString(CLSID_DOMDocument);
  EXPECT_EQ(Value(key + "\\ProgID"), kProgIdDomDocument);
  EXPECT_EQ(Value(std::string(kProgIdDomDocumentIndependent) + "\\CurVer"), kProgIdDomDocument);
  EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(key + "\\TypeLib"), GuidToString(LIBID_QovXmlDomLib));
  EXPECT_TRUE(KeyExists("TypeLib\\" + GuidToString(LIBID_QovXmlDomLib) + "\\1.0"));
  // The document made in SetUp is still held here; unregistering affects new creations.
  ASSERT_EQ(LoadedComponent().unregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(key));
  EXPECT_FALSE(KeyExists(kProgIdDomDocumentIndependent));
  // Looks at the library's own key, not at its version 1.0 below it, so an empty parent key left
  // behind would fail.
  EXPECT_FALSE(KeyExists("TypeLib\\" + GuidToString(LIBID_QovXmlDomLib)));
  // Preset to a marker that is never dereferenced, to show that a failed creation clears the
  // output.
  IUnknown* object = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&object)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(CLSIDFromProgID(u"QovXml.DOMDocument", &clsid), CO_E_CLASSSTRING);
}

TEST_F(XmlDomTest, ReadsAProfileListFileAsItsReadersWalkIt) {
  std::string second = kProfile;
  // 13 is the length of "Video 320x240". That name occurs once in the profile; the stream name
  // "Video Stream" is not matched.
  second.replace(second.find("Video 320x240"), 13, "Second");
  const std::string path = FilePath("list.prx");
  xml_test::WriteFile(path, ProfileListFile({kProfile, second}));
  const auto outcome = LoadPath(document_.Get(), path);
  ASSERT_EQ(outcome.hr, S_OK);
  ASSERT_EQ(outcome.success, VARIANT_TRUE);

  // A relative path from the document node selects the root element by its name.
  ComPtr<IXMLDOMElement> list = Select(document_.Get(), u"PRX");
  ASSERT_TRUE(list);
  ComPtr<IXMLDOMNodeList> profiles = ElementsNamed(list.Get(), u"profile");
  ASSERT_EQ(xml_test::Length(profiles.Get()), 2);
  const std::u16string names[] = {u"Video 320x240", u"Second"};
  // The list carries its own position: each nextNode call moves on by one, so the profiles must
  // come in file order.
  for (const std::u16string& name : names) {
    ComPtr<IXMLDOMNode> next;
    ASSERT_EQ(profiles->nextNode(next.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IXMLDOMElement> profile = As<IXMLDOMElement>(next.Get(), IID_IXMLDOMElement);
    ASSERT_TRUE(profile);
    EXPECT_EQ(Attribute(profile.Get(), u"name"), name);
    // Searched from the profile element, so the count is its own 2 streams and not the 4 of the
    // whole file.
    ComPtr<IXMLDOMNodeList> streams = ElementsNamed(profile.Get(), u"streamconfig");
    ASSERT_EQ(xml_test::Length(streams.Get()), 2);
    ComPtr<IXMLDOMElement> audio = Item(streams.Get(), 0);
    ComPtr<IXMLDOMElement> video = Item(streams.Get(), 1);
    ASSERT_TRUE(audio && video);
    EXPECT_EQ(Attribute(audio.Get(), u"inputname"), u"Audio409");
    EXPECT_EQ(Attribute(audio.Get(), u"bitrate"), u"64040");
    // The inner Select returns a temporary that lives until the end of this statement, long enough
    // for the outer query to use its raw pointer. The two steps follow the tree: wmmediatype is a
    // child of the stream, waveformatex a child of that.
    ComPtr<IXMLDOMElement> wave = Select(Select(audio.Get(), u"wmmediatype").Get(), u"waveformatex");
    ASSERT_TRUE(wave);
    EXPECT_EQ(Attribute(wave.Get(), u"nChannels"), u"2");
    EXPECT_EQ(Attribute(wave.Get(), u"nSamplesPerSec"), u"44100");
    EXPECT_EQ(Attribute(Select(video.Get(), u"videomediaprops").Get(), u"maxkeyframespacing"), u"80000000");
    ComPtr<IXMLDOMElement> header = Select(Select(video.Get(), u"wmmediatype").Get(), u"videoinfoheader");
    ASSERT_TRUE(header);
    EXPECT_EQ(Attribute(header.Get(), u"avgtimeperframe"), u"333667");
    ComPtr<IXMLDOMElement> target = Select(header.Get(), u"rctarget");
    ASSERT_TRUE(target);
    EXPECT_EQ(Attribute(target.Get(), u"right"), u"320");
    EXPECT_EQ(Attribute(target.Get(), u"bottom"), u"240");
    // Absent names: no attribute, no child.
    EXPECT_EQ(Attribute(target.Get(), u"Right"), u"<null>");
    EXPECT_FALSE(Select(audio.Get(), u"videoinfoheader"));
  }
  // The end of the list is S_FALSE with a null node, not an error, so a reader can loop while it
  // gets S_OK. After reset the same list starts again from its first node.
  ComPtr<IXMLDOMNode> past;
  EXPECT_EQ(profiles->nextNode(past.ReleaseAndGetAddressOf()), S_FALSE);
  EXPECT_FALSE(past);
  EXPECT_EQ(profiles->reset(), S_OK);
  EXPECT_EQ(profiles->nextNode(past.ReleaseAndGetAddressOf()), S_OK);
  // An empty list is the frame alone.
  xml_test::WriteFile(path, ProfileListFile({}));
  // Same path and same document: the file is overwritten, and the load replaces the earlier tree,
  // so none of the two profiles may remain.
  ASSERT_EQ(LoadPath(document_.Get(), path).success, VARIANT_TRUE);
  EXPECT_EQ(xml_test::Length(ElementsNamed(Select(document_.Get(), u"PRX").Get(), u"profile").Get()), 0);
}

TEST_F(XmlDomTest, AProfileTextFormLoadsBackToTheSameTree) {
  // loadXML takes UTF-16, so the profile text is converted first; no encoding detection is
  // involved, unlike a load from a file.
  ASSERT_EQ(LoadText(document_.Get(), U16(kProfile)).success, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> profile = Item(ElementsNamed(document_.Get(), u"profile").Get(), 0);
  ASSERT_TRUE(profile);
  const std::u16string text = Xml(profile.Get());
  // White space between elements is not kept; the text starts and ends with the element.
  const std::u16string start = u"<profile version=\"589824\" storageformat=\"1\" name=\"Video 320x240\" description=\"\">";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The profile's CR LF pairs all stand between tags, never inside a value. Finding no CR shows
  // that this white space was dropped.
  EXPECT_EQ(text.find(u"\r"), std::u16string::npos);
  EXPECT_NE(text.find(u"<rctarget left=\"0\" top=\"0\" right=\"320\" bottom=\"240\"/>"), std::u16string::npos);
  // 10 is the length of </profile>, so nothing may follow the end tag, not even a line end.
  EXPECT_EQ(text.substr(text.size() - 10), u"</profile>");

  // A second document parses the text on its own, so nothing kept by the first can make the
  // comparison succeed.
  ComPtr<IXMLDOMDocument> again;
  ASSERT_EQ(CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                             reinterpret_cast<void**>(again.ReleaseAndGetAddressOf())),
            S_OK);
  ASSERT_EQ(LoadText(again.Get(), text).success, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(again->get_documentElement(root.ReleaseAndGetAddressOf()), S_OK);
  // Writing the reloaded tree must give the very same text, so repeated saving and loading does
  // not drift.
  EXPECT_EQ(Xml(root.Get()), text);
  // The descendants without the profile itself: 2 streamconfig, 2 wmmediatype, waveformatex,
  // videomediaprops, videoinfoheader, rcsource, rctarget and bitmapinfoheader make 10.
  EXPECT_EQ(xml_test::Length(ElementsNamed(root.Get(), u"*").Get()), 10);
}

TEST_F(XmlDomTest, TextFormsEscapeMarkupAndKeepEveryKindOfNode) {
  const std::u16string source =
      u"<?xml version=\"1.0\"?><a x=\"1 &amp; 2\" y='&lt;&quot;&gt;' z=\"l&#10;m&#9;n\">"
      u"t&amp;&lt;<!--c--><![CDATA[<raw>]]><?pi data?><b/>\u00e9\U0001F600</a>";
  ASSERT_EQ(LoadText(document_.Get(), source).success, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root;
  ASSERT_EQ(document_->get_documentElement(root.ReleaseAndGetAddressOf()), S_OK);
  // Differs from the source in one place: y was in single quotes and is written in double quotes,
  // so the quote inside must be &quot;. The line feed and tab of z stay references, because a
  // parser turns literal ones in an attribute into spaces and the value would change on the next
  // load.
  const std::u16string element =
      u"<a x=\"1 &amp; 2\" y=\"&lt;&quot;&gt;\" z=\"l&#10;m&#9;n\">t&amp;&lt;<!--c--><![CDATA[<raw>]]><?pi data?>"
      u"<b/>\u00e9\U0001F600</a>";
  EXPECT_EQ(Xml(root.Get()), element);
  // The document's form adds the declaration and a CR LF after it and after the root; the
  // element's own form has neither.
  EXPECT_EQ(Xml(document_.Get()), u"<?xml version=\"1.0\"?>\r\n" + element + u"\r\n");
  // The attribute value is the parsed one, with real characters in place of the references that
  // the text form shows.
  EXPECT_EQ(Attribute(root.Get(), u"z"), u"l\nm\tn");
  EXPECT_EQ(Attribute(root.Get(), u"y"), u"<\">");

  // Paths: nested steps, any depth, attributes; a query that is no path is refused.
  ASSERT_EQ(LoadText(document_.Get(), u"<r><p><q n=\"1\"/></p><s><p><q n=\"2\"/></p></s></r>").success, VARIANT_TRUE);
  EXPECT_EQ(Attribute(Select(document_.Get(), u"r/p/q").Get(), u"n"), u"1");
  // The same kind of relative path, started from s instead of the document, finds the q below s
  // and not the first q of the tree.
  EXPECT_EQ(Attribute(Select(Select(document_.Get(), u"r/s").Get(), u"p/q").Get(), u"n"), u"2");
  // The q with n=1 comes earlier in the document but has no s above it, so it must be passed over.
  EXPECT_EQ(Attribute(Select(document_.Get(), u"//s//q").Get(), u"n"), u"2");
  ComPtr<IXMLDOMNode> attribute;
  OwnedBstr attributePath(u"r/s/p/q/@n");
  // Called directly, since the Select helper converts its result to an element and would return
  // nothing for an attribute.
  ASSERT_EQ(document_->selectSingleNode(attributePath.get(), attribute.ReleaseAndGetAddressOf()), S_OK);
  DOMNodeType type = NODE_INVALID;
  EXPECT_EQ(attribute->get_nodeType(&type), S_OK);
  EXPECT_EQ(type, NODE_ATTRIBUTE);
  EXPECT_EQ(Xml(attribute.Get()), u"n=\"2\"");
  // The first two are unfinished expressions and the third is empty. The last is valid XPath but
  // yields a number rather than nodes, so it is refused as well. An error code keeps these apart
  // from a path that matches nothing.
  for (const char16_t* bad : {u"r[", u"(", u"", u"count(r)"}) {
    ComPtr<IXMLDOMNode> none;
    OwnedBstr query(bad);
    EXPECT_EQ(document_->selectSingleNode(query.get(), none.ReleaseAndGetAddressOf()), E_INVALIDARG) << static_cast<int>(bad[0]);
    EXPECT_FALSE(none);
  }
  // Element lists: document order at any depth, the element itself left out.
  ComPtr<IXMLDOMElement> r = Select(document_.Get(), u"r");
  ComPtr<IXMLDOMNodeList> all = ElementsNamed(r.Get(), u"*");
  // The tree is r with p/q and s/p/q below it. Leaving out r gives p, q, s, p, q: each parent
  // comes before its children, and the first branch ends before the second begins.
  ASSERT_EQ(xml_test::Length(all.Get()), 5);
  const std::u16string order[] = {u"p", u"q", u"s", u"p", u"q"};
  for (LONG index = 0; index < 5; ++index) EXPECT_EQ(xml_test::Name(Item(all.Get(), index).Get()), order[index]);
  ComPtr<IXMLDOMNode> outside;
  // Valid indexes are 0 to 4. One past the end and a negative index both give S_FALSE and leave
  // the node null.
  EXPECT_EQ(all->get_item(5, outside.ReleaseAndGetAddressOf()), S_FALSE);
  EXPECT_EQ(all->get_item(-1, outside.ReleaseAndGetAddressOf()), S_FALSE);
  EXPECT_FALSE(outside);
  EXPECT_EQ(xml_test::Length(ElementsNamed(document_.Get(), u"q").Get()), 2);
  ComPtr<IXMLDOMNodeList> selected;
  OwnedBstr everyQ(u"//q");
  ASSERT_EQ(document_->selectNodes(everyQ.get(), selected.ReleaseAndGetAddressOf()), S_OK);
  ASSERT_EQ(xml_test::Length(selected.Get()), 2);
  EXPECT_EQ(Attribute(Item(selected.Get(), 1).Get(), u"n"), u"2");
  // Element names are case-sensitive: Q finds nothing though two q elements exist, and the answer
  // is an empty list, not a failure.
  EXPECT_EQ(xml_test::Length(ElementsNamed(document_.Get(), u"Q").Get()), 0);
}

TEST_F(XmlDomTest, NodesKeepTheirTreeWhenTheDocumentLoadsAnother) {
  ASSERT_EQ(LoadText(document_.Get(), U16(kProfile)).success, VARIANT_TRUE);
  // The list and the element are taken now but read after the document is gone, so they must keep
  // the tree alive by themselves.
  ComPtr<IXMLDOMNodeList> streams = ElementsNamed(document_.Get(), u"streamconfig");
  ComPtr<IXMLDOMElement> target = Select(document_.Get(), u"//rctarget");
  ASSERT_TRUE(target);
  // Three events that could free the first tree, in turn: a load that replaces it, a load that
  // fails and empties the document, and the release of the document itself.
  ASSERT_EQ(LoadText(document_.Get(), u"<other/>").success, VARIANT_TRUE);
  ASSERT_EQ(LoadText(document_.Get(), u"<broken").success, VARIANT_FALSE);
  document_ = nullptr;
  EXPECT_EQ(Attribute(target.Get(), u"right"), u"320");
  EXPECT_EQ(Attribute(Item(streams.Get(), 1).Get(), u"inputname"), u"Video409");
}

TEST_F(XmlDomTest, FilesInEachEncodingLoadAndUnreadableOnesDoNot) {
  struct Case {
    const char* name;
    // A std::string and not a C string, because the UTF-16 cases contain zero bytes.
    std::string bytes;
    const char16_t* expectedName;  // attribute n of the root; null: the load fails
  };
  // A byte order mark of 2 bytes and 10 characters of 2 bytes make 22. The length must be given,
  // as the constructor without it would stop at the first zero byte. The utf16cut case takes 21 of
  // these, which leaves the last character half there.
  const std::string utf16le("\xFF\xFE<\0a\0 \0n\0=\0\"\0\xE9\0\"\0/\0>\0", 22);
  const std::string utf16be("\xFE\xFF\0<\0a\0 \0n\0=\0\"\0\xE9\0\"\0/\0>", 22);
  const std::vector<Case> cases = {
      {"utf8.xml", "<a n=\"\xC3\xA9\"/>", u"\u00e9"},
      {"utf8bom.xml", "\xEF\xBB\xBF<a n=\"\xC3\xA9\"/>", u"\u00e9"},
      {"utf16le.xml", utf16le, u"\u00e9"},
      {"utf16be.xml", utf16be, u"\u00e9"},
      {"latin1.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xE9\"/>", u"\u00e9"},
      {"reference.xml", "<a n=\"&#233;&#x1F600;\"/>", u"\u00e9\U0001F600"},
      {"truncated.xml", kProfile.substr(0, kProfile.size() / 2), nullptr},
      {"utf16cut.xml", utf16le.substr(0, 21), nullptr},
      {"nul.xml", std::string("<a n=\"1\"/>\0<b>", 14), nullptr},
      {"empty.xml", "", nullptr},
      {"distinct.xml", [] {
         // Builds n and k0 to k39, 41 attributes with distinct names. It shows that a large number
         // of attributes is accepted, so the refusal of many.xml below can only come from its
         // repeated name.
         std::string many = "<a n=\"1\"";
         for (int i = 0; i < 40; ++i) many += " k" + std::to_string(i) + "=\"v\"";
         return many + "/>";
       }(),
       u"1"},
      {"duplicate.xml", "<a n=\"1\" b=\"2\" n=\"3\"/>", nullptr},
      {"many.xml", [] {
         std::string many = "<a n=\"1\"";
         for (int i = 0; i < 40; ++i) many += " k" + std::to_string(i) + "=\"v\"";
         // k7 was already written by the loop. The repeat comes after 40 others, so a duplicate
         // check limited to the first few attributes would miss it.
         return many + " k7=\"again\"/>";
       }(),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = FilePath(c.name);
    xml_test::WriteFile(path, c.bytes);
    // Puts content in the document first. Without it, ExpectEmpty after a failed load would also
    // pass if the load had left the document untouched.
    ASSERT_EQ(LoadText(document_.Get(), u"<previous/>").success, VARIANT_TRUE);
    const auto outcome = LoadPath(document_.Get(), path);
    if (!c.expectedName) {
      // A file that cannot be parsed is not an error code: S_FALSE passes SUCCEEDED, so callers
      // must look at the success flag or compare with S_OK.
      EXPECT_EQ(outcome.hr, S_FALSE);
      EXPECT_EQ(outcome.success, VARIANT_FALSE);
      ExpectEmpty();
      continue;
    }
    ASSERT_EQ(outcome.hr, S_OK);
    EXPECT_EQ(outcome.success, VARIANT_TRUE);
    // The expected value is the same é for the UTF-8, UTF-16 and Latin-1 files, whatever bytes
    // stood for it. In reference.xml, &#233; is that character too, and &#x1F600; becomes a
    // surrogate pair.
    EXPECT_EQ(Attribute(Select(document_.Get(), u"a").Get(), u"n"), c.expectedName);
  }
  // Names that lead to no readable regular file.
  for (const std::string& path : {FilePath("missing.xml"), directory_, std::string("/dev/zero"), std::string()}) {
    SCOPED_TRACE(path);
    // Reading /dev/zero to its end would never finish, so the load has to turn it down instead of
    // collecting its bytes. The directory and the empty name must fail in the same quiet way as a
    // missing file.
    const auto outcome = LoadPath(document_.Get(), path);
    EXPECT_EQ(outcome.hr, S_FALSE);
    EXPECT_EQ(outcome.success, VARIANT_FALSE);
  }
  // A path by reference to a string loads as the string itself.
  OwnedBstr byReference(U16(FilePath("utf8.xml")));
  // The VARIANT points at this variable, so it has to outlive the call. The string still belongs
  // to byReference; clearing the VARIANT is neither needed nor done. The file itself was written
  // by the utf8.xml case above.
  BSTR referenced = byReference.get();
  VARIANT reference;
  VariantInit(&reference);
  reference.vt = VT_BSTR | VT_BYREF;
  reference.pbstrVal = &referenced;
  VARIANT_BOOL referenceLoaded = VARIANT_FALSE;
  EXPECT_EQ(document_->load(reference, &referenceLoaded), S_OK);
  EXPECT_EQ(referenceLoaded, VARIANT_TRUE);
  VARIANT number;
  VariantInit(&number);
  // An argument of the wrong type is a caller's mistake and gets a real error code, unlike an
  // unreadable file. The flag starts as true to show that it is reset even then.
  number.vt = VT_I4;
  VARIANT_BOOL success = VARIANT_TRUE;
  EXPECT_EQ(document_->load(number, &success), E_INVALIDARG);
  EXPECT_EQ(success, VARIANT_FALSE);
}

TEST_F(XmlDomTest, RefusesMalformedAndHostileTextAndIsLeftEmpty) {
  // The random text depends on the test seed, so a failing run can be repeated with the same seed.
  std::mt19937 random(TestSeed());
  std::u16string binary;
  // Gives values from 1 to 0xD7FF, which leaves out zero and the surrogates that start at 0xD800.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char16_t>(1 + random() % 0xD7FF);
  std::u16string deep;
  // Never closed and very deep, so a parser that recursed per element without a limit could
  // exhaust the stack before it reached the missing end tags.
  for (int i = 0; i < 100000; ++i) deep += u"<a>";
  std::u16string tooDeep;
  // Runs to the limit inclusive, which opens one element too many. All of them are closed again,
  // so depth is the sole ground for refusal.
  for (int i = 0; i <= kXmlMaxElementDepth; ++i) tooDeep += u"<a>";
  for (int i = 0; i <= kXmlMaxElementDepth; ++i) tooDeep += u"</a>";
  // The strings with a zero character carry their length of 8, or they would end at the zero and
  // the second would be a valid <a/>. The document type entries try nested entities, a local file
  // and an external DTD. The last entry drops 12 characters, </profile> and its CR LF, so the root
  // is never closed.
  const std::vector<std::u16string> refused = {
      u"",
      u"   ",
      u"plain text",
      u"<a>",
      u"<a><b></a>",
      u"<a b=\"unterminated/>",
      u"<a x=\"1\" x=\"2\"/>",
      u"<a/><b/>",
      u"<a/>trailing",
      u"<?xml version=\"1.0\"?>",
      std::u16string(u"<a>\0</a>", 8),
      std::u16string(u"<a/>\0<<<", 8),
      u"<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;\">]><lolz>&lol2;</lolz>",
      u"<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/passwd\">]><a>&e;</a>",
      u"<!DOCTYPE a SYSTEM \"http://127.0.0.1:1/a.dtd\"><a/>",
      binary,
      deep,
      tooDeep,
      U16(kProfile.substr(0, kProfile.size() - 12)),
  };
  for (std::size_t index = 0; index < refused.size(); ++index) {
    // Names the case by its position, since some of the texts are far too long or unreadable for a
    // message.
    SCOPED_TRACE(index);
    // As with the files, earlier content must be there for the emptiness check to prove that a
    // failed load clears it.
    ASSERT_EQ(LoadText(document_.Get(), u"<previous/>").success, VARIANT_TRUE);
    const auto outcome = LoadText(document_.Get(), refused[index]);
    EXPECT_EQ(outcome.hr, S_FALSE);
    EXPECT_EQ(outcome.success, VARIANT_FALSE);
    ExpectEmpty();
  }
  // At the limit, and with one huge attribute, the text still loads whole.
  std::u16string deepest;
  // One level fewer than tooDeep, exactly the limit. The count of elements below then shows that
  // none was cut off on the way.
  for (int i = 0; i < kXmlMaxElementDepth; ++i) deepest += u"<a>";
  for (int i = 0; i < kXmlMaxElementDepth; ++i) deepest += u"</a>";
  EXPECT_EQ(LoadText(document_.Get(), deepest).success, VARIANT_TRUE);
  EXPECT_EQ(xml_test::Length(ElementsNamed(document_.Get(), u"a").Get()), kXmlMaxElementDepth);
  // 4 << 20 is 4,194,304 characters. The value is compared in full, so a silent truncation would
  // fail as surely as a refusal.
  const std::u16string huge(4 << 20, u'x');
  ASSERT_EQ(LoadText(document_.Get(), u"<a v=\"" + huge + u"\"/>").success, VARIANT_TRUE);
  EXPECT_EQ(Attribute(Select(document_.Get(), u"a").Get(), u"v"), huge);
}

TEST_F(XmlDomTest, NullOutPointersAreRefused) {
  OwnedBstr text(u"<a/>");
  // The text itself is valid, so the missing flag pointer is the one thing to refuse.
  EXPECT_EQ(document_->loadXML(text.get(), nullptr), E_POINTER);
  ASSERT_EQ(LoadText(document_.Get(), u"<a/>").success, VARIANT_TRUE);
  ComPtr<IXMLDOMElement> root = Select(document_.Get(), u"a");
  ASSERT_TRUE(root);
  OwnedBstr name(u"x");
  // The element has neither an attribute nor a child named x. E_POINTER rather than a not-found
  // result shows that the missing output is reported ahead of the outcome of the lookup.
  EXPECT_EQ(root->getAttribute(name.get(), nullptr), E_POINTER);
  EXPECT_EQ(root->getElementsByTagName(name.get(), nullptr), E_POINTER);
  EXPECT_EQ(root->selectSingleNode(name.get(), nullptr), E_POINTER);
  EXPECT_EQ(root->get_xml(nullptr), E_POINTER);
}

}  // namespace
