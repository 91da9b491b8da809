#include "tools/hostsim/run_program.h"

#include <cstring>
#include <vector>

namespace {
std::string drain(HANDLE h) {
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  return out;
}

struct drain_job {
  HANDLE pipe;
  std::string text;
};

DWORD WINAPI drain_thread(LPVOID p) {
  drain_job *j = static_cast<drain_job *>(p);
  j->text = drain(j->pipe);
  return 0;
}
}  // namespace

program_outcome run_program(const std::string &command_line, const std::string &input,
                            DWORD wait_ms, DWORD creation_flags) {
  program_outcome r = {false, false, 0, "", ""};
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE in_r, in_w, out_r, out_w, err_r, err_w;
  if (!CreatePipe(&in_r, &in_w, &sa, 0)) return r;
  if (!CreatePipe(&out_r, &out_w, &sa, 0)) {
    CloseHandle(in_r);
    CloseHandle(in_w);
    return r;
  }
  if (!CreatePipe(&err_r, &err_w, &sa, 0)) {
    CloseHandle(in_r);
    CloseHandle(in_w);
    CloseHandle(out_r);
    CloseHandle(out_w);
    return r;
  }
  SetHandleInformation(in_w, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(out_r, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_r, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si;
  std::memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_r;
  si.hStdOutput = out_w;
  si.hStdError = err_w;
  std::vector<char> line(command_line.begin(), command_line.end());
  line.push_back('\0');
  PROCESS_INFORMATION pi;
  r.started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, creation_flags,
                             nullptr, nullptr, &si, &pi) != FALSE;
  CloseHandle(in_r);
  CloseHandle(out_w);
  CloseHandle(err_w);
  if (r.started) {
    DWORD wrote = 0;
    if (!input.empty())
      WriteFile(in_w, input.data(), static_cast<DWORD>(input.size()), &wrote, nullptr);
    CloseHandle(in_w);
    // Standard error drains on a thread of its own, so neither pipe can fill and stall the run.
    drain_job err = {err_r, ""};
    HANDLE t = CreateThread(nullptr, 0, drain_thread, &err, 0, nullptr);
    r.out = drain(out_r);
    if (t) {
      WaitForSingleObject(t, wait_ms);
      CloseHandle(t);
    }
    r.err = err.text;
    r.ended = WaitForSingleObject(pi.hProcess, wait_ms) == WAIT_OBJECT_0;
    GetExitCodeProcess(pi.hProcess, &r.code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  } else {
    CloseHandle(in_w);
  }
  CloseHandle(out_r);
  CloseHandle(err_r);
  return r;
}
