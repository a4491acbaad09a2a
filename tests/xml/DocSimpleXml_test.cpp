// The document component: forwarding to the inner document, published properties, ownership.
#include "xml/DocSimpleXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/PropertyInfo.h"
#include "platform/rtl/Thread.h"

using namespace xml;

namespace {

// Gives each test a folder of its own, so that files with fixed names such as "good.xml" cannot
// clash between tests; TearDown removes the folder with all it holds.
class DocSimpleXml : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so the template has to be a writable string;
        // afterwards it holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumetra-xml-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(FFolder + name, std::ios::binary) << text;
        return FFolder + name;
    }
    std::string FFolder;
};

} // namespace

TEST_F(DocSimpleXml, DefaultsAndIndentFilter) {
    TDocSimpleXML doc(nullptr);
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_EQ(doc.IndentString(), "  ");
    EXPECT_EQ(doc.Options(), DefaultSimpleXMLOptions);
    EXPECT_EQ(doc.GetRoot(), doc.SimpleXML().Root());
    EXPECT_TRUE(doc.SimpleXML().Is<TDomHackSimpleXML>());
    doc.SetIndentString(" \t ");
    EXPECT_EQ(doc.IndentString(), " \t ");
    // A string with anything but blanks is dropped without an error, and the indentation set
    // before it stays.
    doc.SetIndentString("x");
    EXPECT_EQ(doc.IndentString(), " \t ");
}

TEST_F(DocSimpleXml, SettingTheFileNameLoadsAtOnce) {
    TDocSimpleXML doc(nullptr);
    std::vector<std::string> tags;
    doc.OnTagParsed() = [&](plat::TObject* sender, const std::string& name) {
        // The sender is the inner document, not the component the handler was set on.
        EXPECT_EQ(sender, &doc.SimpleXML());
        tags.push_back(name);
    };
    const std::string good = Write("good.xml", "<chart><XAxis/></chart>");
    doc.SetFileName(good);
    EXPECT_EQ(doc.FileName(), good);
    EXPECT_EQ(doc.GetRoot()->Name(), "chart");
    // A tag is reported when its element ends, so the child XAxis comes before chart.
    EXPECT_EQ(tags, (std::vector<std::string>{"XAxis", "chart"}));

    const std::string bad = Write("bad.xml", "<chart></chrt>");
    try {
        doc.SetFileName(bad);
        // FAIL records the failure and returns from the test; with GoogleTest's defaults it throws
        // nothing, so the catch below does not take it.
        FAIL() << "no error";
    } catch (const EDomSimpleXMLError& e) {
        EXPECT_EQ(e.Message(),
                  "Invalid XML Element: Erroneous end of tag, expecting </chart> but </chrt> found");
    }
    // The name is kept even though loading raised; the missing file below leaves its name behind
    // in the same way, which the check after SaveToFile relies on.
    EXPECT_EQ(doc.FileName(), bad);
    EXPECT_THROW(doc.SetFileName(FFolder + "missing.xml"), plat::EFOpenError);

    // Loading and saving by name leave FileName alone.
    doc.LoadFromFile(good);
    doc.SaveToFile(FFolder + "copy.xml");
    EXPECT_EQ(doc.FileName(), FFolder + "missing.xml");
    TDocSimpleXML copy(nullptr);
    copy.LoadFromFile(FFolder + "copy.xml");
    EXPECT_EQ(copy.GetRoot()->Items().Item(0)->Name(), "XAxis");
}

TEST_F(DocSimpleXml, ValueHooksForwardToTheDocument) {
    TDocSimpleXML doc(nullptr);
    std::string v = "a<b";
    doc.EncodeValue(v);
    EXPECT_EQ(v, "a&lt;b");
    doc.DecodeValue(v);
    EXPECT_EQ(v, "a<b");
    // The text holds no entity by now, so the "!" can only come from the handler.
    doc.OnDecodeValue() = [](plat::TObject*, std::string& value) { value += "!"; };
    doc.DecodeValue(v);
    EXPECT_EQ(v, "a<b!");
}

TEST_F(DocSimpleXml, IsAComponentWithPublishedProperties) {
    plat::TComponent owner(nullptr);
    // The owner frees the document when it goes out of scope, so the test must not delete it.
    auto* doc = static_cast<TDocSimpleXML*>(TDocSimpleXML::StaticClass().Create(&owner));
    EXPECT_EQ(doc->Owner(), &owner);
    EXPECT_EQ(owner.ComponentCount(), 1);

    plat::SetStrProp(doc, "IndentString", "\t");
    EXPECT_EQ(doc->IndentString(), "\t");
    plat::SetStrProp(doc, "IndentString", "no");
    EXPECT_EQ(plat::GetStrProp(doc, "IndentString"), "\t");
    // Forms always store the indentation; the options only when they differ from the default.
    EXPECT_FALSE(plat::IsDefaultPropValue(doc, plat::GetPropInfo(doc, "IndentString")));
    EXPECT_TRUE(plat::IsDefaultPropValue(doc, plat::GetPropInfo(doc, "Options")));
    plat::SetOrdProp(doc, "Options", sxoAutoCreate);
    EXPECT_EQ(doc->Options(), sxoAutoCreate);
    for (const char* event : {"OnSaveProgress", "OnLoadProgress", "OnTagParsed", "OnValueParsed",
                              "OnEncodeValue", "OnDecodeValue", "OnEncodeStream", "OnDecodeStream"}) {
        SCOPED_TRACE(event);
        const plat::TPropInfo* info = plat::GetPropInfo(doc, event);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Kind, plat::pkEvent);
    }
}

// A worker reads documents into components of its own while the main thread makes and frees components:
// the two share nothing, so neither corrupts the other's (the sanitizer build stops at the first touch
// of freed or foreign memory).
TEST_F(DocSimpleXml, AWorkerThreadReadsDocumentsWhileTheMainThreadMakesComponents) {
    const std::string file = Write("small.xml", "<chart><XAxis Title=\"x\"/><Frame/></chart>");
    class TReaderThread : public plat::TThread {
    public:
        explicit TReaderThread(std::string File) : TThread(true), FFile(std::move(File)) {}
        // Stops and waits here, not in the base class: Execute reads FFile, which is destroyed as
        // soon as this body ends.
        ~TReaderThread() override {
            Terminate();
            WaitFor();
        }
        // Written by the worker alone; the main thread reads it only after WaitFor, so it needs no
        // lock.
        int Read = 0;

    protected:
        void Execute() override {
            for (int i = 0; i < 20000 && !Terminated(); ++i) {
                TDocSimpleXML doc(nullptr);
                doc.LoadFromFile(FFile);
                if (doc.GetRoot()->Name() == "chart" && doc.GetRoot()->Items().Count() == 2)
                    ++Read;
            }
        }

    private:
        std::string FFile;
    } worker(file);
    worker.Start();
    // The body runs at least once, even if the worker has already finished.
    do {
        std::vector<std::unique_ptr<plat::TComponent>> held;
        for (int i = 0; i < 8; ++i)
            held.push_back(std::make_unique<plat::TComponent>(nullptr));
        auto* owned = new plat::TComponent(held.front().get());
        held.back()->InsertComponent(owned);
        // Frees a middle one of the eight while the rest live; the first and last, which dealt
        // with the owned component, stay until the round ends.
        held.erase(held.begin() + 3);
    } while (!worker.Finished());
    worker.WaitFor();
    // Terminate is called only by the destructor, so the loop runs in full, and one document read
    // wrongly would lower the count.
    EXPECT_EQ(worker.Read, 20000);
}
