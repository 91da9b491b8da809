// Folder scan against the raw read of the same files. For each archive size, in one process:
// the raw read (the scan's own listing, each file opened and read whole into memory) and
// scan_match_folder over the same folder, several runs each; medians side by side, the ratio
// scan / raw read, microseconds per leg, and a check that the library's block is exactly
// record_count records after the scan. Exits 1 when a check fails or a figure misses its
// target.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/archive.h"
#include "bench/support/measure.h"
#include "plugin/context.h"
#include "plugin/memory.h"
#include "records/match_folder.h"
#include "records/record_library.h"

namespace {

struct size_case {
  int legs;
  int files;
  int runs;
};
}  // namespace

int main() {
  const size_case cases[] = {{1000, 100, 9}, {10000, 1000, 7}, {100000, 10000, 5}};
  std::printf("%-7s %-6s %-6s %-5s %-12s %-13s %-11s %-12s %-11s %-8s %s\n", "legs", "files",
              "MB", "runs", "raw_ms(med)", "scan_ms(med)", "scan/raw", "scan_us/leg",
              "raw_us/leg", "records", "block");
  double first_per_leg = 0, last_per_leg = 0, first_raw_per_leg = 0, last_raw_per_leg = 0;
  double last_ratio = 0;
  int failures = 0;
  for (const size_case &c : cases) {
    char name[64];
    std::snprintf(name, sizeof name, "x7r_scan_bench_%d", c.legs);
    std::string folder = make_temp_folder(name);
    archive_stats stats;
    if (folder.empty() || !generate_archive(folder.c_str(), c.legs, c.files, 7u, &stats)) {
      std::printf("could not write the archive for %d legs\n", c.legs);
      return 1;
    }
    // One untimed pass of each warms the file cache alike for both.
    raw_read(folder);
    plugin_context ctx;
    std::memset(&ctx, 0, sizeof ctx);
    scan_match_folder(folder.c_str(), &ctx);

    std::vector<double> raw_times, scan_times;
    bool exact = true;
    int count = 0;
    for (int run = 0; run < c.runs; ++run) {
      double t0 = now_seconds();
      raw_read(folder);
      double t1 = now_seconds();
      scan_match_folder(folder.c_str(), &ctx);
      double t2 = now_seconds();
      raw_times.push_back(t1 - t0);
      scan_times.push_back(t2 - t1);
      count = ctx.record_count;
      if (ctx.record_capacity != ctx.record_count || (count > 0) != (ctx.records != nullptr))
        exact = false;
    }
    double raw = median(raw_times), scan = median(scan_times);
    double per_leg = scan * 1e6 / c.legs, raw_per_leg = raw * 1e6 / c.legs;
    if (first_per_leg == 0) {
      first_per_leg = per_leg;
      first_raw_per_leg = raw_per_leg;
    }
    last_per_leg = per_leg;
    last_raw_per_leg = raw_per_leg;
    last_ratio = scan / raw;
    bool counted = count == stats.legs;
    std::printf("%-7d %-6d %-6.2f %-5d %-12.2f %-13.2f %-11.2f %-12.2f %-11.2f %-8d %s\n",
                c.legs, c.files, static_cast<double>(stats.bytes) / 1e6, c.runs, raw * 1e3,
                scan * 1e3, scan / raw, per_leg, raw_per_leg, count,
                exact ? "exact (capacity == count)" : "SPARE ROOM");
    if (!exact || !counted) ++failures;
    if (!counted) std::printf("  expected %d records\n", stats.legs);
    clear_record_library(&ctx);
    remove_folder(folder);
  }
  int missed = 0;
  missed += !report_at_most("scan / raw read at 100000 legs", last_ratio, 1.5, 2, "");
  missed += !report_at_most("scan time per leg, 100000 / 1000 legs", last_per_leg / first_per_leg,
                            1.3, 2, "");
  std::printf("raw read time per leg, 100000 / 1000 legs: %.2f\n",
              last_raw_per_leg / first_raw_per_leg);
  return failures || missed ? 1 : 0;
}
