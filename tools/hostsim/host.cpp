#include "tools/hostsim/host.h"

#include <cstdio>
#include <cstring>


namespace {
const char kHostClass[] = "x7r_hostsim_host";
const char kPlayerClass[] = "x7r_hostsim_player";

hostsim *host_of(HWND window) {
  return reinterpret_cast<hostsim *>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void log_message(hostsim *h, int window, UINT msg, WPARAM wp, LPARAM lp) {
  hostsim_message m;
  m.window = window;
  m.message = msg;
  m.wparam = wp;
  m.lparam = lp;
  m.from_setup_flag = host_i32(h->plugin_record, PLUGIN_REC_FROM_SETUP) != 0;
  if (window >= 0) m.player_name = hostsim_player_name(h, window);
  h->messages.push_back(m);
}

LRESULT CALLBACK host_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  hostsim *h = host_of(window);
  if (!h || msg < 0x8000) return DefWindowProcA(window, msg, wp, lp);
  log_message(h, -1, msg, wp, lp);
  switch (msg) {
    case HOST_GET_GAME_SETUP:
      return reinterpret_cast<LRESULT>(h->game_setup);
    case HOST_GET_HANDLES:
      return reinterpret_cast<LRESULT>(h->handle_table);
    case HOST_GET_MODE:
      return reinterpret_cast<LRESULT>(h->mode_record);
    case HOST_GET_TURN:
      if (wp) *reinterpret_cast<int32_t *>(wp) = h->turn_player;
      if (lp) *reinterpret_cast<int32_t *>(lp) = h->turn_round;
      return 0;
    case HOST_START_GAME:
      ++h->start_game_count;
      if (h->copy_setup_names)
        for (int p = 0; p < 2; ++p)
          lstrcpynA(host_text(h->game_record, game_player_offset(GAME_REC_PLAYER_NAME, p)),
                    hostsim_setup_name(h, p), GAME_REC_NAME_SIZE);
      if (h->start_game_inside_send)
        h->start_game_result = hostsim_event(h, EVENT_GAME_START, 0);
      return 0;
    case HOST_ENTER_SCORE:
      h->posted_scores.push_back(static_cast<int32_t>(wp));
      return 0;
  }
  return DefWindowProcA(window, msg, wp, lp);
}

LRESULT CALLBACK player_proc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  hostsim *h = host_of(window);
  if (!h || msg < 0x8000) return DefWindowProcA(window, msg, wp, lp);
  int p = window == h->player_windows[1] ? 1 : 0;
  log_message(h, p, msg, wp, lp);
  return 0;
}

bool register_classes() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA wc;
  std::memset(&wc, 0, sizeof wc);
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpfnWndProc = host_proc;
  wc.lpszClassName = kHostClass;
  if (!RegisterClassA(&wc)) return false;
  wc.lpfnWndProc = player_proc;
  wc.lpszClassName = kPlayerClass;
  if (!RegisterClassA(&wc)) return false;
  done = true;
  return true;
}

void lay_out_records(hostsim *h) {
  std::memset(h->plugin_record, 0, sizeof h->plugin_record);
  std::memset(h->game_record, 0, sizeof h->game_record);
  std::memset(h->turn_states, 0, sizeof h->turn_states);
  std::memset(h->game_setup, 0, sizeof h->game_setup);
  std::memset(h->handle_table, 0, sizeof h->handle_table);
  std::memset(h->mode_record, 0, sizeof h->mode_record);
  host_set_ptr(h->plugin_record, PLUGIN_REC_GAME, h->game_record);
  host_set_ptr(h->game_record, GAME_REC_TURN_LIST, h->turn_states);
  for (int p = 0; p < 2; ++p) {
    host_set_ptr(h->handle_table, HANDLES_PLAYER_WINDOW + 4u * static_cast<uint32_t>(p),
                 h->player_windows[p]);
    lstrcpynA(host_text(h->game_record, game_player_offset(GAME_REC_PLAYER_NAME, p)),
              p == 0 ? "Player 1" : "Player 2", GAME_REC_NAME_SIZE);
  }
}
}  // namespace

namespace {
void reset_host(hostsim *h) {
  h->module = nullptr;
  h->get_plugin_info = nullptr;
  h->initialize = nullptr;
  h->event = nullptr;
  h->host_window = nullptr;
  h->player_windows[0] = h->player_windows[1] = nullptr;
  h->turn_player = h->turn_round = 0;
  h->start_game_inside_send = true;
  h->start_game_result = 0;
  h->start_game_count = 0;
  h->copy_setup_names = false;
  h->messages.clear();
  h->posted_scores.clear();
}

bool create_windows(hostsim *h, std::string *error) {
  if (!register_classes()) {
    if (error) *error = "cannot register window classes";
    return false;
  }
  HINSTANCE inst = GetModuleHandleA(nullptr);
  h->host_window = CreateWindowA(kHostClass, "hostsim", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                 100, 640, 480, nullptr, nullptr, inst, nullptr);
  for (int p = 0; p < 2; ++p)
    h->player_windows[p] = CreateWindowA(kPlayerClass, p == 0 ? "player 1" : "player 2",
                                         WS_CHILD | WS_VISIBLE, 10 + 310 * p, 10, 300, 200,
                                         h->host_window, nullptr, inst, nullptr);
  if (!h->host_window || !h->player_windows[0] || !h->player_windows[1]) {
    if (error) *error = "cannot create the host's windows";
    return false;
  }
  SetWindowLongPtrA(h->host_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
  for (int p = 0; p < 2; ++p)
    SetWindowLongPtrA(h->player_windows[p], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(h));
  lay_out_records(h);
  return true;
}

template <typename F> F export_of(HMODULE module, const char *name) {
  return reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
}
}  // namespace

bool hostsim_open(hostsim *h, const char *module_path, std::string *error) {
  reset_host(h);
  h->module = LoadLibraryA(module_path);
  if (!h->module) {
    if (error) *error = std::string("cannot load ") + module_path;
    return false;
  }
  h->get_plugin_info = export_of<get_plugin_info_fn>(h->module, "get_plugin_info");
  h->initialize = export_of<x7r_ghost_initialize_fn>(h->module, "x7r_ghost_initialize");
  h->event = export_of<x7r_ghost_fn>(h->module, "x7r_ghost");
  if (!h->get_plugin_info || !h->initialize || !h->event) {
    if (error) *error = "an export is missing";
    FreeLibrary(h->module);
    h->module = nullptr;
    return false;
  }
  return create_windows(h, error);
}

bool hostsim_open_linked(hostsim *h, get_plugin_info_fn info, x7r_ghost_initialize_fn init,
                         x7r_ghost_fn event, std::string *error) {
  reset_host(h);
  h->get_plugin_info = info;
  h->initialize = init;
  h->event = event;
  return create_windows(h, error);
}

void hostsim_close(hostsim *h) {
  if (h->host_window) DestroyWindow(h->host_window);
  h->host_window = nullptr;
  h->player_windows[0] = h->player_windows[1] = nullptr;
  if (h->module) FreeLibrary(h->module);
  h->module = nullptr;
}

int32_t hostsim_event(hostsim *h, int32_t code, int32_t param) {
  return h->event(h->host_window, code, h->plugin_record, param);
}

void hostsim_set_turn(hostsim *h, int32_t player, int32_t round) {
  h->turn_player = player;
  h->turn_round = round;
  int32_t index = host_i32(h->game_record, GAME_REC_TURN_INDEX);
  if (index < 0 || index >= HOSTSIM_TURN_ENTRIES) index = 0;
  unsigned char *entry = h->turn_states + TURN_ENTRY_SIZE * static_cast<uint32_t>(index);
  host_set_i32(entry, TURN_ENTRY_ROUND, round);
  host_set_i32(entry, TURN_ENTRY_PLAYER, player);
}

void hostsim_pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void *hostsim_context(const hostsim *h) { return host_ptr(h->plugin_record, PLUGIN_REC_CONTEXT); }

int32_t hostsim_controlled(const hostsim *h, int player) {
  return host_i32(h->game_record, game_player_offset(GAME_REC_CONTROLLED, player));
}

const char *hostsim_player_name(const hostsim *h, int player) {
  return reinterpret_cast<const char *>(h->game_record) +
         game_player_offset(GAME_REC_PLAYER_NAME, player);
}

const char *hostsim_setup_name(const hostsim *h, int player) {
  return reinterpret_cast<const char *>(h->game_setup) + SETUP_REC_NAME +
         SETUP_REC_NAME_SIZE * static_cast<uint32_t>(player);
}

int32_t hostsim_setup_start_score(const hostsim *h, int player) {
  return host_i32(h->game_setup, SETUP_REC_START_SCORE + 4u * static_cast<uint32_t>(player));
}

void hostsim_set_mode(hostsim *h, int32_t mode) { host_set_i32(h->mode_record, MODE_REC_MODE, mode); }

namespace {
volatile LONG g_seeded_tick;

DWORD WINAPI seeded_tick_count() {
  return static_cast<DWORD>(InterlockedExchangeAdd(&g_seeded_tick, 16) + 16);
}
}  // namespace

bool hostsim_seed_clock(hostsim *h, uint32_t seed) {
  if (!h->module) return false;
  unsigned char *base = reinterpret_cast<unsigned char *>(h->module);
  const IMAGE_DOS_HEADER *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  const IMAGE_NT_HEADERS *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY &dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return false;
  g_seeded_tick = static_cast<LONG>(seed);
  bool patched = false;
  for (const IMAGE_IMPORT_DESCRIPTOR *d =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
       d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char *>(base + d->Name), "KERNEL32.dll") != 0) continue;
    // The names come from the lookup table; the address table beside it is what calls go
    // through.
    const IMAGE_THUNK_DATA *names = reinterpret_cast<const IMAGE_THUNK_DATA *>(
        base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
    IMAGE_THUNK_DATA *slots = reinterpret_cast<IMAGE_THUNK_DATA *>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const IMAGE_IMPORT_BY_NAME *by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char *>(by_name->Name), "GetTickCount") != 0)
        continue;
      DWORD old = 0;
      if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old))
        return false;
      slots->u1.Function = reinterpret_cast<DWORD_PTR>(&seeded_tick_count);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      patched = true;
    }
  }
  return patched;
}
