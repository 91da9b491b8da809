#include "tools/folder_check/repair_folder.h"

#include <cstring>
#include <vector>

#include "records/folder_rules.h"
#include "records/match_folder.h"
#include "records/record_library.h"

namespace {
repair_file_calls system_calls() {
  repair_file_calls calls;
  calls.create_file = CreateFileA;
  calls.write_file = WriteFile;
  calls.close_handle = CloseHandle;
  calls.delete_file = DeleteFileA;
  calls.create_directory = CreateDirectoryA;
  calls.file_attributes = GetFileAttributesA;
  return calls;
}

repair_file_calls g_calls = system_calls();

// ---- The original: read through the records' table, for reading only ----

// The bytes of the file at path; false (with *error) when it can't be read.
bool read_original(const char *path, std::string *bytes, uint32_t *error) {
  const match_file_calls calls = match_get_file_calls();
  bytes->clear();
  HANDLE file = calls.create_file(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  const DWORD size = calls.file_size(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE;
  if (!ok) *error = GetLastError();
  if (ok && size > 0) {
    std::vector<char> buffer(size);
    DWORD got = 0;
    ok = calls.read_file(file, buffer.data(), size, &got, nullptr) != FALSE;
    if (!ok)
      *error = GetLastError();
    else
      bytes->assign(buffer.data(), got < size ? got : size);
  }
  calls.close_handle(file);
  return ok;
}

// ---- The copy ----

// Writes bytes to a new file at path (replacing one only when force). 0, or the error.
uint32_t write_copy(const std::string &path, const std::string &bytes, bool force) {
  HANDLE file = g_calls.create_file(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                    force ? CREATE_ALWAYS : CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const uint32_t error = GetLastError();
    return error ? error : ERROR_GEN_FAILURE;
  }
  uint32_t error = 0;
  size_t done = 0;
  while (done < bytes.size() && !error) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() - done);
    if (!g_calls.write_file(file, bytes.data() + done, chunk, &written, nullptr))
      error = GetLastError();
    else if (written == 0)
      error = ERROR_WRITE_FAULT;
    done += written;
  }
  // The close may be where a full disk shows.
  if (!g_calls.close_handle(file) && !error) error = GetLastError();
  if (error) g_calls.delete_file(path.c_str());
  return error;
}

// Won legs the plug-in's reader takes from the file at path, -1 when it can't read it.
int read_back(const char *path) {
  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  match_file_report report;
  read_match_file_report(path, &ctx, &report);
  const int legs = report.stage == MATCH_FILE_READ ? ctx.record_count : -1;
  clear_record_library(&ctx);
  return legs;
}

// ---- Paths ----

std::string full_path(const char *path) {
  char out[MAX_PATH];
  const DWORD n = GetFullPathNameA(path, sizeof out, out, nullptr);
  if (n == 0 || n >= sizeof out) return path;
  return out;
}

// The path with its short (8.3) names made long, as far as it exists: a part that does not
// exist yet is kept as given.
std::string long_path(const std::string &path) {
  char out[MAX_PATH];
  const DWORD n = GetLongPathNameA(path.c_str(), out, sizeof out);
  if (n > 0 && n < sizeof out) return out;
  const size_t slash = path.find_last_of('\\');
  if (slash == std::string::npos || slash + 1 >= path.size() || slash < 3) return path;
  return long_path(path.substr(0, slash)) + path.substr(slash);
}

// The path as the file system compares it: without trailing backslashes, upper-cased in
// UTF-16 (so a double-byte name folds as the system folds it).
std::wstring path_key(const std::string &path) {
  std::string p = path;
  while (p.size() > 1 && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  for (char &c : p)
    if (c == '/') c = '\\';
  if (p.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, p.data(), static_cast<int>(p.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_ACP, 0, p.data(), static_cast<int>(p.size()), wide.data(), n);
    CharUpperBuffW(wide.data(), static_cast<DWORD>(n));
  }
  return wide;
}

int encode_ansi(void *user, uint32_t code_point, char *out) {
  (void)user;  // the system's code page needs nothing more
  wchar_t wide[2];
  int units = 1;
  if (code_point >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code_point - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code_point - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code_point);
  }
  BOOL defaulted = FALSE;
  char bytes[8];
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                    nullptr, &defaulted);
  if (n <= 0 || n > 4 || defaulted) return 0;
  std::memcpy(out, bytes, static_cast<size_t>(n));
  return n;
}

bool mendable_state(const folder_file &f) { return !f.path_too_long && f.read.stage == MATCH_FILE_READ; }

// Makes the repair folder when it is not there yet. 0, or the error.
uint32_t make_out(repair_run *run) {
  const DWORD attributes = g_calls.file_attributes(run->out.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  if (!g_calls.create_directory(run->out.c_str(), nullptr)) {
    const uint32_t error = GetLastError();
    // There after all (its attributes could not be had): the copies' own creation tells.
    if (error == ERROR_ALREADY_EXISTS) return 0;
    return error ? error : ERROR_GEN_FAILURE;
  }
  run->made_out = true;
  return 0;
}
}  // namespace

repair_file_calls repair_get_file_calls() { return g_calls; }

void repair_set_file_calls(const repair_file_calls *calls) {
  const repair_file_calls system = system_calls();
  g_calls = calls ? *calls : system;
  if (!g_calls.create_file) g_calls.create_file = system.create_file;
  if (!g_calls.write_file) g_calls.write_file = system.write_file;
  if (!g_calls.close_handle) g_calls.close_handle = system.close_handle;
  if (!g_calls.delete_file) g_calls.delete_file = system.delete_file;
  if (!g_calls.create_directory) g_calls.create_directory = system.create_directory;
  if (!g_calls.file_attributes) g_calls.file_attributes = system.file_attributes;
}

repair_code_page repair_system_code_page() {
  repair_code_page cp = {GetACP(), encode_ansi, nullptr};
  return cp;
}

int repair_out_inside(const std::string &folder, const char *out, std::string *out_full) {
  *out_full = full_path(out);
  const std::wstring f = path_key(long_path(full_path(folder.c_str())));
  const std::wstring o = path_key(long_path(*out_full));
  if (o == f) return 1;
  // "C:\" keeps its backslash: every path of the drive is inside it.
  const std::wstring prefix = (!f.empty() && f.back() == L'\\') ? f : f + L'\\';
  return o.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
}

void repair_folder(const folder_report &report, const char *out, bool force,
                   const repair_code_page &code_page, repair_run *run) {
  run->folder = report.folder;
  run->state = REPAIR_RUN_DONE;
  run->error = 0;
  run->made_out = false;
  run->force = force;
  run->code_page = code_page.number;
  run->already_good = 0;
  run->files.clear();
  if (repair_out_inside(report.folder, out, &run->out)) {
    run->state = REPAIR_RUN_INSIDE_FOLDER;
    return;
  }
  const DWORD attributes = g_calls.file_attributes(run->out.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    run->state = REPAIR_RUN_OUT_IS_FILE;
    return;
  }
  if (!match_pattern_fits(run->out.size())) {
    run->state = REPAIR_RUN_OUT_TOO_LONG;
    return;
  }

  bool out_ready = false;
  for (const folder_file &f : report.files) {
    repair_file file;
    file.name = f.name;
    file.state = REPAIR_FILE_NOTHING;
    file.mend.outcome = REPAIR_NOT_NEEDED;
    file.mend.legs_before = f.legs;
    file.mend.legs_after = 0;
    file.mend.line = 0;
    file.mend.code_point = 0;
    file.legs_read_back = 0;
    file.error = 0;
    file.reason = f.reason;
    if (!mendable_state(f)) {
      file.state = REPAIR_FILE_UNREADABLE;
      run->files.push_back(file);
      continue;
    }
    const std::string from = report.folder + "\\" + f.name;
    std::string bytes;
    if (!read_original(from.c_str(), &bytes, &file.error)) {
      file.state = REPAIR_FILE_UNREADABLE;
      run->files.push_back(file);
      continue;
    }
    repair_match_text(bytes.data(), bytes.size(), code_page, &file.mend);
    switch (file.mend.outcome) {
      case REPAIR_NOT_NEEDED:
        if (f.legs > 0) {
          ++run->already_good;
          continue;
        }
        // Given no legs by the check's reading but legs by the mend's: the file changed
        // meanwhile. It is listed, and left alone.
        file.state = REPAIR_FILE_NOTHING;
        break;
      case REPAIR_NOTHING_TO_MEND: file.state = REPAIR_FILE_NOTHING; break;
      case REPAIR_STILL_NO_LEGS: file.state = REPAIR_FILE_STILL_NO_LEGS; break;
      case REPAIR_MENDED: {
        const std::string to = run->out + "\\" + f.name;
        if (!match_path_fits(run->out.size(), f.name.size())) {
          file.state = REPAIR_FILE_WRITE_FAILED;
          file.error = ERROR_FILENAME_EXCED_RANGE;
          break;
        }
        if (!out_ready) {
          file.error = make_out(run);
          if (file.error) {
            run->state = REPAIR_RUN_OUT_NOT_MADE;
            run->error = file.error;
            return;
          }
          out_ready = true;
        }
        if (!force && g_calls.file_attributes(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
          file.state = REPAIR_FILE_EXISTS;
          break;
        }
        file.error = write_copy(to, file.mend.text, force);
        if (file.error == ERROR_FILE_EXISTS || file.error == ERROR_ALREADY_EXISTS) {
          file.state = REPAIR_FILE_EXISTS;
          file.error = 0;
          break;
        }
        if (file.error) {
          file.state = REPAIR_FILE_WRITE_FAILED;
          break;
        }
        file.legs_read_back = read_back(to.c_str());
        if (file.legs_read_back > 0) {
          file.state = REPAIR_FILE_KEPT;
        } else {
          file.state = REPAIR_FILE_NOT_KEPT;
          if (file.legs_read_back < 0) file.legs_read_back = 0;
          g_calls.delete_file(to.c_str());
        }
        break;
      }
      default: file.state = REPAIR_FILE_REFUSED;
    }
    run->files.push_back(file);
  }
}

int repair_exit_code(const repair_run &run) {
  if (run.state != REPAIR_RUN_DONE) return 2;
  int code = 0;
  for (const repair_file &f : run.files) {
    if (f.state == REPAIR_FILE_WRITE_FAILED) return 2;
    if (f.state != REPAIR_FILE_KEPT && f.mend.legs_before == 0) code = 1;
  }
  return code;
}

int repair_kept(const repair_run &run) {
  int kept = 0;
  for (const repair_file &f : run.files)
    if (f.state == REPAIR_FILE_KEPT) ++kept;
  return kept;
}

std::string repair_folder_beside(const std::string &path) {
  const std::string full = full_path(path.c_str());
  const size_t slash = full.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string(".") : full.substr(0, slash);
  const std::string base = folder + "\\x7r_ghost_repaired";
  std::string candidate = base;
  for (int n = 2; g_calls.file_attributes(candidate.c_str()) != INVALID_FILE_ATTRIBUTES && n < 10000;
       ++n)
    candidate = base + " (" + std::to_string(n) + ")";
  return candidate;
}

int repair_candidates(const folder_report &report, const repair_code_page &code_page) {
  int candidates = 0;
  for (const folder_file &f : report.files) {
    if (!mendable_state(f)) continue;
    std::string bytes;
    uint32_t error = 0;
    if (!read_original((report.folder + "\\" + f.name).c_str(), &bytes, &error)) continue;
    repair_result mend;
    repair_match_text(bytes.data(), bytes.size(), code_page, &mend);
    if (mend.outcome == REPAIR_MENDED) ++candidates;
  }
  return candidates;
}
