// JSON writer: one pass over the model, written out in blocks as it grows.
#include "tools/report/report_json.h"

#include "tools/report/report_file.h"
#include "tools/report/report_format.h"

namespace {
void key(std::string *out, const char *name) {
  out->push_back('"');
  out->append(name);
  out->append("\":");
}

void int_field(std::string *out, const char *name, int64_t v) {
  key(out, name);
  append_int(out, v);
  out->push_back(',');
}

// Every average is printed from its exact fraction, rounded by the one rule of leg_figures.
enum { kDecimals = 4 };

void average_field(std::string *out, const char *name, int64_t numerator, int64_t denominator) {
  key(out, name);
  append_average(out, numerator, denominator, kDecimals);
  out->push_back(',');
}

void mean_field(std::string *out, const char *name, const leg_mean &mean) {
  key(out, name);
  append_leg_mean(out, mean, kDecimals);
  out->push_back(',');
}

void end_object(std::string *out) {
  if (!out->empty() && out->back() == ',') out->pop_back();
  out->push_back('}');
}

void start_figures(std::string *out, const report_start &s) {
  const player_figures &f = s.figures;
  out->push_back('{');
  int_field(out, "start_score", s.start_score);
  int_field(out, "legs", f.legs);
  int_field(out, "not_adding_up", f.not_adding);
  key(out, "average");
  out->push_back('{');
  mean_field(out, "mean", f.average_exact);
  average_field(out, "lowest", f.lowest_points, f.lowest_visits);
  average_field(out, "highest", f.highest_points, f.highest_visits);
  end_object(out);
  out->push_back(',');
  mean_field(out, "first_9_average", f.first9_exact);
  int_field(out, "best_leg_visits", f.best_leg_visits);
  average_field(out, "average_leg_visits", f.visits_total, f.legs);
  key(out, "checkout");
  out->push_back('{');
  int_field(out, "highest", f.checkout_highest);
  average_field(out, "mean", f.checkout_total, f.checkouts);
  end_object(out);
  out->push_back(',');
  int_field(out, "visits_100_139", f.n100);
  int_field(out, "visits_140_179", f.n140);
  int_field(out, "visits_180", f.n180);
  key(out, "histogram");
  out->push_back('{');
  int_field(out, "bin_width", FIGURE_BIN_WIDTH);
  key(out, "bins");
  out->push_back('[');
  for (int b = f.bin_first; f.legs > 0 && b <= f.bin_last; ++b) {
    out->append("{\"from\":");
    append_int(out, static_cast<int64_t>(b) * FIGURE_BIN_WIDTH);
    out->append(",\"to\":");
    if (b == FIGURE_BINS - 1)
      out->append("null");
    else
      append_int(out, static_cast<int64_t>(b + 1) * FIGURE_BIN_WIDTH);
    out->append(",\"legs\":");
    append_int(out, f.bin_legs[b]);
    out->append("},");
  }
  if (out->back() == ',') out->pop_back();
  out->append("]}}");
}


void leg_object(std::string *out, const report_record &rec) {
  leg_figures f;
  compute_leg_figures(*rec.record, &f);
  leg_problem problem;
  check_leg(*rec.record, &problem);
  int32_t left[MATCH_ROUNDS];
  int visits = leg_points_left(*rec.record, left);
  out->push_back('{');
  int_field(out, "file", rec.file);
  int_field(out, "leg", rec.leg);
  int_field(out, "start_score", f.start_score);
  int_field(out, "visits", f.visits);
  int_field(out, "points", f.points);
  average_field(out, "average", f.points, f.visits);
  average_field(out, "first_9_average", f.first9_points, f.first9_visits);
  int_field(out, "first_9_visits", f.first9_visits);
  int_field(out, "checkout", f.checkout);
  int_field(out, "visits_100_139", f.n100);
  int_field(out, "visits_140_179", f.n140);
  int_field(out, "visits_180", f.n180);
  key(out, "adds_up");
  out->append(f.adds_up ? "true," : "false,");
  key(out, "thrown_as_recorded");
  out->append(problem.kind == LEG_THROWABLE ? "true," : "false,");
  key(out, "not_throwable");
  if (problem.kind == LEG_THROWABLE) {
    out->append("null,");
  } else {
    out->append(problem.kind == LEG_IMPOSSIBLE_VISIT ? "{\"what\":\"visit\","
                                                      : "{\"what\":\"checkout\",");
    int_field(out, "round", problem.round);
    int_field(out, "score", problem.score);
    end_object(out);
    out->push_back(',');
  }
  key(out, "left");
  out->push_back('[');
  for (int k = 0; k < visits; ++k) {
    if (k) out->push_back(',');
    append_int(out, left[k]);
  }
  out->append("]}");
}

void write_json(const report_model &model, report_output *output) {
  const report_input &in = *model.input;
  std::string *out = &output->text;
  out->append("{\"folder\":");
  append_json_string(out, model.folder);
  out->append(",\"legs\":");
  append_int(out, static_cast<int64_t>(in.records.size()));
  out->append(",\"legs_not_throwable\":");
  append_int(out, model.not_throwable);
  // null when the folder was listed to its end; else why and where the listing broke off.
  out->append(",\"listing_broke_off\":");
  if (model.listing_problem.empty())
    out->append("null");
  else
    append_json_string(out, model.listing_problem);
  out->append(",\"files\":[");
  for (size_t i = 0; i < in.files.size(); ++i) {
    if (i) out->push_back(',');
    out->append("\n{\"name\":");
    append_json_string(out, model.file_names[i]);
    out->append(",\"legs\":");
    append_int(out, in.files[i].legs);
    out->append(",\"reason\":");
    if (in.files[i].legs > 0 || model.reasons[i].empty())
      out->append("null");
    else
      append_json_string(out, model.reasons[i]);
    out->append(",\"warnings\":[");
    for (size_t k = 0; k < model.warnings[i].size(); ++k) {
      if (k) out->push_back(',');
      append_json_string(out, model.warnings[i][k]);
    }
    out->append("]}");
    report_output_block(output);
  }
  out->append("],\"players\":[");
  for (size_t p = 0; p < model.players.size(); ++p) {
    const report_player &pl = model.players[p];
    if (p) out->push_back(',');
    out->append("\n{\"name\":");
    append_json_string(out, pl.name);
    // Every spelling read; more than one: the dialog lists them apart, the ghost plays one.
    out->append(",\"names\":[");
    for (size_t k = 0; k < pl.spellings.size(); ++k) {
      if (k) out->push_back(',');
      append_json_string(out, pl.spellings[k]);
    }
    out->append("],\"legs_count\":");
    append_int(out, static_cast<int64_t>(pl.legs.size()));
    out->append(",\"start_scores\":[");
    for (size_t s = 0; s < pl.starts.size(); ++s) {
      if (s) out->push_back(',');
      start_figures(out, pl.starts[s]);
    }
    out->append("],\"legs\":[");
    for (size_t j = 0; j < pl.legs.size(); ++j) {
      if (j) out->push_back(',');
      out->push_back('\n');
      size_t g = static_cast<size_t>(pl.legs[j]);
      leg_object(out, in.records[g]);
      report_output_block(output);
    }
    out->append("]}");
  }
  out->append("\n]}\n");
}

}  // namespace

void format_report_json(const report_model &model, std::string *out) {
  report_output output = {};
  report_output_keep(&output, out);
  write_json(model, &output);
  out->swap(output.text);
}

int32_t write_report_json(const report_input &input, const char *path) {
  report_model model;
  build_report_model(input, &model);
  report_output output = {};
  if (!report_output_open(&output, path)) return 0;
  write_json(model, &output);
  return report_output_close(&output);
}
