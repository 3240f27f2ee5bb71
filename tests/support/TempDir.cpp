/*
 * Makes a folder with a fresh name under the system's temporary directory and removes the whole
 * tree when the object goes. The name joins a clock value with a counter shared by all instances
 * in the process.
 */
#include "TempDir.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

TTempDir::TTempDir() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        FPath = std::filesystem::temp_directory_path() /
                ("kelvatar-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        // create_directory returns false when the folder already exists, so a folder left by
        // someone else is not taken over; the next attempt uses the next counter value.
        if (std::filesystem::create_directory(FPath))
            return;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
    std::error_code failed;
    std::filesystem::remove_all(FPath, failed);
    // Trees deeper than one path can name (the deep-folder tests) are left to
    // rm, which walks them folder by folder.
    if (failed && std::filesystem::exists(FPath))
        if (std::system(("rm -rf '" + FPath.string() + "'").c_str()) != 0)
            std::filesystem::remove_all(FPath, failed);
}

std::string TTempDir::File(const std::string& Name) const {
    const std::u8string path =
        (FPath / std::filesystem::path(std::u8string(Name.begin(), Name.end()))).u8string();
    return std::string(path.begin(), path.end());
}
