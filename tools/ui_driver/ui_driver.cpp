#include "tools/ui_driver/ui_driver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
const DWORD kPollMs = 10;
const UINT kSendTimeoutMs = 10000;
// After a script that ended without failure, the time its last click gets to close the dialog.
const DWORD kSettleMs = 10000;
// The least time the folder chooser gets to fill its tree and take a selection, whatever the
// caller's step timeout: the first chooser opened on a cold shell (a fresh Wine prefix) is slow.
const DWORD kChooserMinMs = 40000;
// How long one chooser gets to take a selection before ui_choose_folder opens a new one, and
// how many it opens: the first chooser of a fresh Wine prefix was seen, about one time in
// nine, to select nothing at all for 40 s of repeated requests.
const DWORD kChooserTakeMs = 5000;
const int kChooserAttempts = 3;

LRESULT send(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, msg, wp, lp, SMTO_NORMAL, kSendTimeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

bool is_dialog_class(HWND window) {
  char name[16];
  if (!GetClassNameA(window, name, sizeof name)) return false;
  return std::strcmp(name, "#32770") == 0;
}

enum { MAX_FOUND = 32 };

struct window_search {
  HWND owner;        // null: any owner
  bool visible_only;
  HWND found[MAX_FOUND];
  int count;
};

BOOL CALLBACK collect_dialog(HWND window, LPARAM lp) {
  window_search *s = reinterpret_cast<window_search *>(lp);
  if (!is_dialog_class(window)) return TRUE;
  if (s->visible_only && !IsWindowVisible(window)) return TRUE;
  if (s->owner && GetWindow(window, GW_OWNER) != s->owner) return TRUE;
  if (s->count < MAX_FOUND) s->found[s->count++] = window;
  return TRUE;
}

int find_dialogs(DWORD thread, HWND owner, bool visible_only, window_search *s) {
  s->owner = owner;
  s->visible_only = visible_only;
  s->count = 0;
  EnumThreadWindows(thread, collect_dialog, reinterpret_cast<LPARAM>(s));
  return s->count;
}

DWORD WINAPI driver_thread(LPVOID param) {
  ui_run *run = static_cast<ui_run *>(param);
  run->script(run, run->arg);
  if (run->failed) {
    ui_close_all(run, 5000);
    return 0;
  }
  // The script's last action may still be in the UI thread's queue: give it time to end the
  // dialog, then close whatever is left.
  DWORD start = GetTickCount();
  window_search s;
  while (find_dialogs(run->ui_thread, nullptr, true, &s) > 0) {
    if (GetTickCount() - start > kSettleMs) {
      ui_fail(run, "a dialog was still open when the script ended");
      ui_close_all(run, 5000);
      break;
    }
    Sleep(kPollMs);
  }
  return 0;
}

struct static_search {
  char text[1024];
};

BOOL CALLBACK longest_static(HWND window, LPARAM lp) {
  static_search *s = reinterpret_cast<static_search *>(lp);
  char name[16];
  if (!GetClassNameA(window, name, sizeof name) || lstrcmpiA(name, "Static") != 0) return TRUE;
  char text[1024];
  text[0] = '\0';
  send(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  if (std::strlen(text) > std::strlen(s->text)) std::memcpy(s->text, text, sizeof text);
  return TRUE;
}

struct class_search {
  const char *class_name;
  HWND found;
};

BOOL CALLBACK find_child_class(HWND window, LPARAM lp) {
  class_search *s = reinterpret_cast<class_search *>(lp);
  char name[64];
  if (GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, s->class_name) == 0) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

void copy_text(char *to, int size, const char *from) {
  if (!to || size <= 0) return;
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(to, from, size);
}

// The text of the folder's last component: what the chooser's tree shows for it.
const char *last_component(const char *path) {
  const char *last = path;
  for (const char *p = path; *p; ++p)
    if ((*p == '\\' || *p == '/') && p[1]) last = p + 1;
  return last;
}

// The text of a tree item; empty when it has none.
std::string item_text(HWND tree, HTREEITEM item) {
  char text[MAX_PATH];
  text[0] = '\0';
  TVITEMA tv;
  std::memset(&tv, 0, sizeof tv);
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  send(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The selected item and its parents, outermost first ("Desktop > My Computer > ..."), for a
// failure that says where the chooser stood.
std::string selection_path(HWND tree) {
  std::string path;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return "nothing selected";
  for (int depth = 0; item && depth < 32; ++depth) {
    std::string text = item_text(tree, item);
    if (!path.empty()) text.append(" > ").append(path);
    path = text;
    item = reinterpret_cast<HTREEITEM>(
        send(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
  }
  return path;
}

bool tree_shows(HWND tree, const char *name) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return false;
  const std::string text = item_text(tree, item);
  size_t n = std::strlen(name);
  while (n > 0 && (name[n - 1] == '\\' || name[n - 1] == '/')) --n;
  return text.size() == n && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text.c_str(),
                                             static_cast<int>(n), name,
                                             static_cast<int>(n)) == CSTR_EQUAL;
}

// Presses button id of window until window is gone: a click that arrives while the window is
// still setting itself up can be lost, so it is repeated.
int press_until_gone(ui_run *run, HWND window, int id, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetDlgItem(window, id))
      ui_post_click(window, id);
    else
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    for (int i = 0; i < 50 && IsWindow(window); ++i) Sleep(kPollMs);
    if (IsWindow(window) && GetTickCount() - start > timeout_ms) {
      ui_fail(run, "a window did not close within %lu ms", static_cast<unsigned long>(timeout_ms));
      return 0;
    }
  }
  return 1;
}

// The chooser fills its tree while it opens; until the tree has its top item and the items
// under it, requests to it may be ignored.
HWND wait_for_tree(ui_run *run, HWND chooser, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    class_search cs = {"SysTreeView32", nullptr};
    EnumChildWindows(chooser, find_child_class, reinterpret_cast<LPARAM>(&cs));
    LRESULT root = cs.found ? send(cs.found, TVM_GETNEXTITEM, TVGN_ROOT, 0) : 0;
    if (root && send(cs.found, TVM_GETNEXTITEM, TVGN_CHILD, root) && GetDlgItem(chooser, IDOK))
      return cs.found;
    if (GetTickCount() - start > timeout_ms) break;
    Sleep(kPollMs);
  }
  ui_fail(run, "the folder chooser never showed its tree");
  return nullptr;
}

LRESULT CALLBACK owner_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(window, msg, wp, lp);
}
}  // namespace

void ui_run_start(ui_run *run, HWND owner, ui_script script, void *arg) {
  std::memset(run, 0, sizeof *run);
  run->ui_thread = GetCurrentThreadId();
  run->owner = owner;
  run->script = script;
  run->arg = arg;
  run->thread = CreateThread(nullptr, 0, driver_thread, run, 0, nullptr);
  if (!run->thread) ui_fail(run, "the driver thread could not be started");
}

int ui_run_finish(ui_run *run) {
  if (run->thread) {
    for (;;) {
      DWORD r = MsgWaitForMultipleObjects(1, &run->thread, FALSE, INFINITE, QS_ALLINPUT);
      if (r != WAIT_OBJECT_0 + 1) break;
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    CloseHandle(run->thread);
    run->thread = nullptr;
  }
  return run->failed ? 0 : 1;
}

void ui_fail(ui_run *run, const char *format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  size_t used = std::strlen(run->failure);
  if (used + 3 < sizeof run->failure) {
    std::snprintf(run->failure + used, sizeof run->failure - used, "%s%s", used ? "; " : "",
                  text);
  }
  InterlockedExchange(&run->failed, 1);
}

HWND ui_wait_dialog(ui_run *run, HWND owner, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  window_search s;
  for (;;) {
    if (find_dialogs(run->ui_thread, owner, true, &s) > 0) return s.found[0];
    if (GetTickCount() - start > timeout_ms) break;
    Sleep(kPollMs);
  }
  ui_fail(run, "no dialog appeared within %lu ms", static_cast<unsigned long>(timeout_ms));
  return nullptr;
}

int ui_dialog_open(ui_run *run, HWND owner) {
  window_search s;
  return find_dialogs(run->ui_thread, owner, true, &s) > 0 ? 1 : 0;
}

int ui_wait_message_box(ui_run *run, HWND owner, DWORD timeout_ms, char *text, int text_size,
                        char *caption, int caption_size) {
  copy_text(text, text_size, "");
  copy_text(caption, caption_size, "");
  DWORD start = GetTickCount();
  window_search s;
  while (find_dialogs(run->ui_thread, owner, true, &s) == 0) {
    if (GetTickCount() - start > timeout_ms) {
      ui_fail(run, "no message box appeared within %lu ms",
              static_cast<unsigned long>(timeout_ms));
      return 0;
    }
    Sleep(kPollMs);
  }
  HWND box = s.found[0];
  static_search st;
  st.text[0] = '\0';
  HWND label = GetDlgItem(box, 0xFFFF);
  if (label) send(label, WM_GETTEXT, sizeof st.text, reinterpret_cast<LPARAM>(st.text));
  if (!st.text[0]) EnumChildWindows(box, longest_static, reinterpret_cast<LPARAM>(&st));
  copy_text(text, text_size, st.text);
  char title[256];
  title[0] = '\0';
  send(box, WM_GETTEXT, sizeof title, reinterpret_cast<LPARAM>(title));
  copy_text(caption, caption_size, title);
  return press_until_gone(run, box, IDOK, timeout_ms);
}

int ui_wait_gone(ui_run *run, HWND window, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start > timeout_ms) {
      ui_fail(run, "a window did not close within %lu ms", static_cast<unsigned long>(timeout_ms));
      return 0;
    }
    Sleep(kPollMs);
  }
  return 1;
}

int ui_get_text(HWND dialog, int id, char *text, int size) {
  if (size <= 0) return 0;
  text[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  return static_cast<int>(
      send(control, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int ui_is_checked(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && send(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

int ui_is_enabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control) ? 1 : 0;
}

int ui_combo_count(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return 0;
  LRESULT n = send(control, CB_GETCOUNT, 0, 0);
  return n < 0 ? 0 : static_cast<int>(n);
}

int ui_combo_selection(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return -1;
  return static_cast<int>(send(control, CB_GETCURSEL, 0, 0));
}

int ui_combo_item(HWND dialog, int id, int index, char *text, int size) {
  if (size <= 0) return 0;
  text[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control || index < 0 || index >= ui_combo_count(dialog, id)) return 0;
  LRESULT len = send(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (len < 0 || len >= size) return 0;
  send(control, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return static_cast<int>(len);
}

int ui_combo_select_index(HWND dialog, int id, int index) {
  HWND control = GetDlgItem(dialog, id);
  if (!control || index < 0 || index >= ui_combo_count(dialog, id)) return -1;
  send(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
  return index;
}

int ui_combo_select_text(HWND dialog, int id, const char *text) {
  int n = ui_combo_count(dialog, id);
  for (int i = 0; i < n; ++i) {
    char item[1024];
    ui_combo_item(dialog, id, i, item, sizeof item);
    if (std::strcmp(item, text) == 0) return ui_combo_select_index(dialog, id, i);
  }
  return -1;
}

void ui_click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control) send(control, BM_CLICK, 0, 0);
}

void ui_post_click(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control) PostMessageA(control, BM_CLICK, 0, 0);
}

void ui_post_key(HWND window, UINT virtual_key) {
  UINT scan = MapVirtualKeyA(virtual_key, 0);
  // The key's flags as the keyboard sends them: repeat count 1, the scan code in bits 16-23,
  // and for the key-up bits 30 and 31 set (the LPARAM's bit pattern, not its value).
  const UINT down = 1 | (scan << 16);
  const UINT up = down | (3u << 30);
  PostMessageA(window, WM_KEYDOWN, virtual_key, static_cast<LPARAM>(down));
  PostMessageA(window, WM_KEYUP, virtual_key, static_cast<LPARAM>(up));
}

void ui_post_close_box(HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }

namespace {
enum chooser_outcome { CHOOSER_DONE, CHOOSER_NOT_TAKEN, CHOOSER_FAILED };

// The top items of the tree and the items under each, for a message that says what the
// chooser showed.
std::string tree_outline(HWND tree) {
  std::string out;
  HTREEITEM top = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (int i = 0; top && i < 8; ++i) {
    if (!out.empty()) out += "; ";
    out += item_text(tree, top) + " [";
    HTREEITEM child = reinterpret_cast<HTREEITEM>(
        send(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(top)));
    for (int k = 0; child && k < 12; ++k) {
      out += (k ? ", " : "") + item_text(tree, child);
      child = reinterpret_cast<HTREEITEM>(
          send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child)));
    }
    out += "]";
    top = reinterpret_cast<HTREEITEM>(
        send(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(top)));
  }
  return out.empty() ? "an empty tree" : out;
}

// Selects folder in the open chooser until its tree shows it (at most take_ms), then presses
// OK; folder null presses Cancel. CHOOSER_NOT_TAKEN: the tree never took the selection, the
// chooser is still open and *where says what it showed.
chooser_outcome drive_chooser(ui_run *run, HWND chooser, const char *folder, DWORD timeout_ms,
                              DWORD take_ms, std::string *where) {
  HWND tree = wait_for_tree(run, chooser, timeout_ms);
  if (!tree) return CHOOSER_FAILED;
  if (!folder) return press_until_gone(run, chooser, IDCANCEL, timeout_ms) ? CHOOSER_DONE : CHOOSER_FAILED;
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, folder, -1, wide, MAX_PATH)) {
    ui_fail(run, "folder path cannot be converted");
    return CHOOSER_FAILED;
  }
  const char *name = last_component(folder);
  DWORD start = GetTickCount();
  // The first selection request can be ignored while the chooser is still filling its tree:
  // repeat it until the tree shows the folder.
  for (;;) {
    send(chooser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide));
    for (int i = 0; i < 10; ++i) {
      if (tree_shows(tree, name))
        return press_until_gone(run, chooser, IDOK, timeout_ms) ? CHOOSER_DONE : CHOOSER_FAILED;
      Sleep(kPollMs);
    }
    if (GetTickCount() - start > take_ms) break;
  }
  *where = "its selection stayed at " + selection_path(tree) + "; the tree held " +
           tree_outline(tree);
  return CHOOSER_NOT_TAKEN;
}
}  // namespace

int ui_chooser_selection(ui_run *run, HWND chooser, char *text, int size, DWORD timeout_ms) {
  if (size <= 0) return 0;
  text[0] = '\0';
  HWND tree = wait_for_tree(run, chooser, timeout_ms);
  if (!tree) return 0;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return 0;
  // cppcheck-suppress lstrcpynACalled
  lstrcpynA(text, item_text(tree, item).c_str(), size);
  // cppcheck-suppress lstrlenACalled
  return lstrlenA(text);
}

int ui_drive_folder_chooser(ui_run *run, HWND chooser, const char *folder, DWORD timeout_ms) {
  if (timeout_ms < kChooserMinMs) timeout_ms = kChooserMinMs;
  std::string where;
  chooser_outcome r = drive_chooser(run, chooser, folder, timeout_ms, timeout_ms, &where);
  if (r == CHOOSER_NOT_TAKEN)
    ui_fail(run, "the folder chooser never showed %s (%s)", folder, where.c_str());
  return r == CHOOSER_DONE ? 1 : 0;
}

int ui_choose_folder(ui_run *run, HWND dialog, int button_id, const char *folder,
                     DWORD timeout_ms) {
  if (timeout_ms < kChooserMinMs) timeout_ms = kChooserMinMs;
  std::string where;
  for (int attempt = 1;; ++attempt) {
    ui_post_click(dialog, button_id);
    HWND chooser = ui_wait_dialog(run, dialog, timeout_ms);
    if (!chooser) return 0;
    chooser_outcome r = drive_chooser(run, chooser, folder, timeout_ms, kChooserTakeMs, &where);
    if (r == CHOOSER_DONE) return 1;
    if (r == CHOOSER_FAILED) return 0;
    if (attempt == kChooserAttempts) break;
    // A chooser whose tree would not take the selection: cancel it (which changes nothing)
    // and open a new one. Said on the error stream, so that it is seen.
    std::fprintf(stderr, "ui_driver: the folder chooser did not take %s (%s); opening it again\n",
                 folder, where.c_str());
    if (!press_until_gone(run, chooser, IDCANCEL, timeout_ms)) return 0;
  }
  ui_fail(run, "the folder chooser never showed %s in %d tries (%s)", folder, kChooserAttempts,
          where.c_str());
  return 0;
}

int ui_close_all(ui_run *run, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  int closed = 0;
  window_search s;
  while (find_dialogs(run->ui_thread, nullptr, true, &s) > 0) {
    // Innermost first: a window that owns no other window in the list.
    HWND leaf = s.found[0];
    for (int i = 0; i < s.count; ++i) {
      bool owns = false;
      for (int j = 0; j < s.count; ++j)
        if (j != i && GetWindow(s.found[j], GW_OWNER) == s.found[i]) owns = true;
      if (!owns) {
        leaf = s.found[i];
        break;
      }
    }
    ++closed;
    const UINT steps[3] = {IDCANCEL, 0, IDOK};
    for (int k = 0; k < 3 && IsWindow(leaf); ++k) {
      if (steps[k] == 0)
        PostMessageA(leaf, WM_CLOSE, 0, 0);
      else
        PostMessageA(leaf, WM_COMMAND, MAKEWPARAM(steps[k], BN_CLICKED), 0);
      for (int i = 0; i < 30 && IsWindow(leaf); ++i) Sleep(kPollMs);
    }
    if (GetTickCount() - start > timeout_ms) break;
  }
  return closed;
}

HWND ui_create_owner(int x, int y, int width, int height) {
  static bool registered = false;
  const char kClass[] = "x7r_ui_owner";
  if (!registered) {
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof wc);
    wc.lpfnWndProc = owner_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    registered = true;
  }
  HWND w = CreateWindowExA(0, kClass, "owner", WS_POPUP | WS_VISIBLE, x, y, width, height,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  return w;
}
