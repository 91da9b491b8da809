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
  for (const report_file &f : input.files) {
    model->file_names.push_back(utf8(f.name));
    model->reasons.push_back(utf8(f.reason));
  }
  size_t n = input.records.size();
  model->legs.resize(n);
  model->players.clear();

  // Records fall to players by their case-folded name; equal names are one hash look-up each.
  std::vector<std::string> keys;
  std::unordered_map<std::string, int> by_key;
  by_key.reserve(n / 4 + 16);
  for (size_t i = 0; i < n; ++i) {
    const match_record &r = *input.records[i].record;
    compute_leg_figures(r, &model->legs[i]);
    size_t len = name_length(r);
    std::string key = player_key(r);
    auto hit = by_key.find(key);
    int p;
    if (hit == by_key.end()) {
      p = static_cast<int>(model->players.size());
      by_key.emplace(key, p);
      keys.push_back(key);
      model->players.push_back(report_player{});
      append_ansi_as_utf8(r.name, len, &model->players.back().name);
    } else {
      p = hit->second;
    }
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
    player.legs.push_back(static_cast<int>(i));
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

  std::vector<int> global;
  for (report_player &p : model->players) {
    std::vector<int32_t> scores;
    for (int g : p.legs) scores.push_back(model->legs[static_cast<size_t>(g)].start_score);
    std::sort(scores.begin(), scores.end());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    p.starts.resize(scores.size());
    for (size_t s = 0; s < scores.size(); ++s) p.starts[s].start_score = scores[s];
    for (size_t j = 0; j < p.legs.size(); ++j) {
      int32_t score = model->legs[static_cast<size_t>(p.legs[j])].start_score;
      size_t s = static_cast<size_t>(std::lower_bound(scores.begin(), scores.end(), score) - scores.begin());
      p.starts[s].legs.push_back(static_cast<int>(j));
    }
    for (report_start &s : p.starts) {
      global.clear();
      for (int j : s.legs) global.push_back(p.legs[static_cast<size_t>(j)]);
      compute_player_figures(model->legs.data(), global.data(), static_cast<int>(global.size()),
                             &s.figures);
    }
  }
}
