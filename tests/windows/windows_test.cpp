// The Windows-only paths, tested where they run: the job object that ties the local
// server to the client, the entry point's command line and exit code, the
// preferences folder, the system's root certificates and the programs' own folder.
// The programs under test lie beside this one.
#include "app/app.h"  // find_player_folder
#include "app/server_process.h"
#include "common/files.h"
#include "common/version.h"
#include "net/browser_sign_in.h"
#include "net/link.h"
#include "net/system_roots.h"
#include "tests/support/eventually.h"
#include "tests/support/ports.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winver.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

namespace fs = std::filesystem;
using test::eventually;

// GetModuleFileNameW with no module gives this test's own file; 32768 wide characters holds the
// longest path, and the buffer is cut to the returned length.
fs::path beside_me(const wchar_t* name) {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(length);
  return fs::path(buffer).parent_path() / name;
}

// Quoting keeps a path with spaces one argument on the command line.
std::wstring quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

// A started program, ended and released when the test leaves.
struct Process {
  PROCESS_INFORMATION info{};
  // Ends a still-running program and closes both handles, so a failed assertion leaves no program
  // behind.
  ~Process() {
    if (!info.hProcess) return;
    TerminateProcess(info.hProcess, 1);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
  }
  bool start(std::wstring command, const fs::path& folder = {}) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const std::wstring in = folder.wstring();
    // CreateProcessW may write into the command line, hence a mutable copy; an empty folder keeps
    // this process's working folder.
    return CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                          folder.empty() ? nullptr : in.c_str(), &startup, &info) != 0;
  }
  // The exit code, or STILL_ACTIVE when it has not ended within the wait.
  DWORD finish(std::chrono::milliseconds wait = std::chrono::seconds(60)) {
    // A wait that times out reports STILL_ACTIVE instead of an exit code.
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(wait.count())) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
  }
};

DWORD run(const std::wstring& command, const fs::path& folder = {}) {
  Process p;
  // A program that cannot start also reports STILL_ACTIVE, so the callers' checks for 0 or 2 fail
  // either way.
  if (!p.start(command, folder)) return STILL_ACTIVE;
  return p.finish();
}

// The id of a running program of that file name started by `parent`, or 0.
DWORD child_named(DWORD parent, const wchar_t* name) {
  // Searches a snapshot of all processes for the parent id and a case-insensitive file name; the
  // loop stops at the first match.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == parent && _wcsicmp(entry.szExeFile, name) == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

// A handle to wait on the process `id`, terminated and closed when the test leaves.
struct Watched {
  HANDLE handle = nullptr;
  // Opening fails when the process has already gone, leaving the handle null.
  explicit Watched(DWORD id) : handle(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id)) {}
  ~Watched() {
    if (!handle) return;
    TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
  // True only if the process ends within the given milliseconds.
  bool ends_within(DWORD ms) const { return WaitForSingleObject(handle, ms) == WAIT_OBJECT_0; }
};

std::string server_words(uint16_t port, const fs::path& state) {
  // The state folder is quoted so spaces and non-ASCII names stay one argument.
  return "--port " + std::to_string(port) + " --state-dir \"" + path_utf8(state) + "\"";
}

TEST(JobObject, ClosingTheOwnerEndsTheServerWithin2Seconds) {
  test::TempDir dir;
  const uint16_t port = test::free_port();
  DWORD id = 0;
  {
    // Leaving this block destroys the ServerProcess, which is what must end the server.
    ServerProcess server;
    ASSERT_TRUE(server.start(beside_me(L"vaun_server.exe"), dir.path(), server_words(port, dir.path() / "state")));
    ASSERT_TRUE(eventually([&] { return test::port_open(port); }));
    // The server found as a child of this test process.
    id = child_named(GetCurrentProcessId(), L"vaun_server.exe");
    ASSERT_NE(id, 0u);
  }
  // Opened only after its owner is gone.
  Watched server(id);
  // Either already gone (no handle to it) or ending now.
  if (server.handle) {
    EXPECT_TRUE(server.ends_within(2000));
  }
  // The closed port confirms the server stopped serving within the two seconds.
  EXPECT_TRUE(eventually([&] { return !test::port_open(port); }, std::chrono::seconds(2)));
}

TEST(JobObject, KillingTheClientEndsTheServerItStartedWithin2Seconds) {
  test::TempDir dir;
  const uint16_t port = test::free_port();
  // The client's window needs no display.
  SetEnvironmentVariableW(L"SDL_VIDEO_DRIVER", L"offscreen");
  SetEnvironmentVariableW(L"SDL_RENDER_DRIVER", L"software");
  const std::string words = server_words(port, dir.path() / "state");
  // The server's words are nested inside a quoted --server-args value, so their own quotes are
  // escaped with backslashes.
  std::wstring escaped;
  for (wchar_t c : path_from_utf8(words).wstring()) {
    if (c == L'"') escaped += L'\\';
    escaped += c;
  }
  Process client;
  ASSERT_TRUE(client.start(quoted(beside_me(L"vaun.exe")) + L" --account wine --server ws://127.0.0.1:" +
                           std::to_wstring(port) + L" --server-args \"" + escaped + L"\""));
  DWORD id = 0;
  // Waits up to a minute for the client to start its server.
  ASSERT_TRUE(eventually([&] { return (id = child_named(client.info.dwProcessId, L"vaun_server.exe")) != 0; },
                         std::chrono::seconds(60)));
  Watched server(id);
  ASSERT_NE(server.handle, nullptr);
  ASSERT_TRUE(eventually([&] { return test::port_open(port); }, std::chrono::seconds(60)));

  // An abrupt kill with no clean shutdown; the server must still end within two seconds.
  ASSERT_TRUE(TerminateProcess(client.info.hProcess, 9));
  EXPECT_TRUE(server.ends_within(2000));
}

TEST(Entry, TheCommandLineReachesTheProgramAsUtf8AndItsExitCodeComesBack) {
  test::TempDir dir;
  // Outside ASCII and outside any one code page.
  const fs::path shot = dir.path() / u8"Été ✓ Ωmega" / "shot.png";
  const std::wstring client = quoted(beside_me(L"vaun.exe"));
  // A known scenario exits 0 and writes the shot; an unknown one exits 2 and writes nothing.
  EXPECT_EQ(run(client + L" --scenario play_at_midday --size 640x400 --shot " + quoted(shot)), 0u);
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_EQ(run(client + L" --scenario no_such_scenario --shot " + quoted(dir.path() / "none.png")), 2u);
  EXPECT_FALSE(fs::exists(dir.path() / "none.png"));
}

// The server's arguments come through the wide command line (the ANSI one would lose
// the ✓), and the client's network code plays a turn's beginning with it.
TEST(Arguments, TheServerKeepsItsAccountsInAFolderNamedOutsideAscii) {
  test::TempDir dir;
  const uint16_t port = test::free_port();
  const fs::path state = dir.path() / u8"Été ✓" / "state";
  ServerProcess server;
  ASSERT_TRUE(server.start(beside_me(L"vaun_server.exe"), dir.path(), server_words(port, state)));
  ASSERT_TRUE(eventually([&] { return test::port_open(port); }));

  Link link;
  link.start("ws://127.0.0.1:" + std::to_string(port), "wren", 0.0);
  // Polls until a message of that type arrives; messages taken but not matching are dropped.
  auto arrives = [&](const char* type) {
    return eventually([&] {
      bool seen = false;
      for (const Json& m : link.take_messages()) seen = seen || m.value("t", "") == type;
      return seen;
    });
  };
  ASSERT_TRUE(arrives("need_character"));
  // Choosing a pregen creates the account, which the server saves under the state folder.
  link.send({{"t", "choose_character"}, {"pregen", "fighter"}});
  ASSERT_TRUE(arrives("state"));
  link.stop();
  EXPECT_TRUE(fs::is_regular_file(state / "accounts" / "wren.json"));
}

TEST(Preferences, TheSignInFileLivesInTheUsersRoamingFolder) {
  PWSTR roaming = nullptr;
  // The folder path is allocated by the system and freed with CoTaskMemFree.
  ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming), S_OK);
  const fs::path expected = fs::path(roaming) / "Brevant" / "TheVaun";
  CoTaskMemFree(roaming);
  // Remembered so the test removes the file only if it created it.
  const bool existed = fs::exists(expected / "signin.json");

  const fs::path folder = find_player_folder();
  // Both sides get a trailing separator and are normalised, so they compare in the same form.
  EXPECT_EQ(path_utf8((folder / "").lexically_normal()), path_utf8((expected / "").lexically_normal()));
  EXPECT_TRUE(fs::is_directory(expected));
  const std::string url = "wss://windows-test.example/ws";
  store_refresh_token(folder, url, "kept-token");
  EXPECT_EQ(load_refresh_token(expected, url), "kept-token");
  if (!existed) fs::remove(expected / "signin.json");
}

TEST(SystemRoots, TheWindowsStoreGivesRootsTheTlsLibraryReads) {
  const std::vector<std::string> roots = system_root_certificates();
  // A system store is expected to hold more than ten roots.
  ASSERT_GT(roots.size(), 10u);
  for (const std::string& der : roots) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // Each root must parse as DER with OpenSSL; d2i_X509 advances the byte pointer as it reads.
    X509* cert = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
    EXPECT_NE(cert, nullptr);
    X509_free(cert);
  }
}

TEST(ProgramFolder, TheRulesToolFindsTheDataBesideItFromAnyFolder) {
  test::TempDir elsewhere;
  // Run from a temporary working folder, so the tool must find its data by its own location.
  EXPECT_EQ(run(quoted(beside_me(L"vaun_rules.exe")) + L" check", elsewhere.path()), 0u);
}

// What Explorer shows of each program: its emblem and its version.
TEST(WindowsResources, EachProgramCarriesTheEmblemAndTheVersion) {
  for (const wchar_t* name : {L"vaun.exe", L"vaun_server.exe", L"vaun_rules.exe"}) {
    const fs::path program = beside_me(name);
    SCOPED_TRACE(program.string());
    // Loaded only as data for its resources; none of its code runs.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)), nullptr) << "no icon group";  // RT_GROUP_ICON
    FreeLibrary(module);
    DWORD ignored = 0;
    // Zero here means the program has no version resource.
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&version), &length));
    const std::string expected(vaun_version());
    // The version is widened byte by byte, exact for an ASCII version string.
    EXPECT_EQ(std::wstring(version), std::wstring(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace vaun::client
