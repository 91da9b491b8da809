#include "tools/folder_check/double_click.h"

#include <objbase.h>
#include <shellapi.h>

#include "config/folder_chooser.h"
#include "tools/folder_check/check_texts.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/repair_offer.h"
#include "tools/folder_check/report_input.h"
#include "tools/folder_check/report_text.h"
#include "tools/report/report_html.h"

namespace {
std::string in_folder(const std::string &folder, const char *name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}
}  // namespace

int console_is_own() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 ? 1 : 0;
}

std::string check_program_folder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return ".";
  std::string folder(path, n);
  size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? "." : folder.substr(0, slash);
}

std::string plugin_match_folder(const std::string &folder) {
  const std::string ini = in_folder(folder, "x7r_ghost.ini");
  if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return "";
  char path[MAX_PATH];
  GetPrivateProfileStringA("CSV", "path", "", path, sizeof path, ini.c_str());
  return path;
}

int plugin_is_in(const std::string &folder) {
  DWORD attributes = GetFileAttributesA(in_folder(folder, "x7r_ghost.x7r").c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int folder_is_writable(const std::string &folder) {
  char name[MAX_PATH];
  if (!GetTempFileNameA(folder.c_str(), "x7r", 0, name)) return 0;
  DeleteFileA(name);
  return 1;
}

std::string report_page_path() {
  char folder[MAX_PATH];
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder) return "x7r_ghost_report.html";
  return in_folder(std::string(folder, n), "x7r_ghost_report.html");
}

int open_in_browser(const std::string &page) {
  HINSTANCE started = ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(started) > 32 ? 1 : 0;
}

void wait_for_enter() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  char c = 0;
  DWORD got = 0;
  while (ReadFile(in, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
  }
}

int run_double_click(const std::string &program_dir, HWND owner,
                     const double_click_checks &checks) {
  const std::string start = plugin_match_folder(program_dir);
  if (plugin_is_in(program_dir)) {
    if (!start.empty()) write_text(1, check_textf(IDS_DC_START_AT, start.c_str()));
    if (!checks.folder_is_writable(program_dir))
      write_text(1, check_textf(IDS_DC_READ_ONLY, program_dir.c_str()) + "\n");
  }
  char folder[MAX_PATH];
  folder[0] = '\0';
  const HRESULT com = CoInitialize(nullptr);
  const std::string title = check_text(IDS_DC_TITLE);
  const int chosen = browse_folder_at(owner, title.c_str(), start.c_str(), folder);
  if (SUCCEEDED(com)) CoUninitialize();
  int code = 2;
  if (!chosen) {
    write_text(1, check_text(IDS_DC_CANCELLED));
  } else {
    folder_report report;
    build_folder_report(folder, &report);
    code = folder_report_exit_code(report);
    if (code == 2) {
      write_text(1, folder_problem(report) + "\n");
    } else {
      write_text(1, format_folder_report(report) + "\n");
      report_input input;
      folder_report_input(report, &input);
      const std::string page = report_page_path();
      // Files that can be mended: the repair is offered before the page is written, so the
      // page lists the copies made.
      offer_repair(report, page, check_language(), &input.repairs);
      if (!write_report_html(input, page.c_str(), check_language())) {
        write_text(1, check_textf(IDS_ERR_HTML_NOT_WRITTEN, page.c_str()) + "\n");
      } else if (open_in_browser(page)) {
        write_text(1, check_textf(IDS_DC_OPENED, page.c_str()));
      } else {
        write_text(1, check_textf(IDS_DC_NOT_OPENED, page.c_str()));
      }
    }
  }
  write_text(1, "\n" + check_text(IDS_DC_PRESS_ENTER));
  wait_for_enter();
  return code;
}
