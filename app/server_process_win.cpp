#include "app/server_process.h"

#include "common/log.h"

#include <windows.h>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// Text from the command line is UTF-8, converted as a UTF-8 path would be.
std::wstring widen(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())).wstring(); }

// The job's one limit: closing its last handle, however the client ends, ends
// every process in it.
HANDLE create_kill_on_close_job() {
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    CloseHandle(job);
    return nullptr;
  }
  return job;
}

void discard(PROCESS_INFORMATION& info) {
  TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

}  // namespace

fs::path server_executable_name() { return "vaun_server.exe"; }

bool ServerProcess::start(const fs::path& executable, const fs::path& working_dir, const std::string& args) {
  if (started_) return false;
  std::error_code ec;
  if (!fs::exists(executable, ec)) return false;

  HANDLE job = create_kill_on_close_job();
  if (!job) {
    log_line("local server: no job object (error %lu)", GetLastError());
    return false;
  }
  // The argument text goes through as written: the server splits it itself.
  std::wstring command = L"\"" + executable.wstring() + L"\" " + widen(args);
  const std::wstring folder = working_dir.wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
                      nullptr, folder.c_str(), &startup, &info)) {
    log_line("local server could not start (error %lu)", GetLastError());
    CloseHandle(job);
    return false;
  }
  // Only a process inside the job may run: outside it, it would outlive the client.
  if (!AssignProcessToJobObject(job, info.hProcess) || ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
    log_line("local server could not be tied to the client (error %lu)", GetLastError());
    discard(info);
    CloseHandle(job);
    return false;
  }
  CloseHandle(info.hThread);
  job_ = job;
  process_ = info.hProcess;
  started_ = true;
  return true;
}

bool ServerProcess::exited() {
  if (!process_ || WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  log_line("local server exited with code %lu", code);
  CloseHandle(process_);
  CloseHandle(job_);  // ends whatever the server left behind
  process_ = nullptr;
  job_ = nullptr;
  started_ = false;
  return true;
}

ServerProcess::~ServerProcess() {
  if (process_) CloseHandle(process_);
  if (job_) CloseHandle(job_);
}

}  // namespace vaun::client
