// HTML writer: one pass over the model, appending to one buffer that is reserved up front from
// the number of legs, so the page grows linearly with the archive.
#include "tools/report/report_html.h"

#include "tools/report/report_format.h"

namespace {
const char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<title>Know your ghost: match folder report</title>\n<style>\n"
    ":root{--ink:#1d2330;--muted:#6b7385;--line:#e3e6ec;--band:#f6f7fa;--green:#0b7a4b;"
    "--red:#c0392b;--accent:#1f5fbf}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0;font:15px/1.45 system-ui,-apple-system,\"Segoe UI\",\"Noto Sans\",\"IPAGothic\","
    "sans-serif;color:var(--ink);background:#fff}\n"
    "header{background:#14324f;color:#fff;padding:18px 28px}\n"
    "header h1{margin:0 0 4px;font-size:24px;letter-spacing:.3px}\n"
    "header p{margin:2px 0;color:#d6e2f0}\n"
    ".folder{font-family:ui-monospace,Consolas,monospace;color:#fff;word-break:break-all}\n"
    "main{padding:8px 28px 40px}\n"
    "h2{font-size:19px;margin:26px 0 8px;border-bottom:2px solid var(--accent);padding-bottom:4px}\n"
    "h3{font-size:16px;margin:22px 0 6px}\n"
    "table{border-collapse:collapse;margin:6px 0 10px;font-variant-numeric:tabular-nums}\n"
    "th,td{padding:5px 10px;border-bottom:1px solid var(--line);text-align:left;"
    "white-space:nowrap;vertical-align:middle}\n"
    "th{background:#eef1f6;font-weight:600;font-size:13px;cursor:pointer;user-select:none}\n"
    "th.n,td.n{text-align:right}\n"
    "tbody tr:nth-child(even){background:var(--band)}\n"
    "tbody tr:hover{background:#e8f0fb}\n"
    "td.key{font-weight:700;font-size:16px}\n"
    "td.big{font-weight:700;color:var(--accent)}\n"
    "td.why{color:var(--red)}\n"
    "td.no{color:var(--red);font-weight:600}\n"
    ".sub{color:var(--muted);font-size:12px}\n"
    "table.legs td:nth-child(n+2):nth-child(-n+7){text-align:right}\n"
    "table.legs td:nth-child(5){font-weight:700;color:var(--accent)}\n"
    "section.legs{content-visibility:auto;contain-intrinsic-size:auto 900px}\n"
    "svg{display:block}\n"
    ".bar{fill:#3a7bd5}\n.spark{fill:none;stroke:var(--green);stroke-width:1.6}\n"
    ".note{color:var(--muted);font-size:13px;max-width:62em}\n"
    "</style></head><body>\n";

const char kScript[] =
    "<script>\n"
    "document.querySelectorAll('table.sortable').forEach(function(t){\n"
    " t.querySelectorAll('th').forEach(function(h,i){h.addEventListener('click',function(){\n"
    "  var b=t.tBodies[0],rows=Array.prototype.slice.call(b.rows),up=h.dataset.dir!=='up';\n"
    "  h.dataset.dir=up?'up':'down';\n"
    "  function v(r){var c=r.cells[i],s=c.dataset.sort||c.textContent,x=parseFloat(s);"
    "return isNaN(x)?s.toLowerCase():x;}\n"
    "  rows.sort(function(a,c){var x=v(a),y=v(c);return (x<y?-1:x>y?1:0)*(up?1:-1);});\n"
    "  rows.forEach(function(r){b.appendChild(r);});});});});\n"
    "</script>\n";

struct writer {
  std::string *out;
  std::string path;  // JSON path of the object being written, ending in '/'

  void raw(const char *s) { out->append(s); }
  void text(const std::string &s) { append_html_text(out, s); }
  void num(int64_t v) { append_int(out, v); }

  // <tr data-p="path">: the cells of the row name their figures relative to it.
  void open_row() {
    out->append("<tr data-p=\"");
    out->append(path);
    out->append("\">");
  }
  // <td class="cls" data-f="field">
  void open_cell(const char *cls, const char *field) {
    out->append("<td");
    if (*cls) {
      out->append(" class=\"");
      out->append(cls);
      out->append("\"");
    }
    out->append(" data-f=\"");
    out->append(field);
    out->append("\">");
  }
  void int_cell(const char *cls, const char *field, int64_t v) {
    open_cell(cls, field);
    num(v);
    out->append("</td>");
  }
  // Averages from their exact fractions, rounded by the one rule of leg_figures.
  void average_cell(const char *cls, const char *field, int64_t numerator, int64_t denominator) {
    open_cell(cls, field);
    append_average(out, numerator, denominator, 2);
    out->append("</td>");
  }
  void mean_cell(const char *cls, const char *field, const leg_mean &mean) {
    open_cell(cls, field);
    append_leg_mean(out, mean, 2);
    out->append("</td>");
  }
};

void set_path(writer *w, const char *a, size_t i, const char *b = nullptr, size_t j = 0) {
  w->path.assign(a);
  w->path.push_back('/');
  append_int(&w->path, static_cast<int64_t>(i));
  w->path.push_back('/');
  if (b) {
    w->path.append(b);
    w->path.push_back('/');
    append_int(&w->path, static_cast<int64_t>(j));
    w->path.push_back('/');
  }
}

// Bars of the legs' averages from the lowest bin to the highest.
void histogram_svg(writer *w, const player_figures &f) {
  const int width = 150, height = 34;
  int bins = f.legs > 0 ? f.bin_last - f.bin_first + 1 : 0;
  int most = 1;
  for (int b = f.bin_first; b <= f.bin_last && bins > 0; ++b)
    if (f.bin_legs[b] > most) most = f.bin_legs[b];
  w->raw("<svg width=\"150\" height=\"46\" viewBox=\"0 0 150 46\" role=\"img\">");
  int bar = bins > 0 ? width / bins : width;
  if (bar > 30) bar = 30;
  for (int k = 0; k < bins; ++k) {
    int b = f.bin_first + k;
    int h = f.bin_legs[b] * height / most;
    if (f.bin_legs[b] > 0 && h < 2) h = 2;
    w->raw("<rect class=\"bar\" x=\"");
    w->num(k * bar + 1);
    w->raw("\" y=\"");
    w->num(height - h);
    w->raw("\" width=\"");
    w->num(bar - 2);
    w->raw("\" height=\"");
    w->num(h);
    w->raw("\" data-f=\"histogram/bins/");
    w->num(k);
    w->raw("/legs\" data-value=\"");
    w->num(f.bin_legs[b]);
    w->raw("\"><title>average ");
    w->num(b * FIGURE_BIN_WIDTH);
    if (b == FIGURE_BINS - 1) {
      w->raw(" and up");
    } else {
      w->raw("-");
      w->num((b + 1) * FIGURE_BIN_WIDTH);
    }
    w->raw(": ");
    w->num(f.bin_legs[b]);
    w->raw(f.bin_legs[b] == 1 ? " leg" : " legs");
    w->raw("</title></rect>");
  }
  if (bins == 1) {
    // One bar: its range as one label.
    w->raw("<text x=\"0\" y=\"45\" font-size=\"10\" fill=\"#6b7385\">");
    w->num(f.bin_first * FIGURE_BIN_WIDTH);
    if (f.bin_first == FIGURE_BINS - 1) {
      w->raw("+");
    } else {
      w->raw("-");
      w->num((f.bin_first + 1) * FIGURE_BIN_WIDTH);
    }
    w->raw("</text>");
  } else if (bins > 1) {
    // Axis labels: the lowest bin's lower edge and the highest bin's upper edge.
    w->raw("<text x=\"0\" y=\"45\" font-size=\"10\" fill=\"#6b7385\">");
    w->num(f.bin_first * FIGURE_BIN_WIDTH);
    w->raw("</text><text x=\"");
    w->num(bins * bar);
    w->raw("\" y=\"45\" font-size=\"10\" fill=\"#6b7385\" text-anchor=\"end\">");
    if (f.bin_last == FIGURE_BINS - 1) {
      w->num(f.bin_last * FIGURE_BIN_WIDTH);
      w->raw("+");
    } else {
      w->num((f.bin_last + 1) * FIGURE_BIN_WIDTH);
    }
    w->raw("</text>");
  }
  w->raw("</svg>");
}

// Points left after each visit, from the start score down to 0.
void sparkline_svg(writer *w, const report_record &rec, const leg_figures &f) {
  int32_t left[MATCH_ROUNDS];
  int visits = leg_points_left(*rec.record, left);
  const int width = 140, height = 30;
  w->raw("<svg width=\"140\" height=\"30\"><title data-f=\"left\">");
  for (int k = 0; k < visits; ++k) {
    if (k) w->raw(" ");
    w->num(left[k]);
  }
  w->raw("</title><polyline class=\"spark\" points=\"0,2");
  int32_t top = f.start_score > 0 ? f.start_score : 1;
  for (int k = 0; k < visits; ++k) {
    int32_t v = left[k];
    if (v < 0) v = 0;
    if (v > top) v = top;
    w->raw(" ");
    w->num(static_cast<int64_t>(k + 1) * width / (visits > 0 ? visits : 1));
    w->raw(",");
    w->num(2 + static_cast<int64_t>(top - v) * (height - 4) / top);
  }
  w->raw("\"/></svg>");
}

void files_section(writer *w, const report_model &m) {
  const report_input &in = *m.input;
  w->raw("<h2 id=\"files\">Files</h2>\n<table class=\"sortable\"><thead><tr><th>File</th>"
         "<th class=\"n\">Won legs</th><th>Why it gives none</th></tr></thead><tbody>\n");
  for (size_t i = 0; i < in.files.size(); ++i) {
    set_path(w, "files", i);
    w->open_row();
    w->open_cell("", "name");
    w->text(m.file_names[i]);
    w->raw("</td>");
    w->int_cell("n", "legs", in.files[i].legs);
    if (in.files[i].legs > 0 || m.reasons[i].empty()) {
      w->raw("<td></td>");
    } else {
      w->open_cell("why", "reason");
      w->text(m.reasons[i]);
      w->raw("</td>");
    }
    w->raw("</tr>\n");
  }
  w->raw("</tbody></table>\n");
}

void players_section(writer *w, const report_model &m) {
  w->raw("<h2 id=\"players\">Players</h2>\n"
         "<p class=\"note\">The ghost replays one of the player's legs at the chosen start score, "
         "each with the same chance. Averages are 3-dart averages (points per visit of three "
         "darts), taken leg by leg and then averaged over the legs; a leg's first-9 average "
         "covers its first three visits (fewer when the leg is shorter). Leg lengths are in "
         "visits: the darts of the last visit are not recorded.</p>\n"
         "<table class=\"sortable\"><thead><tr><th>Player</th><th class=\"n\">Start</th>"
         "<th class=\"n\">Legs</th><th class=\"n\">Mean of<br><span class=\"sub\">leg averages</span></th><th class=\"n\">Lowest</th>"
         "<th class=\"n\">Highest</th><th class=\"n\">First 9</th>"
         "<th class=\"n\">Best leg<br><span class=\"sub\">visits</span></th>"
         "<th class=\"n\">Average leg<br><span class=\"sub\">visits</span></th>"
         "<th class=\"n\">Highest<br><span class=\"sub\">checkout</span></th>"
         "<th class=\"n\">Average<br><span class=\"sub\">checkout</span></th>"
         "<th class=\"n\">100+</th><th class=\"n\">140+</th><th class=\"n\">180</th>"
         "<th>Leg averages</th></tr></thead><tbody>\n");
  for (size_t p = 0; p < m.players.size(); ++p) {
    const report_player &pl = m.players[p];
    for (size_t s = 0; s < pl.starts.size(); ++s) {
      const player_figures &f = pl.starts[s].figures;
      set_path(w, "players", p, "start_scores", s);
      w->open_row();
      w->raw("<td class=\"key\"><a href=\"#player-");
      w->num(static_cast<int64_t>(p));
      w->raw("\" data-field=\"players/");
      w->num(static_cast<int64_t>(p));
      w->raw("/name\">");
      w->text(pl.name);
      w->raw("</a></td>");
      w->int_cell("n", "start_score", pl.starts[s].start_score);
      w->int_cell("n", "legs", f.legs);
      w->mean_cell("n big", "average/mean", f.average_exact);
      w->average_cell("n", "average/lowest", f.lowest_points, f.lowest_visits);
      w->average_cell("n", "average/highest", f.highest_points, f.highest_visits);
      w->mean_cell("n", "first_9_average", f.first9_exact);
      w->int_cell("n", "best_leg_visits", f.best_leg_visits);
      w->average_cell("n", "average_leg_visits", f.visits_total, f.legs);
      w->int_cell("n", "checkout/highest", f.checkout_highest);
      w->average_cell("n", "checkout/mean", f.checkout_total, f.checkouts);
      w->int_cell("n", "visits_100_139", f.n100);
      w->int_cell("n", "visits_140_179", f.n140);
      w->int_cell("n", "visits_180", f.n180);
      w->raw("<td>");
      histogram_svg(w, f);
      w->raw("</td></tr>\n");
    }
  }
  w->raw("</tbody></table>\n");
  // Names that differ only in case: one player here and for the ghost, apart in the dialog.
  bool any = false;
  for (const report_player &pl : m.players) {
    if (pl.spellings.size() < 2) continue;
    if (!any)
      w->raw("<p class=\"note spellings\">The ghost matches names without regard to case, so "
             "each line below is one player here and in play; the setup dialog lists every "
             "spelling apart:</p>\n<ul class=\"note spellings\">\n");
    any = true;
    w->raw("<li>");
    for (size_t k = 0; k < pl.spellings.size(); ++k) {
      if (k) w->raw(", ");
      w->text(pl.spellings[k]);
    }
    w->raw("</li>\n");
  }
  if (any) w->raw("</ul>\n");
}

void legs_sections(writer *w, const report_model &m) {
  const report_input &in = *m.input;
  w->raw("<h2 id=\"legs\">Legs by player</h2>\n");
  for (size_t p = 0; p < m.players.size(); ++p) {
    const report_player &pl = m.players[p];
    w->raw("<section class=\"legs\"><h3 id=\"player-");
    w->num(static_cast<int64_t>(p));
    w->raw("\">");
    w->text(pl.name);
    w->raw(" <span class=\"sub\">");
    w->num(static_cast<int64_t>(pl.legs.size()));
    w->raw(pl.legs.size() == 1 ? " leg" : " legs");
    w->raw("</span></h3>\n<table class=\"sortable legs\"><thead><tr><th>File</th>"
           "<th class=\"n\">Leg</th><th class=\"n\">Start</th><th class=\"n\">Visits</th>"
           "<th class=\"n\">Average</th><th class=\"n\">First 9</th><th class=\"n\">Checkout</th>"
           "<th>Adds up</th><th>Points left, visit by visit</th></tr></thead><tbody>\n");
    for (size_t j = 0; j < pl.legs.size(); ++j) {
      size_t g = static_cast<size_t>(pl.legs[j]);
      const report_record &rec = in.records[g];
      const leg_figures &f = m.legs[g];
      set_path(w, "players", p, "legs", j);
      w->open_row();
      w->raw("<td data-f=\"file\" data-value=\"");
      w->num(rec.file);
      w->raw("\">");
      if (rec.file >= 0 && static_cast<size_t>(rec.file) < m.file_names.size())
        w->text(m.file_names[static_cast<size_t>(rec.file)]);
      w->raw("</td>");
      // Columns 2 to 7 are right-aligned and the average bold by the table's own style.
      w->int_cell("", "leg", rec.leg);
      w->int_cell("", "start_score", f.start_score);
      w->int_cell("", "visits", f.visits);
      w->average_cell("", "average", f.points, f.visits);
      w->average_cell("", "first_9_average", f.first9_points, f.first9_visits);
      w->int_cell("", "checkout", f.checkout);
      w->raw(f.adds_up ? "<td data-f=\"adds_up\">yes</td><td>"
                       : "<td class=\"no\" data-f=\"adds_up\">no</td><td>");
      sparkline_svg(w, rec, f);
      w->raw("</td></tr>\n");
    }
    w->raw("</tbody></table></section>\n");
  }
}
}  // namespace

void format_report_html(const report_model &m, std::string *out) {
  const report_input &in = *m.input;
  out->reserve(out->size() + 16384 + in.records.size() * 700 + in.files.size() * 200);
  writer w{out, std::string()};
  w.raw(kHead);
  w.raw("<header><h1>Know your ghost</h1><p>Folder <span class=\"folder\" data-field=\"folder\">");
  w.text(m.folder);
  w.raw("</span></p><p><b data-field=\"legs\">");
  w.num(static_cast<int64_t>(in.records.size()));
  w.raw("</b> won legs the ghost can replay, from ");
  w.num(static_cast<int64_t>(in.files.size()));
  w.raw(in.files.size() == 1 ? " file, " : " files, ");
  w.num(static_cast<int64_t>(m.players.size()));
  w.raw(m.players.size() == 1 ? " player.</p>" : " players.</p>");
  if (!m.listing_problem.empty()) {
    w.raw("<p class=\"no\" data-field=\"listing_broke_off\">");
    w.text(m.listing_problem);
    w.raw("</p>");
  }
  w.raw("</header>\n<main>\n");
  players_section(&w, m);
  files_section(&w, m);
  legs_sections(&w, m);
  w.raw("</main>\n");
  w.raw(kScript);
  w.raw("</body></html>\n");
}

int32_t write_report_html(const report_input &input, const char *path) {
  report_model model;
  build_report_model(input, &model);
  std::string out;
  format_report_html(model, &out);
  return write_whole_file(path, out);
}
