// The folder report's input from the folder check's own report: the same files, legs and
// reasons, so the HTML and JSON show exactly the legs the ghost can replay.
#pragma once
#include "tools/folder_check/folder_report.h"
#include "tools/report/report_model.h"

// Fills input from report; input points into report's records, so report must outlive it.
void folder_report_input(const folder_report &report, report_input *input);
