// libFuzzer target: the bytes of a preferences file, opened and read as the game would. Every
// input must open (perhaps after moving the file aside) and read, or fail with a PrefsError.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/Prefs.h"

namespace {

const std::filesystem::path& Directory() {
  static const std::filesystem::path dir = [] {
    // Memory-backed where there is such a place: the store syncs every write to disk.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
    auto d = base / ("evac-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = Directory() / "prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    auto prefs = evac::Prefs::OpenFile(file).prefs;
    for (const std::string& key : prefs->Keys()) {
      prefs->GetInt(key, 1);
      prefs->GetFloat(key, 1.0f);
      prefs->HasKey(key);
    }
    prefs->SetInt("Level", 1);
  } catch (const evac::PrefsError&) {
  }
  // The store moves unreadable files aside: start every input from an empty directory.
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(Directory(), ignored))
    std::filesystem::remove(entry.path(), ignored);
  return 0;
}
