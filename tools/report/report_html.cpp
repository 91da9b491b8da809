// HTML writer: one pass over the model, written out in blocks as it grows. The summary tables
// are HTML the browser shows without script; each player's legs are in the page once, as data
// (numbers in a JSON array), and the page's script turns them into rows and sparklines when
// that player's section comes into view or its button is pressed, so a big archive's page
// does not make the browser build rows that nobody looks at.
#include "tools/report/report_html.h"

#include "tools/report/report_file.h"
#include "tools/report/report_format.h"
#include "tools/report/report_texts.h"

namespace {
// The page's style; the head around it carries the language and the title.
const char kStyle[] =
    "<style>\n"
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
    "th,td{padding:5px 7px;border-bottom:1px solid var(--line);text-align:left;"
    "white-space:nowrap;vertical-align:middle}\n"
    "th{background:#eef1f6;font-weight:600;font-size:13px;cursor:pointer;user-select:none;"
    "white-space:normal}\n"
    "th.n,td.n{text-align:right}\n"
    "tbody tr:nth-child(even){background:var(--band)}\n"
    "tbody tr:hover{background:#e8f0fb}\n"
    "td.key{font-weight:700;font-size:16px;white-space:normal;overflow-wrap:anywhere;"
    "min-width:9em;max-width:13em}\n"
    "td.big{font-weight:700;color:var(--accent)}\n"
    "td.why{color:var(--red)}\n"
    "td.wrap,td.why{white-space:normal;overflow-wrap:anywhere;max-width:26em}\n"
    "td.warn{white-space:normal;max-width:40em;color:#8a5a00;font-size:13px}\n"
    "td.warn div+div{margin-top:3px}\n"
    "td.bad{color:var(--red);white-space:normal;max-width:22em;font-size:13px}\n"
    "h3{overflow-wrap:anywhere}\n"
    ":lang(ja) th{font-size:12px}\n"
    ".empty,.flag{font-size:15px;max-width:62em;padding:10px 14px;border-left:4px solid "
    "var(--accent);background:var(--band)}\n"
    ".flag{border-color:var(--red)}\n"
    "td.no{color:var(--red);font-weight:600}\n"
    ".sub{color:var(--muted);font-size:12px}\n"
    "table.legs td:nth-child(n+2):nth-child(-n+7){text-align:right}\n"
    "table.legs td:nth-child(5){font-weight:700;color:var(--accent)}\n"
    ".show button{font:inherit;padding:4px 12px}\n"
    "section.legs,section.files{content-visibility:auto;contain-intrinsic-size:auto 600px}\n"
    "table.fixed{table-layout:fixed;width:1152px;margin:0}\n"
    "table.fixed th,table.fixed td{padding:5px 5px}\n"
    "#players-table{margin-top:6px}\n#players-table-rows{margin-bottom:10px}\n"
    ".chunk{content-visibility:auto;contain-intrinsic-size:auto 2750px}\n"
    "svg{display:block}\n"
    ".bar{fill:#3a7bd5}\n.spark{fill:none;stroke:var(--green);stroke-width:1.6}\n"
    ".note{color:var(--muted);font-size:13px;max-width:62em}\n"
    "</style></head><body>\n";

// Each leg's data: [file, leg, start score, average and first-9 average in hundredths, flags,
// then the visits' scores]. flags: 1 adds up, 2 has a marked score (the checkout is the last
// score), 4 * kind of what cannot have been thrown (leg_problem_kind), 16 * its round. The
// rows the script makes carry the same data-p and data-f marks as the summary tables'.
const char kScript[] =
    "<script>\n"
    "(function(){\n"
    "var T=JSON.parse(document.getElementById('page-texts').textContent),names=[],"
    "fd=document.getElementById('files-data'),files=fd?JSON.parse(fd.textContent):[];\n"
    "function index(r){return parseInt(r.getAttribute('data-p').split('/')[1],10);}\n"
    "document.querySelectorAll('#files-table tbody tr').forEach(function(r){names[index(r)]=r.cells[0].textContent;});\n"
    "files.forEach(function(f){names[f[0]]=f[2];});\n"
    "function esc(s){return String(s).replace(/[&<>\"']/g,function(c){return '&#'+c.charCodeAt(0)+';';});}\n"
    "function fix(u){var c=u%100;return Math.floor(u/100)+(c<10?'.0':'.')+c;}\n"
    "function fill(t,a){return t.replace(/\\{(\\d)\\}/g,function(m,k){return a[k-1];});}\n"
    "function row(p,j,d){\n"
    " var n=d.length-6,st=d[2],fl=d[5],kind=(fl>>2)&3,rd=fl>>4,co=(fl&2)&&n>0?d[d.length-1]:0;\n"
    " var left=[],rest=st,k;for(k=0;k<n;k++){rest-=d[6+k];left.push(rest);}\n"
    " var h='<tr data-p=\"players/'+p+'/legs/'+j+'/\"><td class=\"wrap\" data-f=\"file\" data-value=\"'+d[0]+'\">'"
    "+esc(names[d[0]]||'')+'</td><td data-f=\"leg\">'+d[1]+'</td><td data-f=\"start_score\">'+st+"
    "'</td><td data-f=\"visits\">'+n+'</td><td data-f=\"average\">'+fix(d[3])+"
    "'</td><td data-f=\"first_9_average\">'+fix(d[4])+'</td><td data-f=\"checkout\">'+co+'</td>';\n"
    " h+=(fl&1)?'<td data-f=\"adds_up\" data-value=\"yes\">'+esc(T.yes):"
    "'<td class=\"no\" data-f=\"adds_up\" data-value=\"no\">'+esc(T.no);\n"
    " if(!kind){h+='</td><td data-f=\"thrown_as_recorded\" data-value=\"yes\">'+esc(T.yes);}\n"
    " else{var sc=d[5+rd],t=kind==1?T.visit:(rd==1&&sc>180?T.one:T.checkout);"
    "h+='</td><td class=\"bad\" data-f=\"thrown_as_recorded\" data-value=\"no\">'+esc(T.no+': '+fill(t,[rd,sc]));}\n"
    " var top=st>0?st:1,pts='0,2',v;\n"
    " for(k=0;k<n;k++){v=Math.min(Math.max(left[k],0),top);"
    "pts+=' '+Math.floor((k+1)*140/n)+','+(2+Math.floor((top-v)*26/top));}\n"
    " return h+'</td><td><svg width=\"140\" height=\"30\"><title data-f=\"left\">'+left.join(' ')+"
    "'</title><polyline class=\"spark\" points=\"'+pts+'\"/></svg></td></tr>';}\n"
    "function fileRows(s){var b=s.querySelector('tbody'),h=[];files.forEach(function(f){"
    "h.push('<tr data-p=\"files/'+f[0]+'/\"><td class=\"wrap\" data-f=\"name\">'+esc(f[2])+"
    "'</td><td class=\"n\" data-f=\"legs\">'+f[1]+'</td><td></td><td class=\"warn\"></td></tr>');});\n"
    " b.insertAdjacentHTML('beforeend',h.join(''));\n"
    " Array.prototype.slice.call(b.rows).sort(function(x,y){return index(x)-index(y);}).forEach(function(r){b.appendChild(r);});}\n"
    "function legRows(s){var d=JSON.parse(s.querySelector('script').textContent),p=s.getAttribute('data-player'),h=[];\n"
    " for(var j=0;j<d.length;j++)h.push(row(p,j,d[j]));\n"
    " var t=s.querySelector('table');t.innerHTML=document.getElementById('legs-head').innerHTML+'<tbody>'+h.join('')+'</tbody>';\n"
    " sortable(t);}\n"
    "function render(s){if(s.getAttribute('data-done'))return;s.setAttribute('data-done','1');\n"
    " if(s.classList.contains('files'))fileRows(s);else legRows(s);s.style.minHeight='';\n"
    " var b=s.querySelector('.show');if(b)b.parentNode.removeChild(b);}\n"
    "function sortable(t){\n"
    " t.querySelectorAll('th').forEach(function(h,i){h.addEventListener('click',function(){\n"
    "  var bs=t.tBodies.length?[t.tBodies[0]]:Array.prototype.slice.call(document.querySelectorAll('#'+t.id+'-rows tbody')),"
    "rows=[],up=h.dataset.dir!=='up';\n"
    "  bs.forEach(function(b){rows=rows.concat(Array.prototype.slice.call(b.rows));});\n"
    "  h.dataset.dir=up?'up':'down';\n"
    "  function v(r){var c=r.cells[i],s=c.dataset.sort||c.textContent,x=parseFloat(s);"
    "return isNaN(x)?s.toLowerCase():x;}\n"
    "  rows.sort(function(a,c){var x=v(a),y=v(c);return (x<y?-1:x>y?1:0)*(up?1:-1);});\n"
    "  var ns=bs.map(function(b){return b.rows.length;}),k=0;bs.forEach(function(b,x){"
    "var f=document.createDocumentFragment();for(var j=0;j<ns[x];j++)f.appendChild(rows[k++]);b.appendChild(f);});});});}\n"
    "document.querySelectorAll('table.sortable').forEach(function(t){if(t.tHead)sortable(t);});\n"
    "var secs=document.querySelectorAll('section.legs'+(files.length?',section.files':'')),io=null;\n"
    "if('IntersectionObserver' in window)io=new IntersectionObserver(function(es){es.forEach(function(e){"
    "if(e.isIntersecting){io.unobserve(e.target);render(e.target);}});},{rootMargin:'800px 0px'});\n"
    "secs.forEach(function(s){if(s.hasAttribute('data-legs'))s.style.minHeight=(90+41*parseInt(s.getAttribute('data-legs'),10))+'px';\n"
    " var b=s.querySelector('.show button');b.addEventListener('click',function(){render(s);});"
    "b.parentNode.hidden=false;if(io)io.observe(s);});\n"
    "})();\n"
    "</script>\n";

// The players' table: its columns' widths (they add up to 1152 pixels, so the page fits a
// window of 1280 with a scroll bar), and the rows of each of the tables its rows are in.
const int kPlayerColumns[] = {170, 54, 58, 84, 60, 60, 72, 58, 64, 92, 92, 44, 44, 40, 160};
enum { kChunkRows = 50 };

struct writer {
  std::string *out;  // output->text
  report_output *output;
  const page_texts *t;
  std::string path;  // JSON path of the object being written, ending in '/'

  void raw(const char *s) const { out->append(s); }
  // After each row: the text grown to a block is written out.
  void block() const { report_output_block(output); }
  void raw(const std::string &s) const { out->append(s); }
  void text(const std::string &s) const { append_html_text(out, s); }
  void num(int64_t v) const { append_int(out, v); }

  // <tr data-p="path">: the cells of the row name their figures relative to it.
  void open_row() const {
    out->append("<tr data-p=\"");
    out->append(path);
    out->append("\">");
  }
  // <td class="cls" data-f="field">
  void open_cell(const char *cls, const char *field) const {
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
  void int_cell(const char *cls, const char *field, int64_t v) const {
    open_cell(cls, field);
    num(v);
    out->append("</td>");
  }
  // Averages from their exact fractions, rounded by the one rule of leg_figures.
  void average_cell(const char *cls, const char *field, int64_t numerator, int64_t denominator) const {
    open_cell(cls, field);
    append_average(out, numerator, denominator, 2);
    out->append("</td>");
  }
  void mean_cell(const char *cls, const char *field, const leg_mean &mean) const {
    open_cell(cls, field);
    append_leg_mean(out, mean, 2);
    out->append("</td>");
  }
};

std::string number(int64_t v) {
  std::string s;
  append_int(&s, v);
  return s;
}

std::string escaped(const std::string &text) {
  std::string s;
  append_html_text(&s, text);
  return s;
}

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

// A player's name as the page shows it: an empty one as "(no name)", which the note under the
// players' table explains.
void player_name(writer *w, const report_player &pl) {
  if (pl.name.empty()) {
    w->raw("<i>");
    w->text(w->t->no_name);
    w->raw("</i>");
  } else {
    w->text(pl.name);
  }
}

// Bars of the legs' averages from the lowest bin to the highest: one path for all of them, so
// a table of many players stays a light page. The bins' legs are the svg's data-value, in
// order, and its title says each bin in words.
void histogram_svg(writer *w, const player_figures &f) {
  const int width = 150;
  const int height = 34;
  int bins = f.legs > 0 ? f.bin_last - f.bin_first + 1 : 0;
  int most = 1;
  for (int b = f.bin_first; b <= f.bin_last && bins > 0; ++b)
    if (f.bin_legs[b] > most) most = f.bin_legs[b];
  int bar = bins > 0 ? width / bins : width;
  if (bar > 30) bar = 30;
  w->raw("<svg width=\"150\" height=\"46\" viewBox=\"0 0 150 46\" role=\"img\" "
         "data-f=\"histogram/bins\" data-value=\"");
  for (int k = 0; k < bins; ++k) {
    if (k) w->raw(" ");
    w->num(f.bin_legs[f.bin_first + k]);
  }
  w->raw("\"><title>");
  for (int k = 0; k < bins; ++k) {
    int b = f.bin_first + k;
    std::string range = number(static_cast<int64_t>(b) * FIGURE_BIN_WIDTH);
    range += b == FIGURE_BINS - 1 ? w->t->and_up : "-" + number(static_cast<int64_t>(b + 1) * FIGURE_BIN_WIDTH);
    if (k) w->raw("\n");
    w->text(fill_text(f.bin_legs[b] == 1 ? w->t->histogram_bar_one : w->t->histogram_bar,
                      {range, number(f.bin_legs[b])}));
  }
  w->raw("</title><path class=\"bar\" d=\"");
  for (int k = 0; k < bins; ++k) {
    int b = f.bin_first + k;
    int h = f.bin_legs[b] * height / most;
    if (f.bin_legs[b] > 0 && h < 2) h = 2;
    if (h == 0) continue;
    w->raw("M");
    w->num(k * bar + 1);
    w->raw(" ");
    w->num(height - h);
    w->raw("h");
    w->num(bar - 2);
    w->raw("v");
    w->num(h);
    w->raw("h-");
    w->num(bar - 2);
    w->raw("z");
  }
  w->raw("\"/>");
  if (bins == 1) {
    // One bar: its range as one label.
    w->raw("<text x=\"0\" y=\"45\" font-size=\"10\" fill=\"#6b7385\">");
    w->num(static_cast<int64_t>(f.bin_first) * FIGURE_BIN_WIDTH);
    if (f.bin_first == FIGURE_BINS - 1) {
      w->raw("+");
    } else {
      w->raw("-");
      w->num(static_cast<int64_t>(f.bin_first + 1) * FIGURE_BIN_WIDTH);
    }
    w->raw("</text>");
  } else if (bins > 1) {
    // Axis labels: the lowest bin's lower edge and the highest bin's upper edge.
    w->raw("<text x=\"0\" y=\"45\" font-size=\"10\" fill=\"#6b7385\">");
    w->num(static_cast<int64_t>(f.bin_first) * FIGURE_BIN_WIDTH);
    w->raw("</text><text x=\"");
    w->num(static_cast<int64_t>(bins) * bar);
    w->raw("\" y=\"45\" font-size=\"10\" fill=\"#6b7385\" text-anchor=\"end\">");
    if (f.bin_last == FIGURE_BINS - 1) {
      w->num(static_cast<int64_t>(f.bin_last) * FIGURE_BIN_WIDTH);
      w->raw("+");
    } else {
      w->num(static_cast<int64_t>(f.bin_last + 1) * FIGURE_BIN_WIDTH);
    }
    w->raw("</text>");
  }
  w->raw("</svg>");
}

// The files the user has to read (no legs, or warnings) are rows of HTML; the rest, which give
// legs and need no word, are data the script makes rows of when the section comes into view,
// in listing order among the others.
void files_section(writer *w, const report_model &m) {
  const report_input &in = *m.input;
  const page_texts &t = *w->t;
  size_t plain = 0;
  for (size_t i = 0; i < in.files.size(); ++i)
    if (in.files[i].legs > 0 && m.warnings[i].empty()) ++plain;
  w->raw("<section class=\"files\"><h2 id=\"files\">");
  w->text(t.files);
  w->raw("</h2>\n");
  if (plain > 0) {
    w->raw("<noscript><p class=\"note\">");
    w->text(fill_text(t.files_need_script, {number(static_cast<int64_t>(plain))}));
    w->raw("</p></noscript>\n<p class=\"show\" hidden><button type=\"button\">");
    w->text(t.show_files);
    w->raw("</button></p>\n");
  }
  w->raw("<table class=\"sortable\" id=\"files-table\"><thead><tr><th>");
  w->text(t.file);
  w->raw("</th><th class=\"n\">");
  w->text(t.won_legs);
  w->raw("</th><th>");
  w->text(t.why_none);
  w->raw("</th><th>");
  w->text(t.warnings);
  w->raw("</th></tr></thead><tbody>\n");
  for (size_t i = 0; i < in.files.size(); ++i) {
    if (in.files[i].legs > 0 && m.warnings[i].empty()) continue;
    set_path(w, "files", i);
    w->open_row();
    w->open_cell("wrap", "name");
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
    w->raw("<td class=\"warn\">");
    const std::vector<std::string> &warnings = m.warnings[i];
    for (size_t k = 0; k < warnings.size(); ++k) {
      w->raw("<div data-f=\"warnings/");
      w->num(static_cast<int64_t>(k));
      w->raw("\">");
      w->text(warnings[k]);
      w->raw("</div>");
    }
    w->raw("</td></tr>\n");
    w->block();
  }
  // [index, won legs, name] of each file that is data.
  w->raw("</tbody></table>\n<script type=\"application/json\" id=\"files-data\">[");
  bool first = true;
  for (size_t i = 0; i < in.files.size(); ++i) {
    if (!(in.files[i].legs > 0 && m.warnings[i].empty())) continue;
    w->raw(first ? "[" : ",\n[");
    first = false;
    w->num(static_cast<int64_t>(i));
    w->raw(",");
    w->num(in.files[i].legs);
    w->raw(",");
    append_script_json_string(w->out, m.file_names[i]);
    w->raw("]");
    w->block();
  }
  w->raw("]</script></section>\n");
}

// Why a player has no name: the files its legs come from, whose warnings give the line.
void no_name_note(writer *w, const report_model &m, const report_player &pl) {
  const report_input &in = *m.input;
  std::vector<bool> listed(m.file_names.size(), false);
  std::string files;
  for (int g : pl.legs) {
    int f = in.records[static_cast<size_t>(g)].file;
    if (f < 0 || static_cast<size_t>(f) >= listed.size() || listed[static_cast<size_t>(f)]) continue;
    listed[static_cast<size_t>(f)] = true;
    if (!files.empty()) files += w->t->list_separator;
    files += m.file_names[static_cast<size_t>(f)];
  }
  w->raw("<p class=\"note\" id=\"no-name\"><i>");
  w->text(w->t->no_name);
  w->raw("</i>: ");
  w->text(fill_text(w->t->no_name_why, {files}));
  w->raw("</p>\n");
}

void players_section(writer *w, const report_model &m) {
  const page_texts &t = *w->t;
  w->raw("<h2 id=\"players\">");
  w->text(t.players);
  w->raw("</h2>\n<p class=\"note\">");
  w->text(t.players_note);
  w->raw("</p>\n");
  if (m.players.empty()) {
    w->raw("<p class=\"empty\" id=\"why-empty\">");
    w->text(m.input->files.empty() ? t.empty_folder
                                   : fill_text(t.no_legs, {number(static_cast<int64_t>(m.input->files.size()))}));
    w->raw("</p>\n");
    return;
  }
  const std::string in_visits = "<br><span class=\"sub\">" + escaped(t.in_visits) + "</span>";
  // The table's head, then its rows in tables of kChunkRows that share its fixed column widths,
  // each laid out only when it comes into view: a table of many players draws as fast as one
  // of a few, and reads the same without script. Sorting sorts the rows of them all.
  std::string cols = "<colgroup>";
  for (int width : kPlayerColumns) cols += "<col style=\"width:" + number(width) + "px\">";
  cols += "</colgroup>";
  w->raw("<table class=\"sortable fixed\" id=\"players-table\">" + cols + "<thead><tr><th>" + escaped(t.player) + "</th><th class=\"n\">" +
         escaped(t.start) + "</th><th class=\"n\">" + escaped(t.legs) + "</th><th class=\"n\">" +
         escaped(t.players_average) + "</th><th class=\"n\">" + escaped(t.lowest) +
         "</th><th class=\"n\">" + escaped(t.highest) + "</th><th class=\"n\">" +
         escaped(t.first9) + "</th><th class=\"n\">" + escaped(t.best_leg) + in_visits +
         "</th><th class=\"n\">" + escaped(t.average_leg) + in_visits + "</th><th class=\"n\">" +
         escaped(t.checkout_highest) + "</th><th class=\"n\">" + escaped(t.checkout_average) +
         "</th><th class=\"n\">100+</th><th class=\"n\">140+</th><th class=\"n\">180</th><th>" +
         escaped(t.leg_averages) + "</th></tr></thead></table>\n<div id=\"players-table-rows\">");
  const std::string chunk = "<div class=\"chunk\"><table class=\"fixed\">" + cols + "<tbody>\n";
  int rows = 0;
  const report_player *nameless = nullptr;
  for (size_t p = 0; p < m.players.size(); ++p) {
    const report_player &pl = m.players[p];
    if (pl.name.empty()) nameless = &pl;
    for (size_t s = 0; s < pl.starts.size(); ++s) {
      const player_figures &f = pl.starts[s].figures;
      set_path(w, "players", p, "start_scores", s);
      if (rows % kChunkRows == 0) w->raw(rows ? "</tbody></table></div>\n" + chunk : chunk);
      ++rows;
      w->open_row();
      w->raw("<td class=\"key\"><a href=\"#player-");
      w->num(static_cast<int64_t>(p));
      w->raw("\" data-field=\"players/");
      w->num(static_cast<int64_t>(p));
      // The figure is the name as the JSON has it, "" for a player without one.
      w->raw(pl.name.empty() ? "/name\" data-value=\"\">" : "/name\">");
      player_name(w, pl);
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
      w->block();
    }
  }
  w->raw(rows ? "</tbody></table></div></div>\n" : "</div>\n");
  if (nameless) no_name_note(w, m, *nameless);
  // Names that differ only in case: one player here and for the ghost, apart in the dialog.
  bool any = false;
  for (const report_player &pl : m.players) {
    if (pl.spellings.size() < 2) continue;
    if (!any) {
      w->raw("<p class=\"note spellings\">");
      w->text(w->t->spellings_note);
      w->raw("</p>\n<ul class=\"note spellings\">\n");
    }
    any = true;
    w->raw("<li>");
    for (size_t k = 0; k < pl.spellings.size(); ++k) {
      if (k) w->text(w->t->list_separator);
      w->text(pl.spellings[k]);
    }
    w->raw("</li>\n");
  }
  if (any) w->raw("</ul>\n");
}


// One leg as the script's data (see kScript).
void leg_data(writer *w, const match_record &r, int file, int leg) {
  leg_figures f;
  compute_leg_figures(r, &f);
  leg_problem problem;
  check_leg(r, &problem);
  int32_t left[MATCH_ROUNDS];
  int visits = leg_points_left(r, left);
  std::string &o = *w->out;
  o.push_back('[');
  append_int(&o, file);
  o.push_back(',');
  append_int(&o, leg);
  o.push_back(',');
  append_int(&o, f.start_score);
  o.push_back(',');
  append_int(&o, round_average(f.points, f.visits, 2));
  o.push_back(',');
  append_int(&o, round_average(f.first9_points, f.first9_visits, 2));
  o.push_back(',');
  append_int(&o, (f.adds_up ? 1 : 0) + (f.marked ? 2 : 0) + 4 * problem.kind + 16 * problem.round);
  int32_t before = f.start_score;
  for (int k = 0; k < visits; ++k) {
    o.push_back(',');
    append_int(&o, before - left[k]);
    before = left[k];
  }
  o.push_back(']');
}

void legs_sections(writer *w, const report_model &m) {
  const report_input &in = *m.input;
  const page_texts &t = *w->t;
  if (m.players.empty()) return;
  w->raw("<h2 id=\"legs\">");
  w->text(t.legs_by_player);
  w->raw("</h2>\n<noscript><p class=\"note\">");
  w->text(t.legs_need_script);
  w->raw("</p></noscript>\n");
  // The head of every table of legs, once: the script puts it into each table it fills.
  w->raw("<template id=\"legs-head\"><thead><tr><th>" + escaped(t.file) + "</th><th class=\"n\">" +
         escaped(t.leg) + "</th><th class=\"n\">" + escaped(t.start) + "</th><th class=\"n\">" +
         escaped(t.visits) + "</th><th class=\"n\">" + escaped(t.average) +
         "</th><th class=\"n\">" + escaped(t.first9) + "</th><th class=\"n\">" +
         escaped(t.checkout) + "</th><th>" + escaped(t.adds_up) + "</th><th>" + escaped(t.thrown) +
         "</th><th>" + escaped(t.points_left) + "</th></tr></thead></template>\n");
  const std::string table_head =
      "</span></h3>\n<p class=\"show\" hidden><button type=\"button\">" + escaped(t.show_legs) +
      "</button></p>\n<table class=\"sortable legs\"></table>\n"
      "<script type=\"application/json\">[";
  for (size_t p = 0; p < m.players.size(); ++p) {
    const report_player &pl = m.players[p];
    w->raw("<section class=\"legs\" data-player=\"");
    w->num(static_cast<int64_t>(p));
    w->raw("\" data-legs=\"");
    w->num(static_cast<int64_t>(pl.legs.size()));
    w->raw("\"><h3 id=\"player-");
    w->num(static_cast<int64_t>(p));
    w->raw("\">");
    player_name(w, pl);
    w->raw(" <span class=\"sub\">");
    w->text(pl.legs.size() == 1 ? std::string(t.legs_one)
                                : fill_text(t.legs_many, {number(static_cast<int64_t>(pl.legs.size()))}));
    w->raw(table_head);
    for (size_t j = 0; j < pl.legs.size(); ++j) {
      const report_record &rec = in.records[static_cast<size_t>(pl.legs[j])];
      if (j) w->raw(",\n");
      leg_data(w, *rec.record, rec.file, rec.leg);
      w->block();
    }
    w->raw("]</script></section>\n");
  }
}

// The texts the script puts into the rows it makes, in the page's language.
void script_texts(writer *w, text_language language) {
  const page_texts &t = *w->t;
  const struct {
    const char *key, *text;
  } texts[] = {{"yes", t.yes},
               {"no", t.no},
               {"visit", leg_problem_template(LEG_SENTENCE_VISIT, language)},
               {"checkout", leg_problem_template(LEG_SENTENCE_CHECKOUT, language)},
               {"one", leg_problem_template(LEG_SENTENCE_ONE_VISIT, language)}};
  w->raw("<script type=\"application/json\" id=\"page-texts\">{");
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    if (i) w->raw(",");
    w->raw("\"");
    w->raw(texts[i].key);
    w->raw("\":");
    append_script_json_string(w->out, texts[i].text);
  }
  w->raw("}</script>\n");
}
}  // namespace

namespace {
void write_page(const report_model &m, text_language language, report_output *output) {
  const report_input &in = *m.input;
  const page_texts &t = page_texts_for(language);
  writer w{&output->text, output, &t, std::string()};
  w.raw("<!DOCTYPE html>\n<html lang=\"");
  w.raw(t.lang);
  w.raw("\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>");
  w.text(t.title);
  w.raw("</title>\n");
  w.raw(kStyle);
  w.raw("<header><h1>");
  w.text(t.heading);
  w.raw("</h1><p>");
  w.text(t.folder);
  w.raw(" <span class=\"folder\" data-field=\"folder\">");
  w.text(m.folder);
  w.raw("</span></p><p>");
  const int64_t files = static_cast<int64_t>(in.files.size());
  const int64_t players = static_cast<int64_t>(m.players.size());
  w.raw(fill_text(escaped(t.summary).c_str(),
                  {"<b data-field=\"legs\">" + number(static_cast<int64_t>(in.records.size())) + "</b>",
                   escaped(files == 1 ? std::string(t.files_one) : fill_text(t.files_many, {number(files)})),
                   escaped(players == 1 ? std::string(t.players_one)
                                        : fill_text(t.players_many, {number(players)}))}));
  w.raw("</p>");
  if (!m.listing_problem.empty()) {
    w.raw("<p class=\"no\" data-field=\"listing_broke_off\">");
    w.text(m.listing_problem);
    w.raw("</p>");
  }
  w.raw("</header>\n<main>\n");
  if (m.not_throwable > 0) {
    w.raw("<p class=\"flag\" data-field=\"legs_not_throwable\" data-value=\"");
    w.num(m.not_throwable);
    w.raw("\">");
    w.text(fill_text(t.not_throwable, {number(m.not_throwable)}));
    w.raw("</p>\n");
  }
  players_section(&w, m);
  files_section(&w, m);
  append_repairs_html(m.input->repairs, w.out);
  w.block();
  legs_sections(&w, m);
  w.raw("</main>\n");
  script_texts(&w, language);
  w.raw(kScript);
  w.raw("</body></html>\n");
}
}  // namespace

void format_report_html(const report_model &m, text_language language, std::string *out) {
  report_output output = {};
  report_output_keep(&output, out);
  write_page(m, language, &output);
  out->swap(output.text);
}

int32_t write_report_html(const report_input &input, const char *path, text_language language) {
  report_model model;
  build_report_model(input, &model);
  report_output output = {};
  if (!report_output_open(&output, path)) return 0;
  write_page(model, language, &output);
  return report_output_close(&output);
}
