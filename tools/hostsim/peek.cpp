// DEMO AID: the one file of hostsim that looks inside the plug-in (see peek.h).
#include "tools/hostsim/peek.h"

#include <windows.h>

#include <cstring>

#include "plugin/context.h"
#include "tools/hostsim/run_program.h"

namespace {
const plugin_context *context(const hostsim *h) {
  return static_cast<const plugin_context *>(hostsim_context(h));
}

bool parse_count(const std::string &text, int *out) {
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}
}  // namespace

bool peek_parse_listing(const std::string &text, std::vector<listed_file> *files) {
  files->clear();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    listed_file f;
    if (tab == std::string::npos || tab + 1 >= line.size() ||
        !parse_count(line.substr(0, tab), &f.legs)) {
      files->clear();
      return false;
    }
    f.name = line.substr(tab + 1);
    files->push_back(f);
  }
  return true;
}

std::string peek_file_of_record(const std::vector<listed_file> &files, int index) {
  if (index < 0) return std::string();
  int first = 0;
  for (const listed_file &f : files) {
    if (index < first + f.legs) return f.name;
    first += f.legs;
  }
  return std::string();
}

bool peek_run_listing(const std::string &check_exe, const std::string &folder,
                      std::vector<listed_file> *files) {
  files->clear();
  if (GetFileAttributesA(check_exe.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const program_outcome run = run_program("\"" + check_exe + "\" --list \"" + folder + "\"", "",
                                          30000, CREATE_NO_WINDOW);
  if (!run.started || !run.ended) return false;
  if (run.code == 1) return true;  // no won legs in the folder
  if (run.code != 0) return false;
  return peek_parse_listing(run.out, files);
}

void peek_replay(void *user, const hostsim *h, int ghost_player, game_replay *replay) {
  const plugin_context *ctx = context(h);
  if (!ctx || ghost_player < 0 || ghost_player > 1) return;
  const ghost_slot &slot = ctx->slots[ghost_player];
  replay->known = true;
  replay->slot_name.assign(slot.name, strnlen(slot.name, sizeof slot.name));
  replay->record_index = slot.current_record;
  replay->valid = ctx->records && slot.current_record >= 0 && slot.current_record < ctx->record_count;
  if (!replay->valid) return;
  const match_record &r = ctx->records[slot.current_record];
  replay->name.assign(r.name, strnlen(r.name, sizeof r.name));
  replay->start_score = r.start_score;
  replay->rounds.assign(r.rounds, r.rounds + MATCH_ROUNDS);
  const peek_sources *sources = static_cast<const peek_sources *>(user);
  if (sources && sources->files)
    replay->source_file = peek_file_of_record(*sources->files, slot.current_record);
}

int peek_record_count(const hostsim *h) {
  const plugin_context *ctx = context(h);
  return ctx ? ctx->record_count : -1;
}
