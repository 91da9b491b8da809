#include "file_faults.h"

#include <cstring>
#include <map>

#include "config/settings.h"
#include "records/match_folder.h"

namespace {
struct layer_state {
  match_file_calls files;  // the tables the layer passes calls on to
  profile_calls profile;
  std::vector<fault_plan> plans;
  long calls[FC_COUNT];
  long failed;
  std::vector<fault_event> events;
  std::map<HANDLE, std::string> open_files;
  std::map<HANDLE, std::string> open_listings;
  long misuse;
  std::vector<std::string> listed;
  std::vector<cursor_call> cursors;
};

layer_state g_layer;

const char *const kNames[FC_COUNT] = {
    "FindFirstFileA", "FindNextFileA", "FindClose",
    "CreateFileA",    "GetFileSize",   "ReadFile",
    "CloseHandle",    "GetFileAttributesA", "LoadCursorA",
    "SetCursor",      "GetPrivateProfileStringA", "GetPrivateProfileIntA",
    "WritePrivateProfileStringA"};

// Counts the call and tells which plan, if any, makes it fail.
const fault_plan *next_call(int call, const std::string &target, const char *key) {
  const long n = ++g_layer.calls[call];
  const fault_plan *hit = nullptr;
  for (const fault_plan &p : g_layer.plans)
    if (p.call == call && (n == p.nth || (p.from_then_on && n > p.nth))) hit = &p;
  fault_event e;
  e.call = call;
  e.failed = hit != nullptr;
  e.target = target;
  e.key = key ? key : "";
  g_layer.events.push_back(e);
  if (hit) ++g_layer.failed;
  return hit;
}

std::string handle_target(HANDLE h, const std::map<HANDLE, std::string> &open) {
  auto it = open.find(h);
  if (it != open.end()) return it->second;
  ++g_layer.misuse;
  return "<not open>";
}

HANDLE WINAPI layer_find_first(LPCSTR pattern, LPWIN32_FIND_DATAA entry) {
  if (next_call(FC_FIND_FIRST, pattern, nullptr)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = g_layer.files.find_first(pattern, entry);
  if (h != INVALID_HANDLE_VALUE) {
    g_layer.open_listings[h] = pattern;
    g_layer.listed.push_back(entry->cFileName);
  }
  return h;
}

BOOL WINAPI layer_find_next(HANDLE listing, LPWIN32_FIND_DATAA entry) {
  if (next_call(FC_FIND_NEXT, handle_target(listing, g_layer.open_listings), nullptr)) {
    // What the entry holds after a failure is not defined: nothing of it may be used.
    std::memset(entry, 0xCC, sizeof *entry);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  BOOL more = g_layer.files.find_next(listing, entry);
  if (more) g_layer.listed.push_back(entry->cFileName);
  return more;
}

BOOL WINAPI layer_find_close(HANDLE listing) {
  const fault_plan *fail = next_call(FC_FIND_CLOSE, handle_target(listing, g_layer.open_listings),
                                     nullptr);
  if (!g_layer.open_listings.erase(listing)) return FALSE;
  BOOL closed = g_layer.files.find_close(listing);
  if (!fail) return closed;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

HANDLE WINAPI layer_create_file(LPCSTR path, DWORD access, DWORD share,
                                LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                HANDLE template_file) {
  if (next_call(FC_CREATE_FILE, path, nullptr)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h =
      g_layer.files.create_file(path, access, share, security, disposition, flags, template_file);
  if (h != INVALID_HANDLE_VALUE) g_layer.open_files[h] = path;
  return h;
}

DWORD WINAPI layer_file_size(HANDLE file, LPDWORD high) {
  if (next_call(FC_FILE_SIZE, handle_target(file, g_layer.open_files), nullptr)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_SIZE;
  }
  return g_layer.files.file_size(file, high);
}

void fill_with_leg_ends(void *buffer, DWORD size) {
  static const char kPattern[] = "\r\nD";
  char *p = static_cast<char *>(buffer);
  for (DWORD i = 0; i < size; ++i) p[i] = kPattern[i % 3];
}

BOOL WINAPI layer_read_file(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got,
                            LPOVERLAPPED overlapped) {
  const fault_plan *fail = next_call(FC_READ_FILE, handle_target(file, g_layer.open_files), nullptr);
  if (!fail) return g_layer.files.read_file(file, buffer, size, got, overlapped);
  fill_with_leg_ends(buffer, size);
  if (fail->kind != FAULT_SHORT_READ) {
    if (got) *got = 0;
    SetLastError(ERROR_READ_FAULT);
    return FALSE;
  }
  DWORD keep = fail->keep ? fail->keep(size) : 0;
  if (keep > size) keep = size;
  return g_layer.files.read_file(file, buffer, keep, got, overlapped);
}

BOOL WINAPI layer_close_handle(HANDLE handle) {
  const fault_plan *fail =
      next_call(FC_CLOSE_HANDLE, handle_target(handle, g_layer.open_files), nullptr);
  if (!g_layer.open_files.erase(handle)) return FALSE;
  BOOL closed = g_layer.files.close_handle(handle);
  if (!fail) return closed;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD WINAPI layer_get_string(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR out,
                              DWORD size, LPCSTR file) {
  const fault_plan *fail = next_call(FC_GET_STRING, file ? file : "", key);
  if (!fail) return g_layer.profile.get_string(section, key, default_text, out, size, file);
  if (fail->kind == FAULT_AS_ABSENT && size > 0) lstrcpynA(out, default_text, static_cast<int>(size));
  SetLastError(fail->kind == FAULT_AS_ABSENT ? ERROR_FILE_NOT_FOUND : ERROR_NOT_ENOUGH_MEMORY);
  return 0;
}

UINT WINAPI layer_get_int(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  if (next_call(FC_GET_INT, file ? file : "", key)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return static_cast<UINT>(default_value);
  }
  return g_layer.profile.get_int(section, key, default_value, file);
}

BOOL WINAPI layer_write_string(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (next_call(FC_WRITE_STRING, file ? file : "", key)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return g_layer.profile.write_string(section, key, value, file);
}

DWORD WINAPI layer_attributes(LPCSTR path) {
  if (next_call(FC_ATTRIBUTES, path ? path : "", nullptr)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  return g_layer.files.attributes(path);
}

HCURSOR WINAPI layer_load_cursor(HINSTANCE instance, LPCSTR name) {
  if (next_call(FC_LOAD_CURSOR, "", nullptr)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return g_layer.files.load_cursor(instance, name);
}

HCURSOR WINAPI layer_set_cursor(HCURSOR cursor) {
  HCURSOR previous = nullptr;
  if (!next_call(FC_SET_CURSOR, "", nullptr)) previous = g_layer.files.set_cursor(cursor);
  g_layer.cursors.push_back({cursor, previous});
  return previous;
}

void clear_counts() {
  std::memset(g_layer.calls, 0, sizeof g_layer.calls);
  g_layer.failed = 0;
  g_layer.events.clear();
  g_layer.listed.clear();
  g_layer.cursors.clear();
}
}  // namespace

const char *fault_call_name(int call) {
  return call >= 0 && call < FC_COUNT ? kNames[call] : "?";
}

void faults_install() {
  match_set_file_calls(nullptr);
  settings_set_profile_calls(nullptr);
  g_layer.files = match_get_file_calls();
  g_layer.profile = settings_get_profile_calls();
  g_layer.plans.clear();
  g_layer.open_files.clear();
  g_layer.open_listings.clear();
  g_layer.misuse = 0;
  clear_counts();
  match_file_calls files = {layer_find_first, layer_find_next,   layer_find_close,
                            layer_create_file, layer_file_size, layer_read_file,
                            layer_close_handle, layer_attributes, layer_load_cursor,
                            layer_set_cursor};
  profile_calls profile = {layer_get_string, layer_get_int, layer_write_string};
  match_set_file_calls(&files);
  settings_set_profile_calls(&profile);
}

void faults_remove() {
  match_set_file_calls(nullptr);
  settings_set_profile_calls(nullptr);
  g_layer.plans.clear();
}

void faults_arm(const fault_plan &plan) {
  g_layer.plans.push_back(plan);
  clear_counts();
}

long faults_calls(int call) { return call >= 0 && call < FC_COUNT ? g_layer.calls[call] : 0; }

long faults_failed() { return g_layer.failed; }

const std::vector<fault_event> &faults_events() { return g_layer.events; }

const fault_event *faults_first_failure() {
  for (const fault_event &e : g_layer.events)
    if (e.failed) return &e;
  return nullptr;
}

size_t faults_open_files() { return g_layer.open_files.size(); }

size_t faults_open_listings() { return g_layer.open_listings.size(); }

long faults_misuse() { return g_layer.misuse; }

const std::vector<std::string> &faults_listed_names() { return g_layer.listed; }

const std::vector<cursor_call> &faults_cursor_calls() { return g_layer.cursors; }
