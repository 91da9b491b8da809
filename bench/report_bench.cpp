// Folder report against the folder scan of the same folder. For each archive size, in one
// process: scan_match_folder over the folder, then the HTML report and the JSON report of the
// same legs (figures computed, page built, file written), several runs each; medians side by
// side, the ratio report / scan, and the report's bytes per leg at each size.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/archive.h"
#include "bench/support/measure.h"
#include "plugin/context.h"
#include "records/record_library.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"

namespace {
struct size_case {
  int legs;
  int files;
  int runs;
};

// Reads every file of folder on its own into ctx and describes the legs as the folder check
// hands them to the report: per file its won legs, per record its file and leg number.
void read_input(const std::string &folder, plugin_context *ctx, report_input *input) {
  input->folder = folder;
  std::vector<int> first;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "\\*.csv").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    int before = ctx->record_count;
    read_match_file((folder + "\\" + fd.cFileName).c_str(), ctx);
    first.push_back(before);
    int legs = ctx->record_count - before;
    input->files.push_back(report_file{fd.cFileName, legs, legs ? "" : "no won leg"});
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  for (size_t f = 0; f < input->files.size(); ++f)
    for (int k = 0; k < input->files[f].legs; ++k)
      input->records.push_back(report_record{&ctx->records[first[f] + k], static_cast<int>(f), k + 1});
}

long long file_size(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
  return (static_cast<long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}
}  // namespace

int main(int argc, char **argv) {
  // With a folder argument, the largest report is also kept there as report_100000.html for
  // the render timing (scripts/report-render-bench.sh).
  const char *keep = argc > 1 ? argv[1] : nullptr;
  const size_case cases[] = {{10000, 1000, 7}, {100000, 10000, 5}};
  std::printf("%-7s %-6s %-5s %-13s %-13s %-13s %-12s %-12s %-14s %s\n", "legs", "files", "runs",
              "scan_ms(med)", "html_ms(med)", "json_ms(med)", "html/scan", "json/scan",
              "html_bytes/leg", "json_bytes/leg");
  double last_ratio = 0, html_per_leg[2] = {0, 0}, json_per_leg[2] = {0, 0};
  long long html_bytes[2] = {0, 0}, json_bytes[2] = {0, 0};
  int failures = 0, index = 0;
  for (const size_case &c : cases) {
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

    plugin_context scan_ctx, input_ctx;
    std::memset(&scan_ctx, 0, sizeof scan_ctx);
    std::memset(&input_ctx, 0, sizeof input_ctx);
    report_input input;
    read_input(folder, &input_ctx, &input);
    // One untimed pass of each warms the caches alike.
    scan_match_folder(folder.c_str(), &scan_ctx);
    bool written = write_report_html(input, html.c_str()) && write_report_json(input, json.c_str());

    std::vector<double> scan_t, html_t, json_t;
    for (int run = 0; run < c.runs; ++run) {
      double t0 = now_seconds();
      scan_match_folder(folder.c_str(), &scan_ctx);
      double t1 = now_seconds();
      written = write_report_html(input, html.c_str()) && written;
      double t2 = now_seconds();
      written = write_report_json(input, json.c_str()) && written;
      double t3 = now_seconds();
      scan_t.push_back(t1 - t0);
      html_t.push_back(t2 - t1);
      json_t.push_back(t3 - t2);
    }
    double scan = median(scan_t), h = median(html_t), j = median(json_t);
    long long hb = file_size(html), jb = file_size(json);
    html_per_leg[index] = static_cast<double>(hb) / c.legs;
    json_per_leg[index] = static_cast<double>(jb) / c.legs;
    html_bytes[index] = hb;
    json_bytes[index] = jb;
    last_ratio = h / scan;
    std::printf("%-7d %-6d %-5d %-13.1f %-13.1f %-13.1f %-12.2f %-12.2f %-14.1f %.1f\n", c.legs,
                c.files, c.runs, scan * 1e3, h * 1e3, j * 1e3, h / scan, j / scan,
                html_per_leg[index], json_per_leg[index]);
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
    clear_record_library(&input_ctx);
    DeleteFileA(html.c_str());
    DeleteFileA(json.c_str());
    remove_folder(out_folder);
    remove_folder(folder);
    ++index;
  }
  std::printf("html report / scan at 100000 legs: %.2f (target <= 1.5)\n", last_ratio);
  // What one more leg adds, with the fixed part (page head, players, files) taken out.
  double legs_between = cases[1].legs - cases[0].legs;
  std::printf("bytes per added leg from 10000 to 100000 legs: html %.1f, json %.1f\n",
              (html_bytes[1] - html_bytes[0]) / legs_between,
              (json_bytes[1] - json_bytes[0]) / legs_between);
  std::printf("bytes per leg, 100000 / 10000 legs: html %.3f, json %.3f (1.0 is linear)\n",
              html_per_leg[1] / html_per_leg[0], json_per_leg[1] / json_per_leg[0]);
  return failures ? 1 : 0;
}
