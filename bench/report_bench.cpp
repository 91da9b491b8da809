// Folder report against the folder scan of the same folder. For each archive size, in one
// process: scan_match_folder over the folder, then the HTML report and the JSON report of the
// same legs (figures computed, page built, file written), several runs each; medians side by
// side, the ratios report / scan, and the report's bytes per leg at each size. The report's
// input is the folder check's own reading of the folder, as x7r_ghost_check --html/--json
// writes it. Then a folder of a million legs: the check's reading and both reports written,
// with the memory the writers take on top of the reading (every allocation of the program
// counted). Exits 1 when a check fails or a figure misses its target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench/support/archive.h"
#include "bench/support/measure.h"
#include "plugin/context.h"
#include "records/record_library.h"
#include "tools/folder_check/folder_report.h"
#include "tools/folder_check/report_input.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"
#include "tools/report/report_model.h"

// Every allocation through operator new is counted, with the highest total held at once.
namespace {
size_t g_held = 0, g_peak = 0;
const size_t kHeader = 16;  // keeps the blocks 16-byte aligned

void *counted_new(size_t n) {
  unsigned char *p = static_cast<unsigned char *>(std::malloc(n + kHeader));
  if (!p) {
    std::fputs("report_bench: out of memory\n", stdout);
    std::_Exit(1);
  }
  *reinterpret_cast<size_t *>(p) = n;
  g_held += n;
  if (g_held > g_peak) g_peak = g_held;
  return p + kHeader;
}

void counted_delete(void *q) {
  if (!q) return;
  unsigned char *p = static_cast<unsigned char *>(q) - kHeader;
  g_held -= *reinterpret_cast<size_t *>(p);
  std::free(p);
}
}  // namespace

void *operator new(size_t n) { return counted_new(n); }
void *operator new[](size_t n) { return counted_new(n); }
void operator delete(void *p) noexcept { counted_delete(p); }
void operator delete[](void *p) noexcept { counted_delete(p); }
void operator delete(void *p, size_t) noexcept { counted_delete(p); }
void operator delete[](void *p, size_t) noexcept { counted_delete(p); }

namespace {
struct size_case {
  int legs;
  int files;
  int runs;
};

struct size_result {
  double scan, html, json;   // median seconds
  long long html_bytes, json_bytes;
};

long long file_size(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

// Bytes that the legs from size a to size b add, per leg.
double added_per_leg(long long bytes_a, long long bytes_b, int legs_a, int legs_b) {
  return static_cast<double>(bytes_b - bytes_a) / (legs_b - legs_a);
}
}  // namespace

int main(int argc, char **argv) {
  // With a folder argument, the largest report is also kept there as report_100000.html for
  // the render timing (scripts/report-render-bench.sh).
  const char *keep = argc > 1 ? argv[1] : nullptr;
  // Three sizes, so that the growth of the size is measured over two spans of legs.
  const size_case cases[] = {{10000, 1000, 7}, {30000, 3000, 5}, {100000, 10000, 5}};
  const int kSizes = sizeof cases / sizeof cases[0];
  std::printf("%-7s %-6s %-5s %-13s %-13s %-13s %-10s %-10s %-15s %s\n", "legs", "files", "runs",
              "scan_ms(med)", "html_ms(med)", "json_ms(med)", "html/scan", "json/scan",
              "html_bytes/leg", "json_bytes/leg");
  size_result results[kSizes];
  int failures = 0;
  for (int index = 0; index < kSizes; ++index) {
    const size_case &c = cases[index];
    size_result &r = results[index];
    char name[64];
    std::snprintf(name, sizeof name, "x7r_report_bench_%d", c.legs);
    std::string folder = make_temp_folder(name);
    archive_stats stats;
    if (folder.empty() || !generate_archive(folder.c_str(), c.legs, c.files, 7u, &stats)) {
      std::printf("could not write the archive for %d legs\n", c.legs);
      return 1;
    }
    std::string out_folder = make_temp_folder((std::string(name) + "_out").c_str());
    std::string html = out_folder + "\\report.html", json = out_folder + "\\report.json";

    plugin_context scan_ctx;
    std::memset(&scan_ctx, 0, sizeof scan_ctx);
    folder_report check;
    build_folder_report(folder.c_str(), &check);
    report_input input;
    folder_report_input(check, &input);
    // One untimed pass of each warms the caches alike.
    scan_match_folder(folder.c_str(), &scan_ctx);
    bool written = write_report_html(input, html.c_str(), text_language_english) && write_report_json(input, json.c_str());

    std::vector<double> scan_t, html_t, json_t;
    for (int run = 0; run < c.runs; ++run) {
      double t0 = now_seconds();
      scan_match_folder(folder.c_str(), &scan_ctx);
      double t1 = now_seconds();
      written = write_report_html(input, html.c_str(), text_language_english) && written;
      double t2 = now_seconds();
      written = write_report_json(input, json.c_str()) && written;
      double t3 = now_seconds();
      scan_t.push_back(t1 - t0);
      html_t.push_back(t2 - t1);
      json_t.push_back(t3 - t2);
    }
    r.scan = median(scan_t);
    r.html = median(html_t);
    r.json = median(json_t);
    r.html_bytes = file_size(html);
    r.json_bytes = file_size(json);
    std::printf("%-7d %-6d %-5d %-13.1f %-13.1f %-13.1f %-10.2f %-10.2f %-15.1f %.1f\n", c.legs,
                c.files, c.runs, r.scan * 1e3, r.html * 1e3, r.json * 1e3, r.html / r.scan,
                r.json / r.scan, static_cast<double>(r.html_bytes) / c.legs,
                static_cast<double>(r.json_bytes) / c.legs);
    bool counted = static_cast<int>(input.records.size()) == stats.legs &&
                   scan_ctx.record_count == stats.legs;
    if (!written || !counted) {
      std::printf("  %s\n", !written ? "a report could not be written" : "legs miscounted");
      ++failures;
    }
    if (keep && c.legs == 100000) {
      std::string target = std::string(keep) + "\\report_100000.html";
      if (!CopyFileA(html.c_str(), target.c_str(), FALSE)) {
        std::printf("  could not keep the report as %s\n", target.c_str());
        ++failures;
      }
    }
    clear_record_library(&scan_ctx);
    DeleteFileA(html.c_str());
    DeleteFileA(json.c_str());
    remove_folder(out_folder);
    remove_folder(folder);
  }

  const size_result &small = results[0], &middle = results[1], &big = results[kSizes - 1];
  int missed = 0;
  missed += !report_at_most("html report / scan at 100000 legs", big.html / big.scan, 1.5, 2, "");
  missed += !report_at_most("json report / scan at 100000 legs", big.json / big.scan, 1.5, 2, "");
  // Linear growth: a further leg adds no more bytes to a big folder's report than to a small
  // one's. The page's fixed part (head, styles, script) cancels out of both spans; the players'
  // part (a row and a histogram per player and start score, more bins as legs of more matches
  // come in) fills up and then stops growing, so the later span may add a little less per leg.
  // A size growing faster than the legs (a part per pair of legs, say) adds more.
  const int legs_a = cases[0].legs, legs_b = cases[1].legs, legs_c = cases[2].legs;
  const double html_low = added_per_leg(small.html_bytes, middle.html_bytes, legs_a, legs_b);
  const double html_high = added_per_leg(middle.html_bytes, big.html_bytes, legs_b, legs_c);
  const double json_low = added_per_leg(small.json_bytes, middle.json_bytes, legs_a, legs_b);
  const double json_high = added_per_leg(middle.json_bytes, big.json_bytes, legs_b, legs_c);
  std::printf("bytes per added leg, 10000 to 30000 legs: html %.1f, json %.1f; 30000 to 100000 "
              "legs: html %.1f, json %.1f\n", html_low, json_low, html_high, json_high);
  missed += !report_at_most("html bytes per added leg, 30000-100000 / 10000-30000 legs",
                            html_high / html_low, 1.05, 3, "");
  missed += !report_at_most("json bytes per added leg, 30000-100000 / 10000-30000 legs",
                            json_high / json_low, 1.05, 3, "");
  missed += !report_at_most("html bytes per leg at 100000 legs",
                            static_cast<double>(big.html_bytes) / legs_c, 200, 1, "");

  // A million legs: the check reads the folder, then both reports are written. What the
  // writers hold at most beyond the reading is their model (a few bytes a leg for the players'
  // leg lists), one player's leg figures and a block of output, never the page.
  {
    const int kLegs = 1000000, kFiles = 20000;
    std::string folder = make_temp_folder("x7r_report_bench_million");
    archive_stats stats;
    if (folder.empty() || !generate_archive(folder.c_str(), kLegs, kFiles, 11u, &stats)) {
      std::printf("could not write the archive for %d legs\n", kLegs);
      return 1;
    }
    std::string out_folder = make_temp_folder("x7r_report_bench_million_out");
    std::string html = out_folder + "\\report.html", json = out_folder + "\\report.json";
    double t0 = now_seconds();
    folder_report check;
    build_folder_report(folder.c_str(), &check);
    report_input input;
    folder_report_input(check, &input);
    size_t largest = 0;
    {
      report_model model;
      build_report_model(input, &model);
      for (const report_player &p : model.players) largest = std::max(largest, p.legs.size());
    }
    const double read_mb = g_held / 1e6;
    const size_t before = g_held;
    g_peak = g_held;
    double t1 = now_seconds();
    bool written = write_report_html(input, html.c_str(), text_language_english) &&
                   write_report_json(input, json.c_str());
    double t2 = now_seconds();
    const double added = static_cast<double>(g_peak - before);
    std::printf("%d legs in %d files: read %.1f s, both reports written in %.1f s (%s), html "
                "%.1f MB, json %.1f MB; the reading holds %.1f MB, the writers %.1f MB more at "
                "most (%.1f bytes per leg; the largest player has %u legs)\n",
                static_cast<int>(input.records.size()), kFiles, t1 - t0, t2 - t1,
                written ? "written" : "NOT WRITTEN", file_size(html) / 1e6, file_size(json) / 1e6,
                read_mb, added / 1e6, added / kLegs, static_cast<unsigned>(largest));
    if (!written || static_cast<int>(input.records.size()) != stats.legs) {
      std::printf("  %s\n", !written ? "a report could not be written" : "legs miscounted");
      ++failures;
    }
    // The one part that grows with the whole archive is the players' lists of legs, 4 bytes a
    // leg; the rest is bounded by the files (their names, reasons and warnings as UTF-8), the
    // players (their figures at each start score), one player's leg figures at a time and a
    // block or two of output.
    const double lists = 4.0 * kLegs;
    std::printf("  beyond the players' lists of legs (%.1f MB): %.1f MB\n", lists / 1e6,
                (added - lists) / 1e6);
    missed += !report_at_most("memory the writers add at 1000000 legs beyond the players' lists "
                              "of legs", (added - lists) / 1e6, 16, 1, " MB");
    DeleteFileA(html.c_str());
    DeleteFileA(json.c_str());
    remove_folder(out_folder);
    remove_folder(folder);
  }
  return failures || missed ? 1 : 0;
}
