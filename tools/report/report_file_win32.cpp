// The report writer's file calls: the file created (or replaced), written in as many calls
// as WriteFile takes, each result checked, and closed; on any failure the part written is
// removed, so no half report is ever left behind under the report's name.
#include "tools/report/report_file.h"

#include "tools/report/report_format.h"

namespace {
report_file_calls system_file_calls() {
  report_file_calls calls;
  calls.create_file = CreateFileA;
  calls.write_file = WriteFile;
  calls.close_handle = CloseHandle;
  calls.delete_file = DeleteFileA;
  return calls;
}

report_file_calls g_calls = system_file_calls();

// Writes every byte of data; false when a write fails or writes nothing.
bool write_all(HANDLE file, const std::string &data) {
  size_t at = 0;
  while (at < data.size()) {
    const size_t left = data.size() - at;
    const DWORD chunk = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!g_calls.write_file(file, data.data() + at, chunk, &written, nullptr)) return false;
    if (written == 0 || written > chunk) return false;
    at += written;
  }
  return true;
}
}  // namespace

report_file_calls report_get_file_calls() { return g_calls; }

void report_set_file_calls(const report_file_calls *calls) {
  const report_file_calls system = system_file_calls();
  g_calls = calls ? *calls : system;
  if (!g_calls.create_file) g_calls.create_file = system.create_file;
  if (!g_calls.write_file) g_calls.write_file = system.write_file;
  if (!g_calls.close_handle) g_calls.close_handle = system.close_handle;
  if (!g_calls.delete_file) g_calls.delete_file = system.delete_file;
}

int32_t write_whole_file(const char *path, const std::string &data) {
  if (!path || !path[0]) return 0;
  HANDLE file = g_calls.create_file(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const bool written = write_all(file, data);
  // A close that fails may have lost buffered bytes: the file is not known to be whole.
  const bool closed = g_calls.close_handle(file) != FALSE;
  if (written && closed) return 1;
  g_calls.delete_file(path);
  return 0;
}

void report_output_keep(report_output *o, std::string *text) {
  o->text.swap(*text);
  o->file = INVALID_HANDLE_VALUE;
  o->path.clear();
  o->failed = false;
}

int32_t report_output_open(report_output *o, const char *path) {
  o->text.clear();
  o->failed = false;
  o->path = path ? path : "";
  o->file = INVALID_HANDLE_VALUE;
  if (o->path.empty()) return 0;
  o->file = g_calls.create_file(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  return o->file != INVALID_HANDLE_VALUE ? 1 : 0;
}

void report_output_block(report_output *o) {
  if (o->file == INVALID_HANDLE_VALUE || o->text.size() < kReportBlock) return;
  if (!o->failed && !write_all(o->file, o->text)) o->failed = true;
  o->text.clear();
}

int32_t report_output_close(report_output *o) {
  if (o->file == INVALID_HANDLE_VALUE) return 0;
  if (!o->failed && !write_all(o->file, o->text)) o->failed = true;
  // A close that fails may have lost buffered bytes: the file is not known to be whole.
  if (g_calls.close_handle(o->file) == FALSE) o->failed = true;
  o->file = INVALID_HANDLE_VALUE;
  std::string().swap(o->text);
  if (!o->failed) return 1;
  g_calls.delete_file(o->path.c_str());
  return 0;
}
