// Opens the setup dialog on a folder of match files and holds it open for a screenshot.
//
//   dialog_shot.exe <match folder> <rect file> <done file> [player]
//
// Once the dialog is shown and its lists are filled, the dialog's screen rectangle is written
// to <rect file> as "WIDTHxHEIGHT+X+Y" (ImageMagick's crop geometry). The dialog stays open
// until <done file> exists (or 60 s pass), then it is cancelled. Nothing is saved.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "config/settings.h"
#include "config/setup_dialog.h"
#include "plugin/context.h"
#include "plugin/memory.h"
#include "tools/ui_driver/ui_driver.h"

namespace {
struct shot {
  HWND owner;
  const char *rect_file;
  const char *done_file;
  const char *player;
};

void hold_open(ui_run *run, void *arg) {
  shot *s = static_cast<shot *>(arg);
  HWND dialog = ui_wait_dialog(run, s->owner, 20000);
  if (!dialog) return;
  if (s->player) ui_combo_select_text(dialog, IDC_PLAYER, s->player);
  // Let the dialog paint before it is captured.
  SendMessageA(dialog, WM_NULL, 0, 0);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(500);
  RECT r;
  GetWindowRect(dialog, &r);
  FILE *f = std::fopen(s->rect_file, "w");
  if (f) {
    const bool written =
        std::fprintf(f, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top) > 0;
    if (std::fclose(f) != 0 || !written)
      std::fprintf(stderr, "dialog_shot: could not write %s\n", s->rect_file);
  }
  for (int i = 0; i < 600 && GetFileAttributesA(s->done_file) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(100);
  ui_post_click(dialog, IDCANCEL);
  ui_wait_gone(run, dialog, 5000);
}
}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: dialog_shot <match folder> <rect file> <done file> [player]\n");
    return 2;
  }
  std::memset(&g_settings, 0, sizeof g_settings);
  g_settings.instance = GetModuleHandleA(nullptr);
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(g_settings.path, argv[1], sizeof g_settings.path);
  g_settings.start_score = 501;
  g_settings.first = 1;
  // cppcheck-suppress lstrcpynACalled
  if (argc > 4) lstrcpynA(g_settings.name, argv[4], sizeof g_settings.name);
  // file_path stays empty: the helper never writes a settings file.

  plugin_context *ctx = static_cast<plugin_context *>(mem_alloc_zero(sizeof(plugin_context)));
  if (!ctx) return 1;
  shot s = {ui_create_owner(0, 0, 640, 480), argv[2], argv[3], argc > 4 ? argv[4] : nullptr};
  ui_run run;
  ui_run_start(&run, s.owner, hold_open, &s);
  DialogBoxParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), s.owner, setup_dialog_proc,
                  reinterpret_cast<LPARAM>(ctx));
  int ok = ui_run_finish(&run);
  if (!ok) std::fprintf(stderr, "dialog_shot: %s\n", run.failure);
  std::printf("%d match records\n", ctx->record_count);
  mem_free_clear(&ctx->records);
  mem_free_clear(&ctx);
  DestroyWindow(s.owner);
  return ok ? 0 : 1;
}
