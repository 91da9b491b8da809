// The folder report as JSON (UTF-8): the same figures as the HTML report, for spreadsheets
// and scripts. The fields are described in the README.
#pragma once
#include <cstdint>
#include <string>

#include "tools/report/report_model.h"

// Appends the JSON document of model to out.
void format_report_json(const report_model &model, std::string *out);

// Builds the model of input and writes its JSON to path; 1 when the file was written.
int32_t write_report_json(const report_input &input, const char *path);
