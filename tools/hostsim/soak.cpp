#include "tools/hostsim/soak.h"

#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/host_interface.h"
#include "tools/hostsim/game.h"
#include "tools/hostsim/setup_fill.h"
#include "tools/hostsim/xorshift.h"

namespace {

// ---- measuring ----

void heap_totals(long *bytes, long *blocks) {
  *bytes = *blocks = 0;
  HANDLE heaps[256];
  DWORD n = GetProcessHeaps(256, heaps);
  if (n > 256) n = 256;
  for (DWORD i = 0; i < n; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry;
    std::memset(&entry, 0, sizeof entry);
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
        *bytes += static_cast<long>(entry.cbData);
        ++*blocks;
      }
    }
    HeapUnlock(heaps[i]);
  }
}

// Handle values are multiples of 4 handed out from the bottom of the process's table; this
// program holds a few hundred at most, so the first 16,384 values cover it with room to spare.
long probe_handles() {
  long n = 0;
  for (ULONG_PTR v = 4; v < 0x10000; v += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(v), &flags)) ++n;
  }
  return n;
}

struct window_count {
  DWORD process;
  long n;
};

BOOL CALLBACK count_child(HWND window, LPARAM arg) {
  window_count *c = reinterpret_cast<window_count *>(arg);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == c->process) ++c->n;
  return TRUE;
}

BOOL CALLBACK count_top(HWND window, LPARAM arg) {
  window_count *c = reinterpret_cast<window_count *>(arg);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == c->process) {
    ++c->n;
    EnumChildWindows(window, count_child, arg);
  }
  return TRUE;
}

long count_windows() {
  window_count c = {GetCurrentProcessId(), 0};
  EnumWindows(count_top, reinterpret_cast<LPARAM>(&c));
  // Message-only windows are USER objects too.
  for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
       w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
    count_top(w, reinterpret_cast<LPARAM>(&c));
  return c.n;
}

// The GDI handle table holds at most 65,536 entries; a handle given by its index alone is
// taken by platforms that check the upper word only when it is set, so each live entry
// answers with its object type.
long probe_gdi() {
  long n = 0;
  for (ULONG_PTR v = 1; v < 0x10000; ++v)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(v))) ++n;
  return n;
}

void keep_highest(soak_figures *to, const soak_figures &f) {
  if (f.heap_bytes > to->heap_bytes) to->heap_bytes = f.heap_bytes;
  if (f.heap_blocks > to->heap_blocks) to->heap_blocks = f.heap_blocks;
  if (f.handles > to->handles) to->handles = f.handles;
  if (f.user_objects > to->user_objects) to->user_objects = f.user_objects;
  if (f.gdi_objects > to->gdi_objects) to->gdi_objects = f.gdi_objects;
}

void keep_lowest(soak_figures *to, const soak_figures &f) {
  if (f.heap_bytes < to->heap_bytes) to->heap_bytes = f.heap_bytes;
  if (f.heap_blocks < to->heap_blocks) to->heap_blocks = f.heap_blocks;
  if (f.handles < to->handles) to->handles = f.handles;
  if (f.user_objects < to->user_objects) to->user_objects = f.user_objects;
  if (f.gdi_objects < to->gdi_objects) to->gdi_objects = f.gdi_objects;
}

uint32_t next(uint32_t *state) { return xorshift32(state); }

// ---- the match folder's changes ----

const char kAddedFile[] = "soak_added.csv";
const char kAddedFolder[] = "soak_folder.csv";

std::string first_match_file(const std::string &folder) {
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA((folder + "\\*.csv").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return std::string();
  std::string found;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found = folder + "\\" + entry.cFileName;
  } while (found.empty() && FindNextFileA(listing, &entry));
  FindClose(listing);
  return found;
}
}  // namespace

void soak_measure(soak_figures *f, soak_sources *sources) {
  soak_sources s = {"GetProcessHandleCount", "GetGuiResources", "GetGuiResources"};
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) {
    f->handles = static_cast<long>(handles);
  } else {
    f->handles = probe_handles();
    s.handles = "handle values probed";
  }
  f->user_objects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  if (f->user_objects == 0) {
    f->user_objects = count_windows();
    s.user_objects = "windows counted";
  }
  f->gdi_objects = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
  if (f->gdi_objects == 0) {
    f->gdi_objects = probe_gdi();
    s.gdi_objects = "handle table probed";
  }
  // The heap last: the counts above may take blocks of their own the first time they run.
  heap_totals(&f->heap_bytes, &f->heap_blocks);
  if (sources) *sources = s;
}

const char *soak_path_name(soak_path path) {
  static const char *const names[SOAK_PATHS] = {"Game On", "Cancel", "refused Game On",
                                                "Browse and back"};
  return path >= 0 && path < SOAK_PATHS ? names[path] : "?";
}

const char *soak_change_name(soak_change change) {
  static const char *const names[SOAK_CHANGES] = {"unchanged", "file added", "file removed",
                                                  "file unreadable", "folder named .csv"};
  return change >= 0 && change < SOAK_CHANGES ? names[change] : "?";
}

soak_choice soak_draw(uint32_t *state) {
  soak_choice c;
  c.random = next(state) % 2 == 1;
  c.hidden = c.random && next(state) % 2 == 1;
  c.first = next(state) % 2 == 1;
  c.mode = static_cast<int32_t>(next(state) % 2);
  c.start_pick = next(state);
  c.player_pick = next(state);
  c.legs = 1 + static_cast<int>(next(state) % 3);
  c.human_seed = next(state);
  // Game On in half the cycles, the other paths an eighth each; the folder changes before a
  // third of the cycles.
  const uint32_t p = next(state) % 16;
  c.path = p < 8 ? SOAK_GAME_ON : p < 11 ? SOAK_CANCEL : p < 14 ? SOAK_REFUSED : SOAK_BROWSE;
  const uint32_t f = next(state) % 12;
  c.change = f < 8 ? SOAK_UNCHANGED : static_cast<soak_change>(f - 7);
  return c;
}

bool soak_change_folder(const soak_folders &folders, soak_change change, HANDLE *held,
                        std::string *error) {
  if (*held != INVALID_HANDLE_VALUE) CloseHandle(*held);
  *held = INVALID_HANDLE_VALUE;
  if (folders.matches.empty() || folders.other.empty()) return true;
  const std::string file = folders.matches + "\\" + kAddedFile;
  const std::string folder = folders.matches + "\\" + kAddedFolder;
  // A folder named like a match file stays for one cycle.
  RemoveDirectoryA(folder.c_str());
  switch (change) {
    case SOAK_UNCHANGED:
      return true;
    case SOAK_ADD_FILE: {
      const std::string from = first_match_file(folders.other);
      if (from.empty() || !CopyFileA(from.c_str(), file.c_str(), FALSE)) {
        *error = "cannot write " + file + " from " + (from.empty() ? "(none)" : from) +
                 ", error " + std::to_string(GetLastError());
        return false;
      }
      return true;
    }
    case SOAK_REMOVE_FILE:
      DeleteFileA(file.c_str());
      return true;
    case SOAK_LOCK_FILE: {
      const std::string from = first_match_file(folders.other);
      if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
          (from.empty() || !CopyFileA(from.c_str(), file.c_str(), FALSE))) {
        *error = "cannot write " + file + " from " + (from.empty() ? "(none)" : from) +
                 ", error " + std::to_string(GetLastError());
        return false;
      }
      // Open without sharing, as a program writing the file would: the plug-in cannot read it.
      *held = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
      if (*held == INVALID_HANDLE_VALUE) {
        *error = "cannot hold " + file + " open";
        return false;
      }
      return true;
    }
    case SOAK_ADD_FOLDER:
      if (!CreateDirectoryA(folder.c_str(), nullptr)) {
        *error = "cannot make " + folder;
        return false;
      }
      return true;
    case SOAK_CHANGES:
      break;
  }
  return true;
}

bool soak_cycle(hostsim *h, const soak_choice &choice, const soak_folders &folders,
                std::string *error) {
  soak_choice c = choice;
  if (c.path == SOAK_BROWSE && (folders.matches.empty() || folders.other.empty()))
    c.path = SOAK_GAME_ON;
  h->messages.clear();
  h->posted_scores.clear();
  hostsim_set_mode(h, c.mode);
  const int started = h->start_game_count;
  setup_choice fill = setup_choice_none();
  fill.start_pick = c.start_pick;
  fill.player_pick = c.player_pick;
  fill.random = c.random;
  fill.hidden = c.hidden;
  fill.ghost_first = c.first;
  fill.cancel = c.path == SOAK_CANCEL;
  fill.refuse_first = c.path == SOAK_REFUSED;
  if (c.path == SOAK_BROWSE) fill.browse_to = {folders.other, folders.matches};
  std::string failure;
  setup_run(h, &fill, &failure);
  if (!failure.empty()) {
    *error = std::string("the setup dialog (") + soak_path_name(c.path) + "): " + failure;
    hostsim_event(h, EVENT_RELEASE);
    return false;
  }
  const bool wants_game = c.path != SOAK_CANCEL;
  if (h->start_game_count != started + (wants_game ? 1 : 0)) {
    *error = wants_game ? std::string(soak_path_name(c.path)) + " started no game"
                        : "Cancel started a game";
    hostsim_event(h, EVENT_RELEASE);
    return false;
  }
  bool ok = true;
  if (wants_game) {
    game_options o;
    game_default_options(&o);
    o.legs = c.legs;
    o.seed = c.human_seed;
    o.keep_legs = false;
    o.release_at_end = true;
    game_transcript t;
    game_play(h, o, &t);
    ok = t.ok;
    if (!ok) *error = "the game stopped: " + t.error;
  } else {
    hostsim_event(h, EVENT_RELEASE);
  }
  hostsim_pump();
  // What the host kept of the game goes too, so that only what the plug-in and the platform
  // hold is measured.
  std::vector<hostsim_message>().swap(h->messages);
  std::vector<int32_t>().swap(h->posted_scores);
  if (ok && hostsim_context(h) != nullptr) {
    *error = "the plug-in's context is still on the record after the release event";
    ok = false;
  }
  return ok;
}

bool soak_run(hostsim *h, int cycles, int warm_up, uint32_t seed, const soak_folders &folders,
              soak_report *r) {
  r->cycles = 0;
  r->warm_up = warm_up;
  r->error.clear();
  r->after.clear();
  r->module_after.clear();
  r->after.reserve(static_cast<size_t>(cycles));
  r->module_after.reserve(static_cast<size_t>(cycles));
  for (int &n : r->paths) n = 0;
  for (int &n : r->changes) n = 0;
  r->module_counted = false;
  r->reach = holdings_reach{0, 0};
  std::memset(&r->module_start, 0, sizeof r->module_start);
  if (h->module) {
    std::string why;
    if (!holdings_attach(h->module, &r->reach, &why)) {
      r->error = "the module's imports cannot be counted: " + why;
      return false;
    }
    r->module_counted = true;
    holdings_read(&r->module_start);
  }
  // The folder chooser needs COM on the host's thread, as a host that offers it has.
  const bool com = !folders.other.empty() && SUCCEEDED(OleInitialize(nullptr));
  soak_measure(&r->before, &r->sources);
  r->baseline = r->highest = r->lowest = r->before;
  uint32_t state = seed ? seed : 1;
  HANDLE held = INVALID_HANDLE_VALUE;
  bool ok = true;
  for (int i = 0; i < cycles && ok; ++i) {
    soak_choice c = soak_draw(&state);
    // The warm-up takes every path and every change once, in turn: the platform makes some of
    // what they use the first time (the folder chooser's shell lists and icons, a sharing
    // violation's), which is no leak and must not fall into the comparison.
    if (i < warm_up) {
      c.path = static_cast<soak_path>(i % SOAK_PATHS);
      c.change = static_cast<soak_change>(i % SOAK_CHANGES);
    }
    if (folders.matches.empty() || folders.other.empty()) {
      c.change = SOAK_UNCHANGED;
      if (c.path == SOAK_BROWSE) c.path = SOAK_GAME_ON;
    }
    std::string error;
    ok = soak_change_folder(folders, c.change, &held, &error) && soak_cycle(h, c, folders, &error);
    if (!ok) {
      char at[64];
      std::snprintf(at, sizeof at, "cycle %d: ", i + 1);
      r->error = at + error;
      break;
    }
    ++r->paths[c.path];
    ++r->changes[c.change];
    // The file held open is the soak's, not the module's: it is closed before the measure.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
    if (r->module_counted) {
      module_holdings m;
      holdings_read(&m);
      r->module_after.push_back(m);
    }
    soak_figures f;
    soak_measure(&f, nullptr);
    r->after.push_back(f);
    ++r->cycles;
    if (i + 1 == warm_up) r->baseline = r->highest = r->lowest = f;
    if (i < warm_up) continue;
    if (warm_up == 0 && i == 0) r->baseline = r->highest = r->lowest = f;
    keep_highest(&r->highest, f);
    keep_lowest(&r->lowest, f);
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  std::string cleanup;
  soak_change_folder(folders, SOAK_REMOVE_FILE, &held, &cleanup);
  if (r->module_counted) holdings_detach();
  if (com) OleUninitialize();
  return ok;
}

namespace {
struct figure {
  const char *name;
  long soak_figures::*field;
};
const figure kFigures[] = {
    {"heap bytes", &soak_figures::heap_bytes},
    {"heap blocks", &soak_figures::heap_blocks},
    {"kernel handles", &soak_figures::handles},
    {"USER objects", &soak_figures::user_objects},
    {"GDI objects", &soak_figures::gdi_objects},
};

long median(std::vector<long> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
}  // namespace

void soak_thirds(const soak_report &r, soak_figures *first, soak_figures *last, int *distance) {
  *first = *last = soak_figures{0, 0, 0, 0, 0};
  *distance = 0;
  const size_t from = static_cast<size_t>(r.warm_up);
  if (r.after.size() < from + 3) return;
  const size_t compared = r.after.size() - from;
  const size_t third = compared / 3;
  for (const figure &fig : kFigures) {
    std::vector<long> a, b;
    for (size_t k = 0; k < third; ++k) {
      a.push_back(r.after[from + k].*fig.field);
      b.push_back(r.after[r.after.size() - third + k].*fig.field);
    }
    first->*fig.field = median(a);
    last->*fig.field = median(b);
  }
  *distance = static_cast<int>(compared - third);
}

bool soak_process_judged(const soak_report &r) {
  return r.after.size() >= static_cast<size_t>(r.warm_up) + SOAK_FEWEST_JUDGED;
}

std::string soak_verdict(const soak_report &r) {
  std::string out;
  char line[256];
  // The module's own holdings: exactly where they stood before the first cycle.
  if (r.module_counted) {
    for (int k = 0; k <= HOLDING_KINDS; ++k) {
      const bool bytes = k == HOLDING_KINDS;
      const long start = bytes ? r.module_start.heap_bytes : r.module_start.held[k];
      for (size_t i = 0; i < r.module_after.size(); ++i) {
        const long v = bytes ? r.module_after[i].heap_bytes : r.module_after[i].held[k];
        if (v == start) continue;
        std::snprintf(line, sizeof line, "the module's %s: %ld after the release of cycle %u, %ld at the start\n",
                      bytes ? "heap bytes" : holding_name(static_cast<holding_kind>(k)), v,
                      static_cast<unsigned>(i + 1), start);
        out += line;
        break;
      }
    }
    // Every cycle opens the dialog and reads the folder: a count that never saw the module take
    // what that needs would miss its leaks too (a call reached by a way not pointed at it).
    const holding_kind seen[] = {HOLDING_HEAP_BLOCKS, HOLDING_KERNEL_HANDLES,
                                 HOLDING_FIND_HANDLES, HOLDING_WINDOWS, HOLDING_CURSOR};
    if (!r.module_after.empty())
      for (holding_kind k : seen)
        if (r.module_after.back().taken[k] == 0) {
          std::snprintf(line, sizeof line,
                        "the module was never seen taking %s at its imports: the count misses them\n",
                        holding_name(k));
          out += line;
        }
  }
  // The whole process: the rule on growth between the first and the last third.
  soak_figures first, last;
  int distance = 0;
  soak_thirds(r, &first, &last, &distance);
  if (distance > 0 && soak_process_judged(r)) {
    for (const figure &fig : kFigures) {
      const bool bytes = fig.field == &soak_figures::heap_bytes;
      const long allowed = bytes ? SOAK_BYTE_ALLOWANCE + SOAK_BYTES_PER_CYCLE * static_cast<long>(distance)
                                 : SOAK_COUNT_ALLOWANCE + distance / SOAK_CYCLES_PER_OBJECT;
      const long rise = last.*fig.field - first.*fig.field;
      if (rise <= allowed) continue;
      std::snprintf(line, sizeof line,
                    "the process's %s grew: median %ld over the first third, %ld over the last, "
                    "%ld more where %ld are allowed over %d cycles\n",
                    fig.name, first.*fig.field, last.*fig.field, rise, allowed, distance);
      out += line;
    }
  }
  return out;
}

std::string soak_format(const soak_report &r) {
  std::string out;
  char line[320];
  std::snprintf(line, sizeof line, "cycles: %d (the first %d a warm-up for the process's figures)\n",
                r.cycles, r.warm_up);
  out += line;
  out += "paths:";
  for (int p = 0; p < SOAK_PATHS; ++p) {
    std::snprintf(line, sizeof line, "%s %s %d", p ? "," : "", soak_path_name(static_cast<soak_path>(p)),
                  r.paths[p]);
    out += line;
  }
  out += "\nfolder before a cycle:";
  for (int c = 0; c < SOAK_CHANGES; ++c) {
    std::snprintf(line, sizeof line, "%s %s %d", c ? "," : "",
                  soak_change_name(static_cast<soak_change>(c)), r.changes[c]);
    out += line;
  }
  out += "\n";
  if (r.module_counted) {
    std::snprintf(line, sizeof line,
                  "the module's own holdings, counted at its imports (%d import slots, %d copies in "
                  "its data):\n",
                  r.reach.imports, r.reach.data_copies);
    out += line;
    std::snprintf(line, sizeof line, "  %-22s %9s %9s %9s %12s\n", "", "at start", "highest",
                  "last", "given, run");
    out += line;
    module_holdings high = r.module_start, last = r.module_start;
    for (const module_holdings &m : r.module_after) {
      for (int k = 0; k < HOLDING_KINDS; ++k)
        if (m.held[k] > high.held[k]) high.held[k] = m.held[k];
      if (m.heap_bytes > high.heap_bytes) high.heap_bytes = m.heap_bytes;
      last = m;
    }
    for (int k = 0; k <= HOLDING_KINDS; ++k) {
      const bool bytes = k == HOLDING_KINDS;
      if (bytes)
        std::snprintf(line, sizeof line, "  %-22s %9ld %9ld %9ld\n", "heap bytes",
                      r.module_start.heap_bytes, high.heap_bytes, last.heap_bytes);
      else
        std::snprintf(line, sizeof line, "  %-22s %9ld %9ld %9ld %12ld\n",
                      holding_name(static_cast<holding_kind>(k)), r.module_start.held[k],
                      high.held[k], last.held[k], last.taken[k]);
      out += line;
    }
  } else {
    out += "the module's own holdings: not counted (no module loaded)\n";
  }
  out += "the process's figures, after each release:\n";
  std::snprintf(line, sizeof line, "  %-20s %12s %12s %12s %12s %12s\n", "", "heap bytes",
                "heap blocks", "handles", "USER objects", "GDI objects");
  out += line;
  soak_figures first, third_last;
  int distance = 0;
  soak_thirds(r, &first, &third_last, &distance);
  struct row {
    const char *name;
    const soak_figures *f;
  } const rows[] = {
      {"before", &r.before},   {"after the warm-up", &r.baseline},
      {"lowest", &r.lowest},   {"highest", &r.highest},
      {"first third median", &first}, {"last third median", &third_last},
  };
  for (const row &w : rows) {
    std::snprintf(line, sizeof line, "  %-20s %12ld %12ld %12ld %12ld %12ld\n", w.name,
                  w.f->heap_bytes, w.f->heap_blocks, w.f->handles, w.f->user_objects,
                  w.f->gdi_objects);
    out += line;
  }
  std::snprintf(line, sizeof line,
                "  counted by: heap bytes and blocks HeapWalk over every heap, handles %s, USER "
                "objects %s, GDI objects %s\n",
                r.sources.handles, r.sources.user_objects, r.sources.gdi_objects);
  out += line;
  std::snprintf(line, sizeof line,
                "  rule: last third's median over the first's (%d cycles apart) at most %d + 1 per "
                "%d cycles for a count, %d + %d a cycle for bytes\n",
                distance, SOAK_COUNT_ALLOWANCE, SOAK_CYCLES_PER_OBJECT, SOAK_BYTE_ALLOWANCE,
                SOAK_BYTES_PER_CYCLE);
  out += line;
  return out;
}
