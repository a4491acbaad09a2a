// Printing without the print dialog: a machine without print queues prints into a PDF file asked for at
// the time, a chosen queue gets the job itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Printer.h"
#include "platform/testing/TestDriver.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/PrintDialog.h"

using namespace plat;

namespace {

// A spooler with the queues a test names. The first is the default, and with no queues at all the
// default index is -1.
class TQueues : public TPrintSpooler {
public:
    explicit TQueues(std::vector<std::string> Names) : FNames(std::move(Names)) {}
    std::vector<std::string> Printers(int& defaultIndex) override {
        defaultIndex = FNames.empty() ? -1 : 0;
        return FNames;
    }
    void Submit(const TPrintJob&) override {}

private:
    std::vector<std::string> FNames;
};

class PrintOutputTest : public ::testing::Test {
protected:
    void TearDown() override { SetPrinter(std::move(Saved)); }
    // Makes a printer with these queues the global one. SetPrinter takes over the ownership, so
    // the returned pointer is good until the next SetPrinter call, at the latest the one in
    // TearDown.
    TPrinter* Use(std::vector<std::string> Queues) {
        auto printer = std::make_unique<TPrinter>(std::make_unique<TQueues>(std::move(Queues)));
        TPrinter* p = printer.get();
        std::unique_ptr<TPrinter> old = SetPrinter(std::move(printer));
        // Keeps the printer from before the first call. A second call in the same test would
        // otherwise overwrite it with a test printer, and TearDown would restore the wrong one.
        if (!Saved)
            Saved = std::move(old);
        return p;
    }
    // The next file dialog is answered with this name, or cancelled for an empty one.
    void AnswerFile(const std::string& Name) {
        // The name is captured by value because the callback runs later, when the argument may be
        // gone.
        Driver.AnswerNextModal([this, Name](TCustomForm& save) {
            Captions.push_back(save.Caption());
            if (Name.empty()) {
                save.SetModalResult(mrCancel);
                return;
            }
            dynamic_cast<TEdit*>(save.FindComponent("FileNameEdit"))->SetTextProp(Name);
            Driver.ClickButton(&save, "Save");
        });
    }

    TTestDriver Driver;
    std::unique_ptr<TPrinter> Saved;
    std::vector<std::string> Captions;
    const std::string Dir = std::filesystem::temp_directory_path().string();
};

TEST_F(PrintOutputTest, WithoutQueuesTheJobGoesToTheAskedPdfFile) {
    TPrinter* printer = Use({});
    EXPECT_EQ(printer->PrinterIndex(), -1);
    AnswerFile("");
    EXPECT_FALSE(ChoosePrintOutput()) << "cancelled";
    EXPECT_EQ(printer->FileName(), "");
    EXPECT_TRUE(printer->PrintsToPdfFile()) << "the PDF entry is the one there is";

    // Given without an extension, to show that ".pdf" is added here too.
    AnswerFile(Dir + "/report");
    ASSERT_TRUE(ChoosePrintOutput());
    EXPECT_EQ(printer->FileName(), Dir + "/report.pdf");
    // Two captions mean that both calls asked, the cancelled one included.
    EXPECT_EQ(Captions, (std::vector<std::string>{"Print to File", "Print to File"}));
    EXPECT_NO_THROW(printer->PageWidth()) << "the page is known once the PDF entry is chosen";
}

TEST_F(PrintOutputTest, AChosenQueueGetsTheJobWithoutQuestions) {
    TPrinter* printer = Use({"Office", "Lab"});
    // Stands for a file left over from an earlier print; choosing the output has to clear it.
    printer->SetFileName(Dir + "/earlier.pdf");
    EXPECT_EQ(EnsurePrinterChosen(), 0) << "the default queue stays the choice";
    ASSERT_TRUE(ChoosePrintOutput());
    EXPECT_EQ(Driver.PendingModalAnswers(), 0);
    EXPECT_EQ(printer->FileName(), "") << "an earlier PDF file no longer takes the job";
    EXPECT_FALSE(printer->PrintsToPdfFile());
}

} // namespace
