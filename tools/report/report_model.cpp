// Grouping of the records into players and start scores, and their figures.
#include "tools/report/report_model.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "tools/report/ansi_text.h"

namespace {
size_t name_length(const match_record &r) {
  const void *nul = std::memchr(r.name, 0, sizeof r.name);
  return nul ? static_cast<size_t>(static_cast<const char *>(nul) - r.name) : sizeof r.name;
}

std::string utf8(const std::string &ansi) {
  std::string out;
  append_ansi_as_utf8(ansi.data(), ansi.size(), &out);
  return out;
}
}  // namespace

std::string player_key(const match_record &record) {
  return ansi_case_key(record.name, name_length(record));
}

void build_report_model(const report_input &input, report_model *model) {
  model->input = &input;
  model->folder = utf8(input.folder);
  model->listing_problem = utf8(input.listing_problem);
  model->file_names.clear();
  model->reasons.clear();
  model->warnings.clear();
  for (const report_file &f : input.files) {
    model->file_names.push_back(utf8(f.name));
    model->reasons.push_back(utf8(f.reason));
    model->warnings.emplace_back();
    for (const std::string &w : f.warnings) model->warnings.back().push_back(utf8(w));
  }
  size_t n = input.records.size();
  model->not_throwable = 0;
  model->players.clear();

  // Records fall to players by their case-folded name; equal names are one hash look-up each.
  // Each player's list of legs is then filled at its exact size: 4 bytes a leg in all.
  std::vector<std::string> keys;
  std::unordered_map<std::string, int> by_key;
  std::vector<int> counts;
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass finds the players and counts their legs, the second fills each list at
    // its exact size: 4 bytes a leg in all, and nothing else of the size of the archive.
    for (size_t i = 0; i < n; ++i) {
      const match_record &r = *input.records[i].record;
      size_t len = name_length(r);
      std::string key = player_key(r);
      auto hit = by_key.find(key);
      if (pass == 1) {
        model->players[static_cast<size_t>(hit->second)].legs.push_back(static_cast<int>(i));
        continue;
      }
      leg_problem problem;
      check_leg(r, &problem);
      if (problem.kind != LEG_THROWABLE) ++model->not_throwable;
      int p;
      if (hit == by_key.end()) {
        p = static_cast<int>(model->players.size());
        by_key.emplace(key, p);
        keys.push_back(key);
        model->players.push_back(report_player{});
        counts.push_back(0);
        append_ansi_as_utf8(r.name, len, &model->players.back().name);
      } else {
        p = hit->second;
      }
      ++counts[static_cast<size_t>(p)];
      // Each spelling of the player's name, with the first leg it is read in.
      report_player &player = model->players[static_cast<size_t>(p)];
      bool spelled_before = false;
      for (int first : player.spelling_legs) {
        const match_record &seen = *input.records[static_cast<size_t>(first)].record;
        if (name_length(seen) == len && std::memcmp(seen.name, r.name, len) == 0) {
          spelled_before = true;
          break;
        }
      }
      if (!spelled_before) {
        player.spelling_legs.push_back(static_cast<int>(i));
        player.spellings.push_back(std::string());
        append_ansi_as_utf8(r.name, len, &player.spellings.back());
      }
    }
    for (size_t p = 0; pass == 0 && p < counts.size(); ++p)
      model->players[p].legs.reserve(static_cast<size_t>(counts[p]));
  }

  // Players by their folded name; a stable sort keeps first-read order among equal keys.
  std::vector<int> order(model->players.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&keys](int a, int b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
  std::vector<report_player> sorted;
  sorted.reserve(order.size());
  for (int i : order) sorted.push_back(std::move(model->players[static_cast<size_t>(i)]));
  model->players.swap(sorted);

  // Figures player by player: the legs' figures of one player at a time, so the memory this
  // takes is bounded by the largest player's legs.
  std::vector<leg_figures> figures;
  std::vector<int> local;
  for (report_player &p : model->players) {
    figures.resize(p.legs.size());
    for (size_t j = 0; j < p.legs.size(); ++j)
      compute_leg_figures(*input.records[static_cast<size_t>(p.legs[j])].record, &figures[j]);
    // The player's legs by start score (reading order within one), one run per start score.
    local.resize(p.legs.size());
    for (size_t j = 0; j < local.size(); ++j) local[j] = static_cast<int>(j);
    std::stable_sort(local.begin(), local.end(), [&figures](int a, int b) {
      return figures[static_cast<size_t>(a)].start_score < figures[static_cast<size_t>(b)].start_score;
    });
    p.starts.clear();
    for (size_t from = 0; from < local.size();) {
      int32_t score = figures[static_cast<size_t>(local[from])].start_score;
      size_t to = from;
      while (to < local.size() && figures[static_cast<size_t>(local[to])].start_score == score) ++to;
      p.starts.push_back(report_start{});
      p.starts.back().start_score = score;
      compute_player_figures(figures.data(), local.data() + from, static_cast<int>(to - from),
                             &p.starts.back().figures);
      from = to;
    }
  }
}
