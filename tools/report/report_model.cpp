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

void build_report_model(const report_input &input, report_model *model) {
  model->input = &input;
  model->folder = utf8(input.folder);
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
  std::vector<std::string> keys;
  std::unordered_map<std::string, int> by_key;
  by_key.reserve(n / 4 + 16);
  for (size_t i = 0; i < n; ++i) {
    const match_record &r = *input.records[i].record;
    leg_problem problem;
    check_leg(r, &problem);
    if (problem.kind != LEG_THROWABLE) ++model->not_throwable;
    size_t len = name_length(r);
    std::string key = ansi_case_key(r.name, len);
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
    model->players[static_cast<size_t>(p)].legs.push_back(static_cast<int>(i));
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
    std::vector<int32_t> scores;
    for (const leg_figures &f : figures) scores.push_back(f.start_score);
    std::sort(scores.begin(), scores.end());
    scores.erase(std::unique(scores.begin(), scores.end()), scores.end());
    p.starts.resize(scores.size());
    for (size_t s = 0; s < scores.size(); ++s) p.starts[s].start_score = scores[s];
    for (size_t j = 0; j < p.legs.size(); ++j) {
      int32_t score = figures[j].start_score;
      size_t s = static_cast<size_t>(std::lower_bound(scores.begin(), scores.end(), score) - scores.begin());
      p.starts[s].legs.push_back(static_cast<int>(j));
    }
    for (report_start &s : p.starts)
      compute_player_figures(figures.data(), s.legs.data(), static_cast<int>(s.legs.size()),
                             &s.figures);
  }
}
