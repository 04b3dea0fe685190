#include "engine/services/browser_page.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <string>

#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

void PersistDataFolder() {
  // The page defines the copy (it knows where the folder is mounted); a page without it (a test
  // harness) keeps the files in memory only.
  EM_ASM({
    if (Module.slicerunPersistData) Module.slicerunPersistData();
  });
}

void AnnounceReportLine(std::string_view jsonLine) {
  // Standard output is the console in the browser; one whole line per call.
  const std::string line = "slicerun-report " + std::string(jsonLine) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

#else

void PersistDataFolder() {}
void AnnounceReportLine(std::string_view) {}

#endif

}  // namespace engine
