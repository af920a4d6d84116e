/*
 * Wraps SDL start-up, the steady clock, sleeping, message boxes, environment and folder lookups,
 * and glibc allocator tuning in plain functions. Two pieces of file-level state hold everything
 * between calls: g_sdlStarted makes init and shutdown harmless to repeat, and g_userDataFolder
 * keeps the first user-data-folder result for the rest of the run. The locale rule is split into a
 * picker that takes values and a reader that fetches them from the environment. PlatformResetState
 * tears down the window, input, controllers, test driver and event pump, then quits SDL and clears
 * both pieces of state, so the next test starts as a new process would.
 */
#include "Platform/PlatformSystem.h"

#include "Platform/EventPump.h"
#include "Platform/InputDevices.h"
#include "Platform/PlatformTestDriver.h"
#include "Platform/PlatformWindow.h"

#include <SDL.h>
#include <errno.h>
#include <malloc.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Set only by a successful PlatformInit and cleared by PlatformShutdown and PlatformResetState.
// PlatformIsHeadless reads it to decide whether SDL can be asked for its video driver.
bool g_sdlStarted = false;

// `known` is set before the lookup runs, so a failed lookup is remembered as well: later calls
// return the empty folder without trying again.
struct SKeptUserDataFolder {
  bool known = false;
  std::string folder;
};
SKeptUserDataFolder g_userDataFolder;

// With "%s", snprintf cuts the text to outSize-1 bytes and always ends it with a terminator. A
// null text is written as empty, and a zero size writes nothing at all.
void CopyText(char* out, size_t outSize, const char* text) {
  if (outSize == 0) return;
  std::snprintf(out, outSize, "%s", text ? text : "");
}

bool NonEmpty(const char* value) { return value && value[0] != '\0'; }

}  // namespace

// A repeated call after success returns true without a second SDL_Init. After a failure
// g_sdlStarted stays false, so a later call tries again.
bool PlatformInit(char* error, size_t errorSize) {
  if (g_sdlStarted) return true;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::snprintf(error, errorSize, "cannot start the video system: %s", SDL_GetError());
    return false;
  }
  g_sdlStarted = true;
  return true;
}

void PlatformShutdown() {
  if (!g_sdlStarted) return;
  SDL_Quit();
  g_sdlStarted = false;
}

// The driver name comes from SDL when SDL is running, otherwise from SDL_VIDEODRIVER, and either
// one decides alone. For example, SDL_VIDEODRIVER=x11 with no DISPLAY gives false. Only when
// neither gives a name do the DISPLAY and WAYLAND_DISPLAY variables decide.
bool PlatformIsHeadless() {
  const char* driver = g_sdlStarted ? SDL_GetCurrentVideoDriver() : nullptr;
  if (!driver) driver = std::getenv("SDL_VIDEODRIVER");
  if (driver) return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  return !NonEmpty(std::getenv("DISPLAY")) && !NonEmpty(std::getenv("WAYLAND_DISPLAY"));
}

// Integer division truncates, so 2,999 µs reads as 2 ms. Both clocks share one steady_clock
// source.
uint64_t PlatformTicksMs() { return PlatformTicksMicros() / 1000; }

uint64_t PlatformTicksMicros() {
  using namespace std::chrono;
  // The steady clock's epoch is unspecified, so these values only mean something as differences.
  return static_cast<uint64_t>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void PlatformSleepMs(uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void PlatformSleepMicros(uint64_t microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void PlatformMessageBox(const char* title, const char* text) {
  if (!PlatformIsHeadless() &&
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title, text, nullptr) == 0) {
    return;
  }
  std::fprintf(stderr, "%s: %s\n", title, text);
}

bool PlatformGetEnv(const char* name, char* out, size_t outSize) {
  // The buffer is cleared first, so every false return leaves it empty.
  CopyText(out, outSize, "");
  const char* value = std::getenv(name);
  // A value is refused when it needs more than outSize-1 bytes. With outSize 8, "abcdefg" (7
  // bytes) fits and "abcdefgh" does not. A zero outSize always fails here.
  if (!NonEmpty(value) || std::strlen(value) >= outSize) return false;
  CopyText(out, outSize, value);
  return true;
}

bool PlatformMakeFolders(const char* path) {
  std::string partial;
  const std::string full = path;
  // The loop runs one step past the end so that the full path is made last. A slash at index 0 is
  // passed over, so "/a/b" makes "/a" and then "/a/b", not "". A component that already exists
  // gives EEXIST and is skipped; any other error stops the loop.
  for (size_t i = 0; i <= full.size(); ++i) {
    if (i == full.size() || (full[i] == '/' && i > 0)) {
      partial = full.substr(0, i);
      if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  // The closing stat is needed because mkdir also reports EEXIST when the name belongs to a plain
  // file.
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool PlatformUserDataFolder(const char* appName, std::string* out, std::string* error) {
  out->clear();
  std::string folder;
  // This override is used exactly as given, without appName appended.
  if (const char* dataHome = std::getenv("HOLLOWMERE_DATA_HOME"); NonEmpty(dataHome)) {
    folder = dataHome;
  } else if (const char* xdgDataHome = std::getenv("XDG_DATA_HOME"); NonEmpty(xdgDataHome)) {
    folder = std::string(xdgDataHome) + "/" + appName;
  } else {
    const char* home = std::getenv("HOME");
    if (!NonEmpty(home)) {
      // The password entry is consulted only when HOME is unset or empty.
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (!NonEmpty(home)) {
      *error = "no home folder is known (HOME is unset)";
      return false;
    }
    folder = std::string(home) + "/.local/share/" + appName;
  }
  // Every branch that reaches this line leaves folder non-empty, so back() is valid here.
  if (folder.back() != '/') folder += '/';
  if (!PlatformMakeFolders(folder.c_str())) {
    *error = "cannot create the user data folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  *out = folder;
  return true;
}

// `error` is cleared on every call, and only the first call can fill it.
const std::string& PlatformKeptUserDataFolder(const char* appName, std::string* error) {
  error->clear();
  if (!g_userDataFolder.known) {
    g_userDataFolder.known = true;
    if (!PlatformUserDataFolder(appName, &g_userDataFolder.folder, error)) g_userDataFolder.folder.clear();
  }
  return g_userDataFolder.folder;
}

void PlatformPickLocaleName(const char* language, const char* lcAll, const char* lcMessages,
                            const char* lang, char* out, size_t outSize) {
  // LANGUAGE is a colon-separated list of preferences; its first entry counts.
  if (NonEmpty(language)) {
    // LANGUAGE="de:en" gives length 2 and the result "de". LANGUAGE=":fr" gives length 0, so the
    // later variables decide and "fr" is never looked at.
    const char* colon = std::strchr(language, ':');
    const size_t length = colon ? static_cast<size_t>(colon - language) : std::strlen(language);
    if (length > 0 && outSize > 0) {
      std::snprintf(out, outSize, "%.*s", static_cast<int>(length), language);
      return;
    }
  }
  // The order of this list is the order of precedence: LC_ALL, then LC_MESSAGES, then LANG.
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (NonEmpty(value)) {
      CopyText(out, outSize, value);
      return;
    }
  }
  CopyText(out, outSize, "C");
}

void PlatformLocaleName(char* out, size_t outSize) {
  PlatformPickLocaleName(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                         std::getenv("LC_MESSAGES"), std::getenv("LANG"), out, outSize);
}

bool PlatformExecutablePath(char* out, size_t outSize, char* error, size_t errorSize) {
  if (outSize == 0) return false;
  // readlink writes no terminator and reads at most outSize bytes. A result of exactly outSize
  // bytes may therefore be cut short, and it leaves no room for the terminator.
  const ssize_t length = readlink("/proc/self/exe", out, outSize);
  if (length < 0) {
    std::snprintf(error, errorSize, "cannot read /proc/self/exe: %s", std::strerror(errno));
    out[0] = '\0';
    return false;
  }
  // For example, outSize 16 and a 16-character path give length 16, which is refused.
  if (static_cast<size_t>(length) >= outSize) {
    std::snprintf(error, errorSize, "the program's path is longer than %zu characters", outSize - 1);
    out[0] = '\0';
    return false;
  }
  out[length] = '\0';
  return true;
}

bool PlatformSetCurrentFolder(const char* path, char* error, size_t errorSize) {
  if (chdir(path) == 0) return true;
  std::snprintf(error, errorSize, "cannot change to \"%s\": %s", path, std::strerror(errno));
  return false;
}

void PlatformMapLargeBlocksApart() {
#ifdef __GLIBC__
  // The bound is 256 KiB (kLargeBlockBytes). On systems without glibc, both allocator functions do
  // nothing.
  mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes));
  // A bound set by hand stops the allocator raising the other, which would stay at 128 KB and
  // give the heap's end back, to take it again, within every frame. What the heap frees goes
  // back at each place change (PlatformReturnFreedMemory).
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void PlatformReturnFreedMemory() {
#ifdef __GLIBC__
  // An argument of 0 asks glibc to keep no extra padding at the top of the heap.
  malloc_trim(0);
#endif
}

// The teardown calls come first. SDL_Quit comes last because it shuts down every SDL subsystem,
// whoever started it.
void PlatformResetState() {
  PlatformDestroyMainWindow(PlatformGetMainWindow());
  PlatformSetInputMessageHandler(nullptr, nullptr);
  PlatformInputStop();
  PlatformCloseControllers();
  PlatformTestDriverReset();
  PlatformEventPumpReset();
  // Whoever started parts of the media library (test windows start video on their own), all
  // of it stops here.
  SDL_Quit();
  g_sdlStarted = false;
  // Forgetting the kept folder makes the next call look it up again, under whatever environment
  // the next test sets.
  g_userDataFolder = SKeptUserDataFolder();
}
