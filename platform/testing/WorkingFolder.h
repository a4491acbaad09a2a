// Puts back the working folder a test found. A file dialog's OK moves the working folder to the chosen
// file's (as the platform's dialogs do, and callers may rely on that); a test that then removes that
// folder would leave every later test of its program in a folder that is gone. Header-only, as
// TestOutput.h.
#pragma once

#include <filesystem>
#include <system_error>

namespace plat {

class TWorkingFolderGuard {
public:
    TWorkingFolderGuard() : FFolder(std::filesystem::current_path()) {}
    ~TWorkingFolderGuard() {
        std::error_code ignored;
        std::filesystem::current_path(FFolder, ignored);
    }
    TWorkingFolderGuard(const TWorkingFolderGuard&) = delete;
    TWorkingFolderGuard& operator=(const TWorkingFolderGuard&) = delete;

private:
    std::filesystem::path FFolder;
};

} // namespace plat
