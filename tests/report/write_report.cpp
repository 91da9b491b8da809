// Test-only report writer: lists a folder's "*.csv" files, reads each with the plug-in's own
// reader and writes the HTML and JSON reports of what it read.
//   write_report FOLDER [--html FILE] [--json FILE]
// Exit codes: 0 written, 1 a report could not be written, 2 bad arguments or folder.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin/context.h"
#include "records/record_library.h"
#include "tools/hostsim/lib/folder_check.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

namespace {
std::string read_all(const std::string &path) {
  std::string text;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return text;
  DWORD size = GetFileSize(h, nullptr);
  if (size != INVALID_FILE_SIZE && size > 0) {
    text.resize(size);
    DWORD got = 0;
    if (!ReadFile(h, &text[0], size, &got, nullptr)) got = 0;
    text.resize(got);
  }
  CloseHandle(h);
  return text;
}

int usage(FILE *to) {
  std::fprintf(to, "usage: write_report FOLDER [--html FILE] [--json FILE]\n");
  return to == stdout ? 0 : 2;
}
}  // namespace

int main(int argc, char **argv) {
  const char *folder = nullptr, *html = nullptr, *json = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) return usage(stdout);
    if ((!std::strcmp(argv[i], "--html") || !std::strcmp(argv[i], "--json")) && i + 1 < argc) {
      (argv[i][2] == 'h' ? html : json) = argv[i + 1];
      ++i;
    } else if (argv[i][0] != '-' && !folder) {
      folder = argv[i];
    } else {
      std::fprintf(stderr, "write_report: unexpected argument: %s\n", argv[i]);
      return usage(stderr);
    }
  }
  if (!folder) return usage(stderr);

  report_input input;
  input.folder = folder;
  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  std::vector<int> first_record;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((input.folder + "\\*.csv").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "write_report: cannot list %s\n", folder);
    return 2;
  }
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string path = input.folder + "\\" + fd.cFileName;
    int before = ctx.record_count;
    int32_t result = read_match_file(path.c_str(), &ctx);
    int legs = ctx.record_count - before;
    first_record.push_back(before);
    input.files.push_back(
        report_file{fd.cFileName, legs, legs > 0 ? std::string() : check_reason(read_all(path), result)});
  } while (FindNextFileA(find, &fd));
  FindClose(find);

  // The library's block is final only now: point the records into it.
  for (size_t f = 0; f < input.files.size(); ++f)
    for (int k = 0; k < input.files[f].legs; ++k)
      input.records.push_back(report_record{&ctx.records[first_record[f] + k], static_cast<int>(f), k + 1});

  int status = 0;
  if (html && !write_report_html(input, html)) {
    std::fprintf(stderr, "write_report: cannot write %s\n", html);
    status = 1;
  }
  if (json && !write_report_json(input, json)) {
    std::fprintf(stderr, "write_report: cannot write %s\n", json);
    status = 1;
  }
  clear_record_library(&ctx);
  return status;
}
