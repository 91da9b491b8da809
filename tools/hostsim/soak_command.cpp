// hostsim soak: setup-game-release cycles in one process, with what the process holds
// and what the module holds measured after every release (soak.h), and the verdict.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/hostsim/commands.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/host.h"
#include "tools/hostsim/paths.h"
#include "tools/hostsim/setup_fill.h"
#include "tools/hostsim/soak.h"

// The soak loads its own copy of the module from a fresh folder under %TEMP%, with a settings
// file that points at a copy of the match folder there, so nothing is written beside the
// original module or in the original folder.
int run_soak(soak_options a) {
  if (a.module.empty()) a.module = exe_folder() + "\\x7r_ghost.x7r";
  if (a.folder.empty()) a.folder = exe_folder() + "\\samples";
  a.module = full_path(a.module);
  a.folder = full_path(a.folder);
  if (!file_exists(a.module)) {
    std::fprintf(stderr, "hostsim soak: no module at %s\n", a.module.c_str());
    return 1;
  }
  if (!folder_exists(a.folder)) {
    std::fprintf(stderr, "hostsim soak: the match folder %s does not exist\n", a.folder.c_str());
    return 1;
  }
  char temp[MAX_PATH];
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) {
    std::fprintf(stderr, "hostsim soak: no temporary folder\n");
    return 1;
  }
  const std::string work = std::string(temp) + "x7r_soak_" +
                           std::to_string(GetCurrentProcessId()) + "_" +
                           std::to_string(GetTickCount());
  const std::string module = work + "\\x7r_ghost.x7r";
  const std::string ini = work + "\\x7r_ghost.ini";
  // The match folder is a copy of the folder's match files, which the soak changes between
  // cycles; "other" holds one of them, for Browse.
  soak_folders folders;
  folders.matches = work + "\\matches";
  folders.other = work + "\\other";
  bool prepared = CreateDirectoryA(work.c_str(), nullptr) &&
                  CopyFileA(a.module.c_str(), module.c_str(), FALSE) &&
                  CreateDirectoryA(folders.matches.c_str(), nullptr) &&
                  CreateDirectoryA(folders.other.c_str(), nullptr) &&
                  setup_write_settings(ini, setup_default_settings(folders.matches));
  std::vector<std::string> copied;
  WIN32_FIND_DATAA entry;
  HANDLE listing = prepared ? FindFirstFileA((a.folder + "\\*.csv").c_str(), &entry)
                            : INVALID_HANDLE_VALUE;
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const std::string to = folders.matches + "\\" + entry.cFileName;
      if (!CopyFileA((a.folder + "\\" + entry.cFileName).c_str(), to.c_str(), FALSE))
        prepared = false;
      copied.push_back(to);
      if (copied.size() == 1) {
        copied.push_back(folders.other + "\\" + entry.cFileName);
        if (!CopyFileA(to.c_str(), copied.back().c_str(), FALSE)) prepared = false;
      }
    } while (FindNextFileA(listing, &entry));
    FindClose(listing);
  }
  const auto clean_up = [&]() {
    for (const std::string &f : copied) DeleteFileA(f.c_str());
    DeleteFileA(ini.c_str());
    DeleteFileA(module.c_str());
    RemoveDirectoryA(folders.matches.c_str());
    RemoveDirectoryA(folders.other.c_str());
    RemoveDirectoryA(work.c_str());
  };
  if (!prepared || copied.empty()) {
    std::fprintf(stderr, "hostsim soak: cannot prepare %s (the folder needs a match file)\n",
                 work.c_str());
    clean_up();
    return 1;
  }
  std::printf("x7r_ghost soak\n  module: %s\n  folder: %s (copied to %s)\n  seed:   %lu\n",
              a.module.c_str(), a.folder.c_str(), folders.matches.c_str(),
              static_cast<unsigned long>(a.seed));
  std::fflush(stdout);

  int rc = 1;
  hostsim h;
  std::string error;
  if (!hostsim_open(&h, module.c_str(), &error)) {
    std::fprintf(stderr, "hostsim soak: %s\n", error.c_str());
  } else {
    hostsim_seed_clock(&h, a.seed);
    game_prepare_setup(&h, "You");
    soak_report report;
    const DWORD began = GetTickCount();
    const bool ran = soak_run(&h, a.cycles, a.warm_up, a.seed, folders, &report);
    const DWORD took = GetTickCount() - began;
    if (a.each)
      for (size_t i = 0; i < report.after.size(); ++i) {
        std::printf("after cycle %u: %ld bytes, %ld blocks, %ld handles, %ld USER, %ld GDI",
                    static_cast<unsigned>(i + 1), report.after[i].heap_bytes,
                    report.after[i].heap_blocks, report.after[i].handles,
                    report.after[i].user_objects, report.after[i].gdi_objects);
        if (i < report.module_after.size())
          std::printf("; the module's: %ld blocks, %ld bytes",
                      report.module_after[i].held[HOLDING_HEAP_BLOCKS],
                      report.module_after[i].heap_bytes);
        std::printf("\n");
      }
    std::fputs(soak_format(report).c_str(), stdout);
    std::printf("time: %.1f s, %.0f ms a cycle\n", took / 1000.0,
                report.cycles ? static_cast<double>(took) / report.cycles : 0.0);
    const std::string verdict = ran ? soak_verdict(report) : std::string();
    if (!ran) {
      std::printf("FAILED: %s\n", report.error.c_str());
    } else if (!verdict.empty()) {
      std::printf("FAILED: something is left behind:\n%s", verdict.c_str());
    } else {
      if (soak_process_judged(report))
        std::printf("steady: the module's holdings back at the start after every release, the "
                    "process's figures within the rule\n");
      else
        std::printf("steady: the module's holdings back at the start after every release (the "
                    "process's figures are not judged over fewer than %d cycles after the "
                    "warm-up)\n", SOAK_FEWEST_JUDGED);
      rc = 0;
    }
    hostsim_close(&h);
  }
  clean_up();
  return rc;
}
