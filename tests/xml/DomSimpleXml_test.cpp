// The element tree: lists, lookups, names, typed values, copying and ownership.
#include "xml/DomSimpleXml.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Stream.h"
#include "xml/DomSimpleXmlPool.h"

using namespace xml;

namespace {

// Runs the call and turns its outcome into text, so that a test can compare the message with the
// position in it. Only EStringListError is caught; any other exception reaches the test and fails
// it.
std::string IndexErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::EStringListError& e) {
        return e.Message();
    }
    return "no error";
}

} // namespace

TEST(DomSimpleXmlTree, NewDocumentHasAnEmptyRoot) {
    TDomSimpleXML doc;
    EXPECT_EQ(doc.Root()->Name(), "");
    EXPECT_EQ(doc.Root()->Items().Count(), 0);
    EXPECT_EQ(doc.Root()->Properties().Count(), 0);
    EXPECT_EQ(doc.Root()->ChildsCount(), 1);
    EXPECT_EQ(doc.Root()->GetSimpleXML(), &doc);
    // The default is compared with a plain number and not with the named constant, so a change to
    // the numeric values of the flags is noticed here too.
    EXPECT_EQ(doc.Options(), 14);
    EXPECT_EQ(doc.IndentString(), "  ");
    // A new document has no declaration yet. It appears in the prolog with the first save.
    EXPECT_EQ(doc.Prolog().Count(), 0);
}

TEST(DomSimpleXmlTree, PositionsBeyondTheListGiveNullOrIndexErrors) {
    TDomSimpleXML doc;
    TDomSimpleXMLElems& items = doc.Root()->Items();
    EXPECT_EQ(items.Item(0), nullptr); // never used: no list yet
    EXPECT_EQ(items.Item(1), nullptr);
    items.Add("a");
    items.Add("b");
    EXPECT_EQ(items.Item(1)->Name(), "b");
    // With two items, the position right behind the last one and the position -1 raise the error,
    // while position 3, further out, gives null. A caller must be ready for both outcomes.
    EXPECT_EQ(IndexErrorOf([&] { items.Item(2); }), "List index out of bounds (2)");
    EXPECT_EQ(IndexErrorOf([&] { items.Item(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(items.Item(3), nullptr);
    items.Clear();
    // Clearing is not the same as never having been used: the list exists now, so position 0 is
    // the place right behind its end and raises the error, where it gave null at the start.
    EXPECT_EQ(IndexErrorOf([&] { items.Item(0); }), "List index out of bounds (0)");

    TDomSimpleXMLProps& props = doc.Root()->Properties();
    // Attribute lists follow the same rule: null as long as nothing was ever added, then an index
    // error for the position right behind the last attribute.
    EXPECT_EQ(props.Item(0), nullptr);
    props.Add("x", "1");
    EXPECT_EQ(IndexErrorOf([&] { props.Item(1); }), "List index out of bounds (1)");
    EXPECT_EQ(IndexErrorOf([&] { props.Item(-1); }), "List index out of bounds (-1)");
}

TEST(DomSimpleXmlTree, NamesAreFoundWithoutCaseAndRenamesTakeEffect) {
    TDomSimpleXML doc;
    TDomSimpleXMLElems& items = doc.Root()->Items();
    TDomSimpleXMLElem* frame = items.Add("Frame", "v");
    TDomSimpleXMLElem* apfel = items.Add("Äpfel");
    EXPECT_EQ(items.ItemByName("frame"), frame);
    // The two spellings differ in a letter outside ASCII as well, so comparing names has to fold
    // the case of such characters and not only of A to Z.
    EXPECT_EQ(items.ItemByName("äPFEL"), apfel);
    EXPECT_EQ(frame->Parent(), doc.Root());
    EXPECT_EQ(frame->Container(), &items);
    EXPECT_EQ(frame->Value(), "v");

    // An empty name is ignored without an error, so an element that has a name cannot lose it this
    // way.
    frame->SetName("");
    EXPECT_EQ(frame->Name(), "Frame");
    frame->SetName("Points");
    EXPECT_EQ(items.ItemByName("points"), frame);
    // The rename has to reach the parent's list too: the old name must no longer find the element,
    // not merely the new one find it as well.
    EXPECT_EQ(items.ItemByName("Frame"), nullptr);

    // The same name twice: the first is found.
    TDomSimpleXMLElem* second = items.Add("points");
    EXPECT_EQ(items.ItemByName("POINTS"), frame);
    EXPECT_EQ(items.Count(), 3);
    EXPECT_NE(second, frame);
}

TEST(DomSimpleXmlTree, LookupsFindTheKeyTheListHolds) {
    TDomSimpleXML doc;
    TDomSimpleXMLElems& items = doc.Root()->Items();
    // Named only after it was added: its key stays the empty name it was added with.
    TDomSimpleXMLElem* late = items.Add("");
    // Giving a first name does not touch the key in the list, but the next rename does. Code that
    // adds an element without a name and names it later therefore cannot find it by that name.
    late->SetName("Late");
    EXPECT_EQ(items.ItemByName("Late"), nullptr);
    EXPECT_EQ(items.ItemByName(""), late);
    // Once it has a name, renaming it re-keys it.
    late->SetName("Later");
    EXPECT_EQ(items.ItemByName("later"), late);
    EXPECT_EQ(items.ItemByName(""), nullptr);

    // The list's own rename changes the key, not the name; elements elsewhere are left alone.
    TDomSimpleXMLElem* frame = items.Add("Frame");
    // From here on, the key and the name differ on purpose: lookups go by "Alias", while the
    // element still calls itself "Frame".
    items.Rename(frame, "Alias");
    EXPECT_EQ(frame->Name(), "Frame");
    EXPECT_EQ(items.ItemByName("alias"), frame);
    EXPECT_EQ(items.ItemByName("Frame"), nullptr);
    TDomSimpleXMLElemClassic loose(nullptr);
    loose.SetName("Loose");
    // The element is not in this list, so the call does nothing: it neither adds the element nor
    // gives the key "Frame" to anything else.
    items.Rename(&loose, "Frame");
    EXPECT_EQ(items.ItemByName("Frame"), nullptr);
    items.Rename(frame, "Frame");
    EXPECT_EQ(items.ItemByName("frame"), frame);

    // A list without an element: its children have no parent, so names never re-key them.
    TDomSimpleXMLElems detached(nullptr);
    TDomSimpleXMLElem* orphan = detached.Add("Old");
    orphan->SetName("New");
    EXPECT_EQ(detached.ItemByName("Old"), orphan);
    EXPECT_EQ(detached.ItemByName("New"), nullptr);

    // Moved or copied, an element is found by its name again.
    items.Rename(frame, "Alias");
    TDomSimpleXMLElem* other = doc.Root()->Items().Add("Other");
    // Moving drops the special key. The new list files the element under its own name, "Frame",
    // and the old list no longer finds it under "Alias".
    other->Items().AddChild(frame);
    EXPECT_EQ(other->Items().ItemByName("Frame"), frame);
    EXPECT_EQ(items.ItemByName("Alias"), nullptr);
    detached.Rename(orphan, "Key");
    TDomSimpleXMLElemClassic copy(nullptr);
    TDomSimpleXMLElemClassic source(nullptr);
    // AddChild takes the orphan out of the detached list and into source, so source now frees it.
    // The name to look for in the copy is "New"; neither "Old" nor "Key", under which it was filed
    // before, matters there.
    source.Items().AddChild(orphan);
    copy.Assign(&source);
    EXPECT_NE(copy.Items().ItemByName("New"), nullptr);
}

TEST(DomSimpleXmlTree, DuplicateAttributesAreKeptAndTheFirstIsFound) {
    TDomSimpleXML doc;
    TDomSimpleXMLProps& props = doc.Root()->Properties();
    TDomSimpleXMLProp* first = props.Add("Title", "one");
    // Adding does not look for an attribute of the same name, even one that differs only in case.
    // Both are kept, and lookups stop at the first.
    props.Add("title", "two");
    EXPECT_EQ(props.Count(), 2);
    EXPECT_EQ(props.ItemByName("TITLE"), first);
    EXPECT_EQ(props.ValueOf("Title"), "one");
    // Without sxoAutoCreate, the default is only returned. The count checked next shows that no
    // attribute was added for it.
    EXPECT_EQ(props.ValueOf("Missing", "dflt"), "dflt");
    EXPECT_EQ(props.Count(), 2);
    EXPECT_EQ(first->Parent(), &props);

    // Attributes stay where they are while more are added.
    for (int i = 0; i < 100; ++i)
        props.AddInteger("n" + std::to_string(i), i);
    // The pointer was taken before a hundred more attributes were added. It must still lead to the
    // same attribute, so a list may not move its attributes when it grows.
    EXPECT_EQ(first->Value(), "one");
    // The first two places hold the titles, so the attribute n99 stands at 2 + 99 = 101.
    EXPECT_EQ(props.Item(101)->Name(), "n99");
    EXPECT_EQ(props.ItemByName("n57")->Value(), "57");
    // True is stored as "-1" and false as "0", not as words or as 1. Files that hold such
    // attributes depend on these texts.
    EXPECT_EQ(props.AddBoolean("b", true)->Value(), "-1");
    EXPECT_EQ(props.AddBoolean("c", false)->Value(), "0");
    EXPECT_EQ(props.Item(101)->Parent(), &props);
}

TEST(DomSimpleXmlTree, AttributeNamesAndNamespacesChangeApart) {
    TDomSimpleXML doc;
    plat::TStringStream text("<r a='1' p:b='2' very-long-namespace-name:also-a-long-name='3'/>");
    doc.LoadFromStream(text);
    TDomSimpleXMLProps& props = doc.Root()->Properties();
    TDomSimpleXMLProp* added = props.Add("c", "4");
    struct TCase {
        int Index;
        const char* NameSpace; // set first, then the name
        const char* Name;
    };
    // The cases are applied one after another to the same four attributes, so later rows start
    // from what earlier ones left. Attribute 1 first loses its namespace and then gets one again
    // along with a new name.
    const TCase cases[] = {
        {0, "q", "a"},
        {1, "", "b"},
        {1, "p", "renamed"},
        {2, "n", "also-a-long-name"},
        {2, "a-namespace-longer-than-sixteen", "x"},
        {3, "q", "c:d"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Index);
        TDomSimpleXMLProp* prop = props.Item(c.Index);
        EXPECT_EQ(prop->Parent(), &props);
        // Copied before the texts are changed, so that the comparison below is made with the old
        // value and not with whatever the attribute holds by then.
        const std::string value(prop->Value());
        prop->SetNameSpace(c.NameSpace);
        prop->SetName(c.Name);
        EXPECT_EQ(prop->NameSpace(), c.NameSpace);
        EXPECT_EQ(prop->Name(), c.Name);
        EXPECT_EQ(prop->Value(), value);
        // A name set from the attribute's own text.
        prop->SetName(prop->Name());
        prop->SetNameSpace(prop->NameSpace());
        EXPECT_EQ(prop->Name(), c.Name);
        EXPECT_EQ(prop->NameSpace(), c.NameSpace);
    }
    EXPECT_EQ(added->Parent(), &props);
    // An attribute is looked up by its whole name, colon included. The namespace "q" plays no
    // part, and the name is not split at its colon.
    EXPECT_EQ(props.ItemByName("c:d"), added);
}

// An attribute keeps its place in the list and the size of its namespace beside its texts: texts of
// every length around the inline limit, very long namespaces and attributes far into one chunk must
// keep them through changes of the texts.
// An element belongs to the document of the tree it stands in now, and to none once it stands in no
// document's tree: the one it was made in may be gone by then.
TEST(DomSimpleXmlTree, ElementsBelongToTheDocumentOfTheirTree) {
    auto first = std::make_unique<TDomSimpleXML>();
    // The option is set only in the first document. It makes the ownership visible: a lookup that
    // still asked this document would create the missing item instead of giving null.
    first->SetOptions(first->Options() | sxoAutoCreate);
    plat::TStringStream text("<?xml version=\"1.0\"?><r><m><leaf/></m></r>");
    first->LoadFromStream(text);
    TDomSimpleXMLElem* moved = first->Root()->Items().Item(0);
    TDomSimpleXMLElem* leaf = moved->Items().Item(0);
    EXPECT_EQ(leaf->GetSimpleXML(), first.get());
    EXPECT_EQ(leaf->SimpleXML(), first.get());
    // Prolog items are not in the tree below the root, and they report no document even while they
    // stand in one.
    EXPECT_EQ(first->Prolog().Item(0)->GetSimpleXML(), nullptr);

    TDomSimpleXML second;
    // Only the element m is moved, but the leaf below it must report the new document as well. The
    // answer has to come from the tree as it stands now.
    second.Root()->Items().AddChild(moved);
    EXPECT_EQ(leaf->SimpleXML(), &second);
    EXPECT_EQ(leaf->Properties().ItemByName("x"), nullptr); // no sxoAutoCreate in the second

    TDomSimpleXMLElems detached(nullptr);
    detached.AddChild(moved);
    // The first document, in which the nodes were made, is destroyed while they live on in the
    // detached list. The lookups below would fail badly if a node still held a pointer to it.
    first.reset();
    EXPECT_EQ(leaf->GetSimpleXML(), nullptr);
    EXPECT_EQ(leaf->Properties().ItemByName("x"), nullptr);
    EXPECT_EQ(moved->Items().ItemByName("y"), nullptr);
}

// An attribute list leads to its element whatever the element's class and wherever it was made, and a
// change through the list is a change of that element.
TEST(DomSimpleXmlTree, AttributeListsBelongToTheirElement) {
    TDomSimpleXML doc;
    plat::TStringStream text("<?xml-stylesheet href=\"s\"?><r a=\"1\"><c b=\"2\"/>t</r>");
    doc.LoadFromStream(text);
    TDomSimpleXMLElem* r = doc.Root();
    // These elements are given a parent or none, but are not put in any list, so the vector has to
    // free them. It is declared after the document and is therefore destroyed first, while the
    // parent r still exists.
    std::vector<std::unique_ptr<TDomSimpleXMLElem>> made;
    for (TDomSimpleXMLElem* e : {static_cast<TDomSimpleXMLElem*>(new TDomSimpleXMLElemClassic(r)),
                                 static_cast<TDomSimpleXMLElem*>(new TDomSimpleXMLElemText(r)),
                                 static_cast<TDomSimpleXMLElem*>(new TDomSimpleXMLElemHeader(nullptr)),
                                 static_cast<TDomSimpleXMLElem*>(new TDomSimpleXMLElemSheet(nullptr))})
        made.emplace_back(e);
    // Four elements made by the reader: the root, the element c, the text "t" and the style sheet
    // instruction. Together with the ones made by hand they cover parsed and constructed elements
    // of several classes.
    std::vector<TDomSimpleXMLElem*> elements{r, r->Items().Item(0), r->Items().Item(1), doc.Prolog().Item(0)};
    for (auto& e : made)
        elements.push_back(e.get());
    for (TDomSimpleXMLElem* e : elements) {
        SCOPED_TRACE(e->ClassName());
        EXPECT_EQ(e->Properties().Parent(), e);
        EXPECT_EQ(e->Properties().ClassName(), "TDomSimpleXMLProps");
        EXPECT_TRUE(e->Properties().Is<TObject>());
        e->Properties().Add("z", "9");
        // From an attribute, the first Parent gives its list and the second the element that has
        // the list.
        EXPECT_EQ(e->Properties().ItemByName("z")->Parent()->Parent(), e);
    }
    doc.SetOptions(doc.Options() | sxoAutoCreate);
    // With sxoAutoCreate on, asking for a missing value adds the attribute with the default as its
    // value. The element c then has b, z and new, which makes three.
    EXPECT_EQ(r->Items().Item(0)->Properties().ValueOf("new", "v"), "v");
    EXPECT_EQ(r->Items().Item(0)->Properties().Count(), 3);
}

TEST(DomSimpleXmlTree, AttributesKeepTheirListAndNamespaceWhateverTheirTexts) {
    const size_t lengths[] = {0, 1, 4, 5, 6, 7, 12, 13, 14, 15, 16, 40};
    const std::string longNameSpace(5000, 'n');
    std::string text = "<r";
    std::vector<std::pair<std::string, std::string>> expected; // qualified name, value
    for (size_t n : lengths) {
        for (const std::string& nameSpace : {std::string(), std::string("p"), longNameSpace}) {
            // The running number at the end makes every name unique, so the later lookup by name
            // can lead to one attribute only, although lookups leave out the namespace.
            const std::string name = "a" + std::string(n, 'b') + std::to_string(expected.size());
            const std::string qualified = nameSpace.empty() ? name : nameSpace + ":" + name;
            expected.emplace_back(qualified, std::string(n, 'v'));
            text += " " + qualified + "=\"" + expected.back().second + "\"";
        }
    }
    // Beyond the first 65536 places of one chunk.
    constexpr int kMany = 200000;
    // The loops above give 12 lengths times 3 namespaces, so 36 attributes. Short ones fill the
    // list from position 36 up to 200000 in a single element.
    for (int i = static_cast<int>(expected.size()); i < kMany; ++i) {
        expected.emplace_back("x" + std::to_string(i), std::to_string(i));
        text += " " + expected.back().first + "=\"" + expected.back().second + "\"";
    }
    TDomSimpleXML doc;
    plat::TStringStream stream(text + "/>");
    doc.LoadFromStream(stream);
    TDomSimpleXMLProps& props = doc.Root()->Properties();
    ASSERT_EQ(props.Count(), kMany);
    auto qualified = [](TDomSimpleXMLProp* p) {
        return p->NameSpace().empty() ? std::string(p->Name())
                                      : std::string(p->NameSpace()) + ":" + std::string(p->Name());
    };
    // Mismatches are counted and checked once, so a broken layout gives one failure and not up to
    // 200000 of them.
    int wrong = 0;
    for (int i = 0; i < kMany; ++i) {
        TDomSimpleXMLProp* p = props.Item(i);
        wrong +=
            qualified(p) != expected[i].first || p->Value() != expected[i].second || p->Parent() != &props;
    }
    EXPECT_EQ(wrong, 0);

    // Up to 23, position i has length number i / 3 and namespace number i % 3: position 8 has
    // length 4 and the long namespace, position 23 has length 13 and the long one. 65535 and 65536
    // lie on both sides of the 16-bit limit.
    for (int i : {0, 5, 6, 8, 11, 14, 17, 23, 65535, 65536, 131072, kMany - 1}) {
        SCOPED_TRACE(i);
        TDomSimpleXMLProp* p = props.Item(i);
        const std::string nameSpace(p->NameSpace()), name(p->Name());
        for (size_t n : lengths) {
            const std::string value(n, 'w');
            p->SetValue(value);
            EXPECT_EQ(p->Value(), value);
            EXPECT_EQ(p->NameSpace(), nameSpace);
            EXPECT_EQ(p->Name(), name);
            EXPECT_EQ(p->Parent(), &props);
            // The lengths include 0, so this also sets an empty name. An attribute takes it,
            // whereas an element ignores an empty name and keeps the one it has.
            p->SetName(std::string(n, 'c'));
            EXPECT_EQ(p->Name(), std::string(n, 'c'));
            EXPECT_EQ(p->NameSpace(), nameSpace);
            EXPECT_EQ(p->Value(), value);
            // The old name is put back after each length, since the next round compares with it
            // and the lookup after the loop needs it.
            p->SetName(name);
        }
        EXPECT_EQ(props.ItemByName(name), p);
    }

    // A long namespace is told from the name by its ":", so it may hold none of its own past that point.
    TDomSimpleXMLProp* p = props.Item(1);
    p->SetNameSpace(longNameSpace + "x");
    EXPECT_EQ(p->NameSpace(), longNameSpace + "x");
    p->SetName("with:colon");
    EXPECT_EQ(p->Name(), "with:colon");
    EXPECT_EQ(p->NameSpace(), longNameSpace + "x");
    // The refused call must leave the attribute as it was, so the namespace is compared again
    // right after the exception.
    EXPECT_THROW(p->SetNameSpace(longNameSpace + ":x"), EDomError);
    EXPECT_EQ(p->NameSpace(), longNameSpace + "x");
    // A short namespace may hold colons, because its size is kept and no colon has to be searched
    // for. Namespace and name are still told apart, although both contain colons here.
    p->SetNameSpace("short:with:colons");
    EXPECT_EQ(p->NameSpace(), "short:with:colons");
    EXPECT_EQ(p->Name(), "with:colon");
}

TEST(DomSimpleXmlTree, ElementNamesAndNamespacesChangeApart) {
    struct TCase {
        const char* Text;
        const char* NameSpace;
        const char* Name;
    };
    // With more than one colon, only the last part before the name counts as the namespace:
    // "a:b:c" gives "b" and "c", and the "a" is dropped. The bytes C4 and D6 come from a Latin-1
    // text and are held as UTF-8 in the tree.
    const TCase cases[] = {
        {"<x:r/>", "x", "r"},
        {"<r/>", "", "r"},
        {"<a:b:c/>", "b", "c"},
        {"<\xC4:\xD6/>", "\xC3\x84", "\xC3\x96"},
        // Name bytes after the attributes: the name is no longer right behind its namespace.
        {"<p:a x='1'?b></p:a?b>", "p", "a?b"},
    };
    TDomSimpleXML doc;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        plat::TStringStream text(c.Text);
        doc.LoadFromStream(text);
        TDomSimpleXMLElem* root = doc.Root();
        EXPECT_EQ(root->NameSpace(), c.NameSpace);
        EXPECT_EQ(root->Name(), c.Name);
        EXPECT_EQ(root->FullName(), *c.NameSpace ? std::string(c.NameSpace) + ":" + c.Name : c.Name);
        root->SetNameSpace("n");
        root->SetName("renamed");
        EXPECT_EQ(root->FullName(), "n:renamed");
        // Passes the element its own namespace text, which must survive being replaced by itself.
        // The empty value after it removes the namespace, so the full name has no colon left.
        root->SetNameSpace(root->NameSpace());
        root->SetNameSpace({});
        EXPECT_EQ(root->FullName(), "renamed");
    }

    // A namespace of 64 KiB or more is told from the name by its ":", so it may hold none of its own past
    // that point.
    const std::string longNameSpace(70000, 'n');
    // 70000 characters are more than the 65536 values a 16-bit size can hold. The child has the
    // same namespace, so the rule is checked for an element below the root too.
    plat::TStringStream text("<" + longNameSpace + ":r><" + longNameSpace + ":c/></" + longNameSpace + ":r>");
    doc.LoadFromStream(text);
    TDomSimpleXMLElem* root = doc.Root();
    // The comparison is made inside EXPECT_TRUE, so a failure does not print two texts of 70000
    // characters.
    EXPECT_TRUE(root->NameSpace() == longNameSpace);
    EXPECT_EQ(root->Name(), "r");
    EXPECT_TRUE(root->Items().Item(0)->NameSpace() == longNameSpace);
    EXPECT_EQ(root->Items().Item(0)->Name(), "c");
    root->SetName("with:colon");
    EXPECT_EQ(root->Name(), "with:colon");
    EXPECT_TRUE(root->NameSpace() == longNameSpace);
    EXPECT_THROW(root->SetNameSpace(longNameSpace + ":x"), EDomError);
    EXPECT_TRUE(root->NameSpace() == longNameSpace);
    root->SetNameSpace("short:with:colons");
    // The full name simply joins the namespace and the name with a colon, so from this text alone
    // one could not tell where the namespace ends. Only the element itself knows.
    EXPECT_EQ(root->FullName(), "short:with:colons:with:colon");
    EXPECT_EQ(root->Name(), "with:colon");
}

// An element keeps the size of its namespace, its kind and its flags beside its texts: texts of every
// length around the inline limit must leave them as they were.
TEST(DomSimpleXmlTree, ElementsKeepTheirNamespaceAndFlagsWhateverTheirTexts) {
    TDomSimpleXML doc;
    TDomSimpleXMLElem* root = doc.Root();
    root->SetName("r");
    root->SetNameSpace("ns");
    TDomSimpleXMLElem* child = root->Items().Add("child");
    // Gives the child a key that differs from its name. The checks in the loop can then tell
    // whether the list still goes by the key after the texts have changed.
    root->Items().Rename(child, "key");
    TDomSimpleXMLElem* other = root->Items().Add("other");
    TDomSimpleXML elsewhere;
    for (size_t n : {0, 1, 4, 5, 6, 7, 13, 14, 40}) {
        SCOPED_TRACE(n);
        const std::string text(n, 't');
        for (TDomSimpleXMLElem* e : {root, child})
            e->SetValue(text);
        // The namespace takes every length too, including the empty one, which must read back as
        // empty without disturbing the name or the value beside it.
        child->SetNameSpace(text);
        other->SetName("o" + text);
        other->SetNameSpace("p");
        EXPECT_EQ(root->Value(), text);
        EXPECT_EQ(root->FullName(), "ns:r");
        EXPECT_EQ(child->Value(), text);
        EXPECT_EQ(child->NameSpace(), text);
        EXPECT_EQ(child->Name(), "child");
        EXPECT_EQ(other->FullName(), "p:o" + text);
        // The list still finds the child by its key, and the root still belongs to its document.
        EXPECT_EQ(root->Items().ItemByName("key"), child);
        EXPECT_EQ(root->Items().ItemByName("child"), nullptr);
        // The root of a document may not be put into another tree. If a change of the texts lost
        // the mark that it is a root, this call would move it instead of throwing.
        EXPECT_THROW(elsewhere.Root()->Items().AddChild(root), EDomError);
    }
    EXPECT_EQ(root->Items().Count(), 2);
}

TEST(DomSimpleXmlTree, AutoCreateAddsMissingItemsOnLookup) {
    TDomSimpleXML doc;
    TDomSimpleXMLElem* root = doc.Root();
    // Without the option, a failed lookup gives null and adds nothing, as the counts below
    // confirm.
    EXPECT_EQ(root->Items().ItemByName("XAxis"), nullptr);
    EXPECT_EQ(root->Properties().ItemByName("Count"), nullptr);
    EXPECT_EQ(root->Items().Count(), 0);
    EXPECT_EQ(root->Properties().Count(), 0);

    doc.SetOptions(doc.Options() | sxoAutoCreate);
    TDomSimpleXMLElem* axis = root->Items().ItemByName("XAxis");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->Name(), "XAxis");
    EXPECT_EQ(axis->Value(), "");
    EXPECT_EQ(root->Items().ItemByNameOrCreate("YAxis", "y")->Value(), "y");
    EXPECT_EQ(root->Items().Count(), 2);
    // The default becomes the value of the new attribute, so a mere reading changes the document
    // when the option is on.
    EXPECT_EQ(root->Properties().ValueOf("Count", "7"), "7");
    EXPECT_EQ(root->Properties().Count(), 1);
    // A list whose element hangs from no document never creates.
    TDomSimpleXMLElemClassic detached(nullptr);
    EXPECT_EQ(detached.Items().ItemByName("x"), nullptr);
    EXPECT_EQ(detached.Properties().ItemByName("x"), nullptr);
}

// One text with its three expected readings. A failed integer reading gives -1 and a failed float
// reading gives 0, the same results as the texts "-1" and "0", so a caller cannot recognise
// failure from the number alone.
struct TReadingCase {
    const char* Text;
    char Decimal;
    int64_t Int;
    bool Bool;
    long double Float;
};

TEST(DomSimpleXmlTree, TypedReadingsFollowTheConversionRules) {
    // A boolean is true for "true" in any case or for a float reading other than 0, so "2.5" is
    // true though its integer reading fails. Hexadecimal counts only for integers: "$FF" gives 255
    // but false. A leading space is accepted by both number readings, a trailing one only by the
    // float.
    const TReadingCase cases[] = {
        {"12", '.', 12, true, 12},
        {"abc", '.', -1, false, 0},
        {"", '.', -1, false, 0},
        {"-1", '.', -1, true, -1},
        {"1", '.', 1, true, 1},
        {"true", '.', -1, true, 0},
        {"TRUE", '.', -1, true, 0},
        {"False", '.', -1, false, 0},
        {"yes", '.', -1, false, 0},
        {"0", '.', 0, false, 0},
        {"0.0", '.', -1, false, 0},
        {"2.5", '.', -1, true, 2.5},
        {"2.5", ',', -1, false, 0},
        {"2,5", ',', -1, true, 2.5},
        {"2,5", '.', -1, false, 0},
        {"\t1", '.', -1, false, 0},
        {" 1", '.', 1, true, 1},
        {"1 ", '.', -1, true, 1},
        {"1e3", '.', -1, true, 1000},
        {"$FF", '.', 255, false, 0},
        {"0x1f", '.', 31, false, 0},
        {"-$10", '.', -16, false, 0},
        {"0x", '.', -1, false, 0},
        {"9223372036854775807", '.', INT64_MAX, true, 9223372036854775807.0L},
        {"-9223372036854775808", '.', INT64_MIN, true, -9223372036854775808.0L},
        {"9223372036854775808", '.', -1, true, 9223372036854775808.0L},
        {"0x8000000000000000", '.', -1, false, 0},
        {"4.94065645841247E-324", '.', -1, true, 4.94065645841247E-324L},
        // The extended range: beyond a double, within a long double.
        {"1e400", '.', -1, true, 1e400L},
        {"-2,5e-400", ',', -1, true, -2.5e-400L},
        {"1e5000", '.', -1, false, 0},
    };
    TDomSimpleXML doc;
    for (const TReadingCase& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.Text + "\" decimal " + c.Decimal);
        plat::TScopedFormatSettings scope;
        // The decimal separator is a setting outside the document, so the same text can be a
        // number or not: "2.5" gives 2.5 with a point set and 0 with a comma.
        plat::FormatSettings().DecimalSeparator = c.Decimal;
        doc.Root()->SetValue(c.Text);
        EXPECT_EQ(doc.Root()->IntValue(), c.Int);
        EXPECT_EQ(doc.Root()->BoolValue(), c.Bool);
        EXPECT_EQ(doc.Root()->FloatValue(), c.Float);
        // Every round adds another attribute called "v" to the same root. The returned pointer is
        // used because a lookup by name would keep finding the one from the first round.
        TDomSimpleXMLProp* prop = doc.Root()->Properties().Add("v", c.Text);
        EXPECT_EQ(prop->IntValue(), c.Int);
        EXPECT_EQ(prop->BoolValue(), c.Bool);
        EXPECT_EQ(prop->FloatValue(), c.Float);
    }
}

TEST(DomSimpleXmlTree, TypedWritingsUseTheFixedForms) {
    TDomSimpleXMLElemClassic e(nullptr);
    e.SetBoolValue(true);
    EXPECT_EQ(e.Value(), "-1");
    e.SetBoolValue(false);
    EXPECT_EQ(e.Value(), "0");
    e.SetIntValue(-42);
    EXPECT_EQ(e.Value(), "-42");
    e.SetFloatValue(1e20);
    EXPECT_EQ(e.Value(), "1E20");
    plat::TScopedFormatSettings scope;
    // Writing floats follows the separator in force as well, so a text written with a comma can be
    // read back only while the comma is still set.
    plat::FormatSettings().DecimalSeparator = ',';
    e.SetFloatValue(1.0 / 3);
    EXPECT_EQ(e.Value(), "0,333333333333333");
    // Fifteen digits are written, so a third comes back as 0.333333333333333 and not as the
    // original double. A value can lose precision on its way through the text.
    EXPECT_DOUBLE_EQ(e.FloatValue(), 0.333333333333333);
}

TEST(DomSimpleXmlTree, AssignCopiesTheWholeSubtreeIntoNewElements) {
    TDomSimpleXML doc;
    TDomSimpleXMLElem* a = doc.Root()->Items().Add("A", "va");
    TDomSimpleXMLProp* ns = a->Properties().Add("x", "1");
    ns->SetNameSpace("p");
    TDomSimpleXMLElem* b = a->Items().Add("B");
    b->Items().Add("C", "vc")->Properties().Add("y", "2");
    auto* comment = new TDomSimpleXMLElemComment(b);
    comment->SetValue("note");
    // Naming b as the parent in the constructor does not put the comment in b's list; that takes
    // this call. The list then frees it.
    b->Items().AddElement(comment);

    TDomSimpleXMLElem* copy = doc.Root()->Items().Add("Copy");
    // Everything of the target is replaced, its own name included: the element added as "Copy" is
    // called "A" afterwards.
    copy->Assign(a);
    EXPECT_EQ(copy->Name(), "A");
    EXPECT_EQ(copy->Value(), "va");
    ASSERT_EQ(copy->Properties().Count(), 1);
    EXPECT_EQ(copy->Properties().Item(0)->Name(), "x");
    EXPECT_EQ(copy->Properties().Item(0)->NameSpace(), ""); // namespaces of attributes are not copied
    TDomSimpleXMLElem* b2 = copy->Items().Item(0);
    ASSERT_NE(b2, b);
    EXPECT_EQ(b2->Parent(), copy);
    EXPECT_EQ(b2->Items().Count(), 2);
    TDomSimpleXMLElem* c2 = b2->Items().Item(0);
    EXPECT_EQ(c2->Parent(), b2);
    EXPECT_EQ(c2->Value(), "vc");
    EXPECT_EQ(c2->Properties().ValueOf("y"), "2");
    // The copy of a child has the class of the original, so a comment stays a comment and does not
    // become a plain element with the same value.
    EXPECT_TRUE(b2->Items().Item(1)->Is<TDomSimpleXMLElemComment>());
    EXPECT_EQ(b2->Items().Item(1)->Value(), "note");
    // The four are A, B, C and the comment, with the element itself counted. The source gives the
    // same number, so nothing was moved instead of copied.
    EXPECT_EQ(copy->ChildsCount(), 4);
    EXPECT_EQ(a->ChildsCount(), 4);
    EXPECT_EQ(b->Items().Count(), 2); // the source is untouched

    // From one of its own descendants: the source must survive the clearing.
    a->Assign(b);
    EXPECT_EQ(a->Name(), "B");
    EXPECT_EQ(a->Value(), "");
    // The element a now has what b had, the element C and the comment. b itself was below a and
    // went with the old contents, so its pointer may not be used any more.
    EXPECT_EQ(a->Items().Count(), 2);
    EXPECT_EQ(a->Items().Item(0)->Name(), "C");

    TDomSimpleXMLElemHeader h1(nullptr), h2(nullptr);
    h1.SetEncoding("UTF-8");
    h1.SetStandalone(true);
    // Encoding and standalone are part of the declaration's own data, so copying one has to bring
    // them along and not only its name and value.
    h2.Assign(&h1);
    EXPECT_EQ(h2.Encoding(), "UTF-8");
    EXPECT_TRUE(h2.Standalone());

    // Assigning null is allowed and empties the element of its children and attributes.
    copy->Assign(nullptr);
    EXPECT_EQ(copy->Items().Count(), 0);
    EXPECT_EQ(copy->Properties().Count(), 0);
}

// An element knows the list it sits in whether or not that is its parent's list, and leaves that list
// when it is freed; a parsed leaf recorded by another list is still freed with its document.
TEST(DomSimpleXmlTree, ElementsKnowTheirListWhereverItIs) {
    // Declared outside the block so that it outlives the document whose leaves it records.
    TDomSimpleXMLElems detached(nullptr);
    {
        TDomSimpleXML leaves;
        plat::TStringStream text("<r><leaf a=\"1\"/><leaf a=\"2\"/></r>");
        leaves.LoadFromStream(text);
        TDomSimpleXMLElem* parsed = leaves.Root()->Items().Item(0);
        // Notify only records the list in the element. The leaf stays among the root's items, so
        // for a moment it stands in one list and names another as its container.
        detached.Notify(parsed, dxoInsert);
        EXPECT_EQ(parsed->Container(), &detached);
        detached.Notify(parsed, dxoRemove);
        EXPECT_EQ(parsed->Container(), nullptr);
        detached.Notify(leaves.Root()->Items().Item(1), dxoInsert);
    }

    TDomSimpleXML doc;
    TDomSimpleXMLElem* r = doc.Root();
    TDomSimpleXMLElem* other = r->Items().Add("other");
    // This list names other as its element but is not the list other itself uses. An element in it
    // therefore has a parent whose own list does not hold it.
    TDomSimpleXMLElems withParent(other);
    struct TCase {
        const char* What;
        std::function<TDomSimpleXMLElem*()> Place; // returns the element placed
        TDomSimpleXMLElems* List;
    };
    // Each case places one element and gives the list that must hold it afterwards. The last two
    // make the element in one list and then move it to another, so the first list has to let go of
    // it.
    const TCase cases[] = {
        {"parent's list", [&] { return r->Items().Add("x"); }, &r->Items()},
        {"list without element", [&] { return detached.Add("x"); }, &detached},
        {"list that is not its element's", [&] { return withParent.Add("x"); }, &withParent},
        {"moved back to its parent's list", [&] { return r->Items().AddChild(detached.Add("x")); },
         &r->Items()},
        {"moved to another parent's list", [&] { return other->Items().AddChild(withParent.Add("x")); },
         &other->Items()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TDomSimpleXMLElem* e = c.Place();
        EXPECT_EQ(e->Container(), c.List);
        EXPECT_EQ(e->Items().Count(), 0);
        const int before = c.List->Count();
        delete e;
        // Deleting the element is enough: it takes itself out of whichever list holds it, so the
        // count drops by exactly one.
        EXPECT_EQ(c.List->Count(), before - 1);
    }
    // The elements placed here were all deleted, and the leaf recorded by Notify went with its
    // document, so no entry may be left pointing at a freed element.
    EXPECT_EQ(detached.Count(), 0);
    EXPECT_EQ(withParent.Count(), 0);
}

TEST(DomSimpleXmlTree, MovingElementsKeepsOwnershipConsistent) {
    TDomSimpleXML doc;
    TDomSimpleXMLElem* a = doc.Root()->Items().Add("a");
    TDomSimpleXMLElem* b = doc.Root()->Items().Add("b");
    TDomSimpleXMLElem* x = a->Items().Add("x");
    // Adding an element that already stands elsewhere moves it: it leaves a's list and changes its
    // parent and container, so it always has one owner.
    b->Items().AddChild(x);
    EXPECT_EQ(a->Items().Count(), 0);
    EXPECT_EQ(b->Items().Item(0), x);
    EXPECT_EQ(x->Parent(), b);
    EXPECT_EQ(x->Container(), &b->Items());

    // A freed element leaves its list instead of staying behind as a dangling entry.
    delete x;
    EXPECT_EQ(b->Items().Count(), 0);

    EXPECT_THROW(a->Items().AddChild(doc.Root()), EDomError);
    // An element may not be put below itself, since that would cut the branch off as a ring. The
    // element "inner" is added before the refused call and stays.
    EXPECT_THROW(a->Items().Add("inner")->Items().AddChild(a), EDomError);
    EXPECT_EQ(a->Items().AddElement(nullptr), nullptr);
    // The root, a, b and inner make four. The refused moves and the null that was passed to
    // AddElement added nothing, and x was deleted.
    EXPECT_EQ(doc.Root()->ChildsCount(), 4);
}

// A pooled build writes what a plain one writes, and its nodes stay sound when they are edited,
// renamed, or moved into a document that outlives the one that built them.
TEST(DomSimpleXmlTree, NodesBuiltInAPoolBehaveAsHeapNodes) {
    auto build = [](TDomSimpleXML& doc) {
        doc.Root()->SetName("chart");
        for (int i = 0; i < 300; ++i) {
            TDomSimpleXMLElem* e =
                doc.Root()->Items().Add("longerElementName", "value text " + std::to_string(i));
            for (int k = 0; k < 6; ++k)
                e->Properties().Add("attribute" + std::to_string(k),
                                    "a value & more " + std::to_string(i * k));
        }
    };
    auto text = [](TDomSimpleXML& doc) {
        plat::TStringStream out;
        doc.SaveToStream(out);
        return out.DataString();
    };
    TDomSimpleXML plain;
    build(plain);
    auto pooled = std::make_unique<TDomSimpleXML>();
    // Switched on before the first node is made, so that the whole build goes through the pool.
    // The same function builds the plain document, so the two texts can be compared directly.
    pooled->UseBuildPool();
    build(*pooled);
    EXPECT_EQ(text(*pooled), text(plain));

    TDomSimpleXMLElem* moved = pooled->Root()->Items().Item(7);
    // The name, the value and one attribute are replaced and another attribute is added while the
    // pooled document still lives, so the moved element mixes texts from the build with later
    // ones.
    moved->SetName("renamedElement");
    moved->SetValue("a new value, long enough");
    moved->Properties().Item(2)->SetValue("an edited attribute value");
    moved->Properties().Add("added", "after the build");
    TDomSimpleXML other;
    other.Root()->SetName("other");
    other.Root()->Items().AddChild(moved);
    // Destroys the document that made the node. The memory behind the moved element and its
    // attributes has to last until the element itself is gone, so the checks below read it
    // afterwards.
    pooled.reset();
    ASSERT_EQ(other.Root()->Items().Count(), 1);
    TDomSimpleXMLElem* e = other.Root()->Items().Item(0);
    EXPECT_EQ(e->Name(), "renamedElement");
    EXPECT_EQ(e->Value(), "a new value, long enough");
    EXPECT_EQ(e->Properties().Count(), 7);
    // This text was not edited and so dates from the build: element 7, attribute 1, and 7 * 1 = 7.
    EXPECT_EQ(e->Properties().Item(1)->Value(), "a value & more 7");
    EXPECT_EQ(e->Properties().Item(2)->Value(), "an edited attribute value");
    EXPECT_EQ(e->Properties().ItemByName("added")->Value(), "after the build");
    EXPECT_NE(text(other).find("<renamedElement"), std::string::npos);
}

// An element or attribute chunk too large for one segment of a pool gets a block of its own; it must
// still find its pool, and the small nodes made after it must too.
TEST(DomSimpleXmlTree, PoolNodesLargerThanASegmentFindTheirPool) {
    // The payload alone is three segments long, so an element of this type cannot fit into one
    // whatever its other fields take.
    struct TWideElem final : TDomSimpleXMLElemClassic {
        using TDomSimpleXMLElemClassic::TDomSimpleXMLElemClassic;
        char Payload[3 * TDomPool::kSegment] = {};
    };
    constexpr int kAttributes = 10000; // the chunks double to beyond a segment
    // Both orders of destruction are run, because either the document or the wide element may be
    // the one that goes first.
    for (bool outlives : {false, true}) {
        SCOPED_TRACE(outlives ? "the wide element outlives its document" : "the wide element goes first");
        auto doc = std::make_unique<TDomSimpleXML>();
        doc->UseBuildPool();
        TDomSimpleXMLElems& list = doc->Root()->Items();
        // Placement with the pool puts the element into the pool's memory. The constructor only
        // names the parent, so AddChild is still needed to give it to the list.
        auto* wide = new (doc->BuildPool()) TWideElem(doc->Root());
        list.AddChild(wide);
        // Writes to the last byte of the payload. Reading it again after the document is gone
        // shows that the whole block is still there, not only its beginning.
        wide->Payload[sizeof wide->Payload - 1] = 'x';
        for (int k = 0; k < kAttributes; ++k)
            wide->Properties().Add("a" + std::to_string(k), "a value, long enough " + std::to_string(k));
        for (int i = 0; i < 100; ++i)
            list.Add("small", "a small element's value " + std::to_string(i));
        TDomSimpleXML other;
        TDomSimpleXMLElems& kept = other.Root()->Items();
        // The wide element stands at position 0, so position 50 holds the small element made with
        // i = 49, which is the value expected below. It is moved out and outlives the document in
        // both runs.
        kept.AddChild(list.Item(50));
        if (outlives)
            kept.AddChild(wide);
        else
            delete wide;
        // The reference list belongs to this document and is dead from here on; the remaining
        // checks use only the elements that were moved to the other one.
        doc.reset();
        ASSERT_EQ(kept.Count(), outlives ? 2 : 1);
        EXPECT_EQ(kept.Item(0)->Value(), "a small element's value 49");
        if (outlives) {
            EXPECT_EQ(wide->Payload[sizeof wide->Payload - 1], 'x');
            EXPECT_EQ(wide->Properties().Count(), kAttributes);
            EXPECT_EQ(wide->Properties().Item(kAttributes - 1)->Value(),
                      "a value, long enough " + std::to_string(kAttributes - 1));
        }
    }
}
