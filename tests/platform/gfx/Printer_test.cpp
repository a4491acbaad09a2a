/*
 * Tests the printer object from choosing a queue to handing over or writing the finished PDF. Most
 * tests give TPrinter a TFakeSpooler, which records the jobs and copies their documents, while two
 * use the CUPS spooler with a library or socket that is not there. A document runs from BeginDoc
 * through drawing and NewPage to EndDoc or Abort, and calls out of that order must raise errors.
 * The fixture points TMPDIR at the test's folder, so counting its entries shows whether temporary
 * documents were removed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gfx/Printer.h"
#include "platform/rtl/TempFolder.h"

using namespace plat;

namespace {

// A file that cannot be opened gives an empty string, so a missing document fails the later checks
// on its content.
std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts page objects in the raw text of the PDF. The word boundary keeps the page tree's /Type
// /Pages from being counted as a page.
int PageCount(const std::string& pdf) {
    std::regex page(R"(/Type\s*/Page\b)");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Stands in for the print queues: keeps what would have been sent.
class TFakeSpooler : public TPrintSpooler {
public:
    std::vector<std::string> Names;
    // An index of -1 reports that no queue is the default.
    int Default = -1;
    bool Refuse = false;
    std::vector<TPrintJob> Jobs;
    // Entries match those of Jobs by index.
    std::vector<std::string> Documents;

    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = Default;
        return Names;
    }
    void Submit(const TPrintJob& job) override {
        // Refusing comes before anything is recorded, so a refused job leaves both lists
        // unchanged.
        if (Refuse)
            throw EPrinter("The queue is stopped");
        Jobs.push_back(job);
        // The content has to be read during the call, because the temporary file is gone once
        // EndDoc returns.
        Documents.push_back(ReadFile(job.FileName));
    }
};

// Print jobs keep their temporary documents in the test's own folder, so leftovers show.
class PrinterTest : public TempFolderTest {
protected:
    void SetUp() override {
        // The base class goes first, since the folder it provides is used for TMPDIR below.
        TempFolderTest::SetUp();
        const char* old = std::getenv("TMPDIR");
        // An unset variable and an empty one are kept alike, and TearDown unsets it in both cases.
        FOldTmp = old ? old : "";
        setenv("TMPDIR", FFolder.c_str(), 1);
    }
    void TearDown() override {
        if (FOldTmp.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", FOldTmp.c_str(), 1);
        TempFolderTest::TearDown();
    }
    // Counts whatever lies in the test's folder, including PDF files the test asked for.
    size_t FilesLeft() const { return Entries().size(); }

    std::string FOldTmp;
};

// Positions are fractions of the page, so the drawing fits either orientation. A document must
// have been begun, as drawing on the canvas outside one throws.
void DrawPage(TPrinter& p, const std::string& text) {
    p.Canvas()->Font()->SetName("Arial");
    p.Canvas()->Font()->SetSize(24);
    p.Canvas()->TextOut(p.PageWidth() / 10, p.PageHeight() / 10, text);
    p.Canvas()->Rectangle(p.PageWidth() / 10, p.PageHeight() / 5, p.PageWidth() / 2, p.PageHeight() / 2);
}

} // namespace

TEST_F(PrinterTest, WithoutTheCupsLibraryThereAreNoQueuesAndAJobSaysWhy) {
    TCupsSpooler spooler("", "libno-such-cups.so.2");
    // Starts at a value other than -1, so the check below proves that the call overwrote it.
    int defaultIndex = 3;
    EXPECT_TRUE(spooler.Printers(defaultIndex).empty());
    EXPECT_EQ(defaultIndex, -1);
    TPrintJob job{"office", Path("job.pdf"), "Chart 1", 1};
    try {
        spooler.Submit(job);
        FAIL() << "a job handed to a print system that is not there";
    } catch (const EPrinter& e) {
        EXPECT_NE(std::string(e.what()).find("Printing needs the CUPS library (libno-such-cups.so.2)"),
                  std::string::npos)
            << e.what();
    }
    TPrinter printer(std::make_unique<TCupsSpooler>("", "libno-such-cups.so.2"));
    ASSERT_EQ(printer.Printers()->Count(), 1);
    EXPECT_EQ(printer.Printers()->Get(0), "Print to PDF file");
}

TEST_F(PrinterTest, WithoutCupsServerThereAreNoPrintersButPrintingToAFileWorks) {
    TPrinter printer(std::make_unique<TCupsSpooler>(Path("no-such-cups.sock")));
    ASSERT_EQ(printer.Printers()->Count(), 1);
    EXPECT_EQ(printer.Printers()->Get(0), "Print to PDF file");
    EXPECT_EQ(printer.PrinterIndex(), -1) << "the PDF entry is never chosen by itself";
    EXPECT_FALSE(printer.PrintsToPdfFile());
    try {
        printer.PageWidth();
        FAIL() << "a page size without a printer";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "There is no default printer currently selected");
    }
    EXPECT_THROW(printer.BeginDoc(), EPrinter);

    const std::string out = Path("out.pdf");
    // Naming a file is enough to make the page size and BeginDoc work, although no printer is
    // selected.
    printer.SetFileName(out);
    printer.SetOrientation(poLandscape);
    // A4 is 297 x 210 mm: 297 / 25.4 * 600 = 7015.7 and 210 / 25.4 * 600 = 4960.6, both rounded to
    // the nearest pixel.
    EXPECT_EQ(printer.PageWidth(), 7016); // A4 at 600 pixels per inch, on its side
    EXPECT_EQ(printer.PageHeight(), 4961);
    printer.BeginDoc();
    EXPECT_TRUE(printer.Printing());
    DrawPage(printer, "Page one");
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    DrawPage(printer, "Page two");
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    std::string pdf = ReadFile(out);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(PageCount(pdf), 2);
    EXPECT_EQ(FilesLeft(), 1u); // the document and nothing else
}

TEST_F(PrinterTest, JobGoesToTheChosenQueueWithTitleAndCopies) {
    auto spooler = std::make_unique<TFakeSpooler>();
    // The printer takes ownership of the spooler below, so this plain pointer is valid only while
    // the printer lives.
    TFakeSpooler* fake = spooler.get();
    fake->Names = {"Office", "Lab"};
    fake->Default = 1;
    TPrinter printer(std::move(spooler));
    EXPECT_EQ(printer.PrinterIndex(), 1);
    EXPECT_EQ(printer.Printers()->Get(0), "Office");
    // Picking the queue that is not the default shows that the job follows the choice.
    printer.SetPrinterIndex(0);
    printer.Title = "Spectrum 12";
    printer.SetCopies(3);
    printer.BeginDoc();
    DrawPage(printer, "Lamp lines");
    printer.EndDoc();
    ASSERT_EQ(fake->Jobs.size(), 1u);
    EXPECT_EQ(fake->Jobs[0].Printer, "Office");
    EXPECT_EQ(fake->Jobs[0].Title, "Spectrum 12");
    EXPECT_EQ(fake->Jobs[0].Copies, 3);
    EXPECT_EQ(PageCount(fake->Documents[0]), 1);
    EXPECT_NE(fake->Documents[0].find("Spectrum 12"), std::string::npos); // the document's title
    EXPECT_EQ(FilesLeft(), 0u); // the temporary document is gone once the queue has it
}

TEST_F(PrinterTest, StateErrorsAbortAndRefusedJobs) {
    auto spooler = std::make_unique<TFakeSpooler>();
    TFakeSpooler* fake = spooler.get();
    fake->Names = {"Lab"};
    TPrinter printer(std::move(spooler));
    EXPECT_EQ(printer.PrinterIndex(), 0); // no default: the first queue
    // Returns the text of an EPrinter error, or "no error" when the call succeeds. Other exception
    // types pass through and fail the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const EPrinter& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { printer.NewPage(); }), "Printer is not currently printing");
    EXPECT_EQ(message([&] { printer.EndDoc(); }), "Printer is not currently printing");
    // With one queue the PDF entry has index 1, so 2 is the first index past the end.
    EXPECT_EQ(message([&] { printer.SetPrinterIndex(2); }), "Printer selected is not valid");
    EXPECT_EQ(message([&] { printer.SetPrinterIndex(-2); }), "Printer selected is not valid");
    EXPECT_THROW(printer.Canvas()->Rectangle(0, 0, 10, 10), EInvalidOperation);

    printer.BeginDoc();
    // The two refused calls must leave the running document intact, so that Abort still has
    // something to end.
    EXPECT_EQ(message([&] { printer.BeginDoc(); }), "Printing in progress");
    EXPECT_EQ(message([&] { printer.SetOrientation(poLandscape); }), "Printing in progress");
    printer.Abort();
    EXPECT_TRUE(printer.Aborted());
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(fake->Jobs.empty());
    EXPECT_EQ(FilesLeft(), 0u);

    fake->Refuse = true;
    printer.BeginDoc();
    // The queue's own error reaches the caller of EndDoc, yet the document counts as ended and its
    // temporary file is removed.
    EXPECT_EQ(message([&] { printer.EndDoc(); }), "The queue is stopped");
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(FilesLeft(), 0u);
}

TEST_F(PrinterTest, PdfEntryComesAfterTheQueuesAndWritesTheChosenFile) {
    auto spooler = std::make_unique<TFakeSpooler>();
    TFakeSpooler* fake = spooler.get();
    fake->Names = {"Office", "Lab"};
    fake->Default = 0;
    TPrinter printer(std::move(spooler));
    ASSERT_EQ(printer.Printers()->Count(), 3);
    EXPECT_EQ(printer.Printers()->Get(2), "Print to PDF file");
    EXPECT_EQ(printer.PrinterIndex(), 0);
    EXPECT_FALSE(printer.PrintsToPdfFile());

    // The PDF entry follows the two queues, at index 2.
    printer.SetPrinterIndex(2);
    EXPECT_TRUE(printer.PrintsToPdfFile());
    EXPECT_EQ(printer.PageWidth(), 4961) << "the page is known before the file is";
    try {
        printer.BeginDoc();
        FAIL() << "a PDF document without a file name";
    } catch (const EPrinter& e) {
        EXPECT_STREQ(e.what(), "No file name was given for the PDF file");
    }
    // A refused BeginDoc must not leave the printer in the printing state, or the second attempt
    // below would fail.
    EXPECT_FALSE(printer.Printing());

    const std::string out = Path("report.pdf");
    printer.SetFileName(out);
    printer.Title = "Results";
    printer.BeginDoc();
    DrawPage(printer, "One");
    printer.NewPage();
    DrawPage(printer, "Two");
    printer.EndDoc();
    EXPECT_TRUE(fake->Jobs.empty()) << "nothing goes to a queue";
    std::string pdf = ReadFile(out);
    EXPECT_EQ(PageCount(pdf), 2);
    EXPECT_NE(pdf.find("Results"), std::string::npos);
    EXPECT_EQ(FilesLeft(), 1u);

    printer.Refresh();
    EXPECT_TRUE(printer.PrintsToPdfFile()) << "the choice survives reading the queues again";
}

// A document printed to a file replaces it as a saved picture does: through a link, never over a
// read-only file, beside a user's file that looks like a temporary one.
TEST_F(PrinterTest, PrintingToAFileReplacesItSafely) {
    auto print = [](const std::string& name) {
        TPrinter printer(std::make_unique<TFakeSpooler>());
        printer.SetFileName(name);
        printer.BeginDoc();
        DrawPage(printer, "Page");
        printer.EndDoc();
    };
    std::ofstream(Path("target.pdf")) << "old";
    // The link's target is relative, so it is looked up in the folder that holds the link.
    ASSERT_EQ(::symlink("target.pdf", Path("link.pdf").c_str()), 0);
    std::ofstream(Path("link.pdf.tmp~")) << "the user's own file";
    print(Path("link.pdf"));
    EXPECT_EQ(ReadFile(Path("target.pdf")).rfind("%PDF-", 0), 0u);
    EXPECT_EQ(ReadFile(Path("link.pdf.tmp~")), "the user's own file");
    struct stat st {};
    // lstat describes the link itself, where stat would follow it and could not tell whether it
    // had been replaced by a plain file.
    ASSERT_EQ(::lstat(Path("link.pdf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // The unnamed stream closes at the end of the statement, so the text is on file before the
    // mode changes.
    std::ofstream(Path("read-only.pdf")) << "keep";
    ::chmod(Path("read-only.pdf").c_str(), 0444);
    try {
        print(Path("read-only.pdf"));
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + Path("read-only.pdf") + "\". The file is read-only");
    }
    EXPECT_EQ(ReadFile(Path("read-only.pdf")), "keep");
    // The exact list also shows that neither print left a temporary file behind.
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"link.pdf", "link.pdf.tmp~", "read-only.pdf", "target.pdf"}));
}

TEST(PrinterGlobal, SetPrinterHandsBackTheOneItReplaces) {
    auto mine = std::make_unique<TPrinter>(std::make_unique<TFakeSpooler>());
    // The address is noted before the move empties mine, to recognise the object later.
    TPrinter* raw = mine.get();
    std::unique_ptr<TPrinter> old = SetPrinter(std::move(mine));
    EXPECT_EQ(Printer(), raw);
    // Puts the earlier global printer back, so other tests do not see this one, and returns
    // ownership of the test's printer.
    std::unique_ptr<TPrinter> back = SetPrinter(std::move(old));
    EXPECT_EQ(back.get(), raw);
}
