#include "tools/folder_check/report_input.h"

void folder_report_input(const folder_report &report, report_input *input) {
  input->folder = report.folder;
  input->listing_problem = listing_problem(report);
  input->files.clear();
  input->records.clear();
  input->files.reserve(report.files.size());
  for (const folder_file &f : report.files) input->files.push_back(report_file{f.name, f.legs, f.reason, f.warnings});
  input->records.reserve(report.records.size());
  for (const folder_leg &leg : report.records)
    input->records.push_back(report_record{&leg.record, leg.file, leg.leg_in_file});
}
