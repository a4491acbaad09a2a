/*
 * Prints by drawing onto a PDF surface and delivering the finished document to a CUPS queue or a
 * file. BeginDoc builds a chain of stream, surface and device context and attaches the canvas to
 * it; NewPage starts further pages, and EndDoc finishes the PDF and delivers it, while Abort
 * throws it away. FPrinting guards that order: the setters are refused during a document, the page
 * calls outside one. The list of queues is fetched once and kept until Refresh, with an entry for
 * printing to a PDF file after the last queue.
 */
#include "platform/gfx/Printer.h"

#include <cups/cups.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "platform/gfx/PdfSurface.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SharedLibrary.h"
#include "platform/rtl/Stream.h"

namespace plat {

PLAT_CLASS_INFO(TPrinter, TObject)

namespace {
const char* const kNoPrinter = "There is no default printer currently selected";
const char* const kPrinting = "Printing in progress";
const char* const kNotPrinting = "Printer is not currently printing";
const char* const kBadIndex = "Printer selected is not valid";
const char* const kNoPdfFileName = "No file name was given for the PDF file";

// The print system's library is loaded when printing is first asked for. Linked into the program, it
// and the two dozen libraries it brings (encryption, Kerberos, service discovery, D-Bus) would be mapped
// and relocated on every start, costing more time than all of the program's own start-up code.
struct TCupsApi {
    TSharedLibrary Library; // kept open for the rest of the run: the spooler may be used again at any time
    decltype(&httpConnect2) Connect = nullptr;
    decltype(&httpClose) Close = nullptr;
    decltype(&cupsGetDests2) GetDests = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
    decltype(&cupsAddOption) AddOption = nullptr;
    decltype(&cupsFreeOptions) FreeOptions = nullptr;
    decltype(&cupsPrintFile2) PrintFile = nullptr;
    decltype(&cupsLastErrorString) LastError = nullptr;
    std::string Failure; // why the library is not usable; empty when it is

    explicit TCupsApi(const std::string& library) : Library(library) {
        Library.Bind(Connect, "httpConnect2");
        Library.Bind(Close, "httpClose");
        Library.Bind(GetDests, "cupsGetDests2");
        Library.Bind(FreeDests, "cupsFreeDests");
        Library.Bind(AddOption, "cupsAddOption");
        Library.Bind(FreeOptions, "cupsFreeOptions");
        Library.Bind(PrintFile, "cupsPrintFile2");
        Library.Bind(LastError, "cupsLastErrorString");
        if (!Library.Usable())
            Failure = "Printing needs the CUPS library (" + library + "): " + Library.Problem();
    }
};

// Each library name is loaded once and its entry kept, a failed load included, so a missing
// library is not tried again. Entries are never removed and sit behind unique_ptr, so the returned
// reference outlives the lock.
const TCupsApi& CupsApi(const std::string& library) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<TCupsApi>> loaded;
    std::lock_guard<std::mutex> lock(guard);
    std::unique_ptr<TCupsApi>& api = loaded[library];
    if (!api)
        api = std::make_unique<TCupsApi>(library);
    return *api;
}

// A connection to the chosen server, or the library's default one (null).
http_t* Connect(const TCupsApi& cups, const std::string& server) {
    if (server.empty())
        return CUPS_HTTP_DEFAULT;
    std::string host = server;
    int port = 631;
    // A name starting with a slash is a socket path and is passed whole. Otherwise the text after
    // the last colon is the port: "printhost:8631" gives host printhost and port 8631, and a plain
    // name keeps 631.
    if (host[0] != '/') {
        size_t colon = host.rfind(':');
        if (colon != std::string::npos) {
            port = std::atoi(host.c_str() + colon + 1);
            host.resize(colon);
        }
    }
    return cups.Connect(host.c_str(), port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 3000,
                        nullptr);
}
} // namespace

// ---- CUPS ----

TCupsSpooler::TCupsSpooler(std::string server, std::string library)
    : FServer(std::move(server)), FLibrary(std::move(library)) {}

std::vector<std::string> TCupsSpooler::Printers(int& defaultIndex) {
    defaultIndex = -1;
    std::vector<std::string> names;
    const TCupsApi& cups = CupsApi(FLibrary);
    if (!cups.Failure.empty())
        return names;
    http_t* http = Connect(cups, FServer);
    if (!FServer.empty() && !http)
        return names;
    cups_dest_t* dests = nullptr;
    int count = cups.GetDests(http, &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue; // instances are option sets of a queue, not queues
        // Taken before the name is added, so the index counts listed queues and not destinations:
        // with A, an instance of A, and B as the default, it is 1.
        if (dests[i].is_default)
            defaultIndex = static_cast<int>(names.size());
        names.emplace_back(dests[i].name);
    }
    cups.FreeDests(count, dests);
    // Null here stands for the library's own default connection, which is not ours to close.
    if (http)
        cups.Close(http);
    return names;
}

void TCupsSpooler::Submit(const TPrintJob& job) {
    const TCupsApi& cups = CupsApi(FLibrary);
    if (!cups.Failure.empty())
        throw EPrinter(cups.Failure);
    http_t* http = Connect(cups, FServer);
    if (!FServer.empty() && !http)
        throw EPrinter("Cannot reach the print server " + FServer);
    cups_option_t* options = nullptr;
    int count = cups.AddOption("copies", std::to_string(job.Copies).c_str(), 0, &options);
    int id =
        cups.PrintFile(http, job.Printer.c_str(), job.FileName.c_str(), job.Title.c_str(), count, options);
    cups.FreeOptions(count, options);
    if (http)
        cups.Close(http);
    // Job number 0 means failure. It is tested last so that the options and the connection are
    // released before the throw.
    if (id == 0)
        throw EPrinter("Printing on " + job.Printer + " failed: " + cups.LastError());
}

// ---- TPrinter ----

TPrinter::TPrinter(std::unique_ptr<TPrintSpooler> spooler)
    : FSpooler(spooler ? std::move(spooler) : std::make_unique<TCupsSpooler>()),
      FCanvas(std::make_unique<TCanvas>()) {
    FCanvas->Font()->SetPixelsPerInch(FPixelsPerInch);
}

TPrinter::~TPrinter() {
    if (FPrinting)
        Abort();
}

TStrings* TPrinter::Printers() {
    if (!FPrinters) {
        FPrinters = std::make_unique<TStringList>();
        int def = -1;
        for (const std::string& name : FSpooler->Printers(def))
            FPrinters->Add(name);
        int queues = FPrinters->Count();
        // Uses the spooler's default when valid, else the first queue, else -1. With three queues
        // and no default the result is 0; with no queues it is -1, so the PDF entry is not picked
        // by itself.
        FDefaultIndex = def >= 0 && def < queues ? def : queues > 0 ? 0 : -1;
        // Must stay last, since PrintsToPdfFile knows this entry by its position.
        FPrinters->Add(PdfFilePrinterName);
        if (FPrinterIndex >= FPrinters->Count())
            FPrinterIndex = -1;
    }
    return FPrinters.get();
}

void TPrinter::Refresh() {
    // The choice is carried over by name because a queue may have another index in the new list.
    // Without an explicit choice the index stays -1 and keeps following the default.
    std::string chosen = FPrinterIndex >= 0 && FPrinters ? FPrinters->Get(FPrinterIndex) : std::string();
    FPrinters.reset();
    FPrinterIndex = chosen.empty() ? -1 : Printers()->IndexOf(chosen);
}

int TPrinter::PrinterIndex() {
    // Called for its effect: filling the list also sets FDefaultIndex.
    Printers();
    return FPrinterIndex >= 0 ? FPrinterIndex : FDefaultIndex;
}

void TPrinter::SetPrinterIndex(int value) {
    CheckPrinting(false);
    if (value < -1 || value >= Printers()->Count())
        throw EPrinter(kBadIndex);
    FPrinterIndex = value;
}

bool TPrinter::PrintsToPdfFile() {
    int index = PrinterIndex();
    return index >= 0 && index == Printers()->Count() - 1;
}

void TPrinter::SetFileName(const std::string& value) {
    CheckPrinting(false);
    FFileName = value;
}

void TPrinter::SetOrientation(TPrinterOrientation value) {
    CheckPrinting(false);
    FOrientation = value;
}

void TPrinter::SetPaperSize(double widthPt, double heightPt) {
    CheckPrinting(false);
    if (widthPt > 0 && heightPt > 0) {
        FPaperWidth = widthPt;
        FPaperHeight = heightPt;
    }
}

void TPrinter::SetPixelsPerInch(int value) {
    CheckPrinting(false);
    if (value > 0) {
        FPixelsPerInch = value;
        FCanvas->Font()->SetPixelsPerInch(value);
    }
}

double TPrinter::PageWidthPt() const {
    return FOrientation == poLandscape ? FPaperHeight : FPaperWidth;
}
double TPrinter::PageHeightPt() const {
    return FOrientation == poLandscape ? FPaperWidth : FPaperHeight;
}

void TPrinter::CheckAvailable() {
    if (FFileName.empty() && PrinterIndex() < 0)
        throw EPrinter(kNoPrinter);
}

int TPrinter::PageWidth() {
    CheckAvailable();
    // Points are 1/72 inch: a 612-point width at 600 pixels per inch gives 612 * 600 / 72 = 5100
    // pixels.
    return static_cast<int>(std::lround(PageWidthPt() * FPixelsPerInch / 72));
}

int TPrinter::PageHeight() {
    CheckAvailable();
    return static_cast<int>(std::lround(PageHeightPt() * FPixelsPerInch / 72));
}

void TPrinter::CheckPrinting(bool printing) const {
    if (FPrinting != printing)
        throw EPrinter(printing ? kNotPrinting : kPrinting);
}

void TPrinter::BeginDoc() {
    CheckPrinting(false);
    CheckAvailable();
    if (FFileName.empty() && PrintsToPdfFile())
        throw EPrinter(kNoPdfFileName);
    // A document for a file is kept in memory and replaces the file atomically when complete, so a
    // failed or aborted print leaves the old file as it was; a job for a queue is written to a temporary
    // file that is removed once the queue has it.
    if (FFileName.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/lumetra-print-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        int fd = mkstemp(buf.data());
        if (fd < 0)
            throw EPrinter("Cannot create a temporary file for printing");
        ::close(fd);
        // mkstemp has created the file, which reserves the name until the stream reopens it. From
        // here on Release removes it.
        FTempName = buf.data();
    }
    {
        // A document that cannot be opened leaves nothing half made.
        ScopeGuard undo([this] { Release(); });
        if (FFileName.empty())
            FStream = std::make_unique<TFileStream>(FTempName, fmCreate);
        else
            FStream = std::make_unique<TMemoryStream>();
        FSurface = std::make_unique<TPdfSurface>(*FStream, PageWidthPt(), PageHeightPt(), FPixelsPerInch);
        if (!Title.empty())
            FSurface->SetTitle(Title);
        FDc = std::make_unique<TDeviceContext>(FSurface.get());
        undo.Dismiss();
    }
    // Reached only when every part was built, so a failed BeginDoc leaves FPrinting false and the
    // canvas without the new context.
    FCanvas->SetHandle(FDc.get());
    FCanvas->Refresh();
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
}

void TPrinter::NewPage() {
    CheckPrinting(true);
    FSurface->NewPage();
    FCanvas->Refresh();
    ++FPageNumber;
}

void TPrinter::EndDoc() {
    CheckPrinting(true);
    // Cleared before the steps that can fail, so an error in writing or submitting still leaves
    // the printer ready for another BeginDoc.
    FPrinting = false;
    FCanvas->SetHandle(nullptr);
    // Runs after a throw too, but not before Submit has ended, so the temporary file exists while
    // the job is handed over.
    ScopeGuard release([this] { Release(); });
    FSurface->Finish();
    FDc.reset();
    FSurface.reset();
    if (!FFileName.empty()) {
        // The cast holds because BeginDoc made a memory stream under the same test, and
        // SetFileName refuses changes during a document.
        const auto& document = static_cast<const TMemoryStream&>(*FStream);
        WriteFileAtomically(FFileName, document.Bytes());
        FStream.reset();
    } else {
        // Closed before submission so that everything written is in the file the spooler opens by
        // name.
        FStream.reset();
        TPrintJob job{Printers()->Get(PrinterIndex()), FTempName, Title, FCopies};
        FSpooler->Submit(job);
    }
}

void TPrinter::Abort() {
    CheckPrinting(true);
    FPrinting = false;
    FAborted = true;
    FCanvas->SetHandle(nullptr);
    Release();
}

void TPrinter::Release() {
    // Taken down in the reverse of building order, as the context was given the surface and the
    // surface the stream. Parts not built are null, so this also serves a half-finished BeginDoc,
    // and a second call does nothing.
    FDc.reset();
    FSurface.reset();
    FStream.reset();
    if (!FTempName.empty())
        std::remove(FTempName.c_str());
    FTempName.clear();
}

// ---- The program's printer ----

namespace {
std::mutex& PrinterLock() {
    static std::mutex lock;
    return lock;
}
std::unique_ptr<TPrinter>& GlobalPrinter() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}
} // namespace

TPrinter* Printer() {
    // The lock keeps two first calls from making two printers. The pointer returned stays owned
    // here and is good until SetPrinter replaces it.
    std::lock_guard<std::mutex> guard(PrinterLock());
    if (!GlobalPrinter())
        GlobalPrinter() = std::make_unique<TPrinter>();
    return GlobalPrinter().get();
}

std::unique_ptr<TPrinter> SetPrinter(std::unique_ptr<TPrinter> printer) {
    std::lock_guard<std::mutex> guard(PrinterLock());
    // The old printer goes to the caller, so its destructor, which may abort a document, runs
    // outside the lock. A null replacement makes the next call to Printer() create a fresh one.
    std::unique_ptr<TPrinter> old = std::move(GlobalPrinter());
    GlobalPrinter() = std::move(printer);
    return old;
}

} // namespace plat
