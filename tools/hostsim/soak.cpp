#include "tools/hostsim/soak.h"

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
  return c;
}

bool soak_cycle(hostsim *h, const soak_choice &choice, std::string *error) {
  h->messages.clear();
  h->posted_scores.clear();
  hostsim_set_mode(h, choice.mode);
  const int started = h->start_game_count;
  setup_choice fill = setup_choice_none();
  fill.start_pick = choice.start_pick;
  fill.player_pick = choice.player_pick;
  fill.random = choice.random;
  fill.hidden = choice.hidden;
  fill.ghost_first = choice.first;
  std::string failure;
  setup_run(h, &fill, &failure);
  if (!failure.empty()) {
    *error = "the setup dialog: " + failure;
    hostsim_event(h, EVENT_RELEASE);
    return false;
  }
  if (h->start_game_count != started + 1) {
    *error = "Game On started no game";
    hostsim_event(h, EVENT_RELEASE);
    return false;
  }
  game_options o;
  game_default_options(&o);
  o.legs = choice.legs;
  o.seed = choice.human_seed;
  o.keep_legs = false;
  o.release_at_end = true;
  bool ok;
  {
    game_transcript t;
    game_play(h, o, &t);
    ok = t.ok;
    if (!ok) *error = "the game stopped: " + t.error;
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

bool soak_run(hostsim *h, int cycles, int warm_up, uint32_t seed, soak_report *r) {
  r->cycles = 0;
  r->warm_up = warm_up;
  r->error.clear();
  r->after.clear();
  r->after.reserve(static_cast<size_t>(cycles));
  soak_measure(&r->before, &r->sources);
  r->baseline = r->highest = r->lowest = r->before;
  r->first_tenth_highest = r->last_tenth_highest = soak_figures{0, 0, 0, 0, 0};
  uint32_t state = seed ? seed : 1;
  const int compared = cycles - warm_up;
  const int tenth = compared >= 10 ? compared / 10 : (compared > 0 ? 1 : 0);
  for (int i = 0; i < cycles; ++i) {
    soak_choice c = soak_draw(&state);
    std::string error;
    if (!soak_cycle(h, c, &error)) {
      char at[64];
      std::snprintf(at, sizeof at, "cycle %d: ", i + 1);
      r->error = at + error;
      return false;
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
    const int k = i - warm_up;
    if (k < tenth) keep_highest(&r->first_tenth_highest, f);
    if (k >= compared - tenth) keep_highest(&r->last_tenth_highest, f);
  }
  return true;
}

std::string soak_verdict(const soak_report &r) {
  struct figure {
    const char *name;
    long soak_figures::*field;
    long slack;
  } const figures[] = {
      {"heap bytes", &soak_figures::heap_bytes, SOAK_HEAP_BYTE_SLACK},
      {"heap blocks", &soak_figures::heap_blocks, 0},
      {"kernel handles", &soak_figures::handles, 0},
      {"USER objects", &soak_figures::user_objects, 0},
      {"GDI objects", &soak_figures::gdi_objects, 0},
  };
  std::string out;
  char line[256];
  for (const figure &fig : figures) {
    const long base = r.baseline.*fig.field;
    for (size_t i = static_cast<size_t>(r.warm_up); i < r.after.size(); ++i) {
      const long v = r.after[i].*fig.field;
      if (v > base + fig.slack || v < base - fig.slack) {
        std::snprintf(line, sizeof line, "%s: %ld after the release of cycle %u, baseline %ld\n",
                      fig.name, v, static_cast<unsigned>(i + 1), base);
        out += line;
        break;
      }
    }
    if (r.last_tenth_highest.*fig.field > r.first_tenth_highest.*fig.field + fig.slack) {
      std::snprintf(line, sizeof line, "%s grew: highest %ld in the first tenth, %ld in the last\n",
                    fig.name, r.first_tenth_highest.*fig.field, r.last_tenth_highest.*fig.field);
      out += line;
    }
  }
  return out;
}

std::string soak_format(const soak_report &r) {
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "cycles: %d (the first %d a warm-up, not compared)\n", r.cycles,
                r.warm_up);
  out += line;
  std::snprintf(line, sizeof line, "%-16s %12s %12s %12s %12s %12s\n", "", "heap bytes",
                "heap blocks", "handles", "USER objects", "GDI objects");
  out += line;
  struct row {
    const char *name;
    const soak_figures *f;
  } const rows[] = {
      {"before", &r.before},           {"baseline", &r.baseline},
      {"lowest", &r.lowest},           {"highest", &r.highest},
      {"first tenth max", &r.first_tenth_highest}, {"last tenth max", &r.last_tenth_highest},
  };
  for (const row &w : rows) {
    std::snprintf(line, sizeof line, "%-16s %12ld %12ld %12ld %12ld %12ld\n", w.name,
                  w.f->heap_bytes, w.f->heap_blocks, w.f->handles, w.f->user_objects,
                  w.f->gdi_objects);
    out += line;
  }
  std::snprintf(line, sizeof line, "counted by: handles %s, USER objects %s, GDI objects %s\n",
                r.sources.handles, r.sources.user_objects, r.sources.gdi_objects);
  out += line;
  return out;
}
