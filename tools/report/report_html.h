// The folder report as one self-contained HTML page (UTF-8, inline CSS and SVG, a small inline
// script that sorts tables; nothing from the network). Every figure cell carries a data-field
// attribute with the path of the same figure in the JSON report (e.g.
// "players/0/start_scores/1/average/mean"); bars and sparklines carry the value in data-value.
#pragma once
#include <cstdint>
#include <string>

#include "tools/report/report_model.h"

// Appends the HTML page of model to out.
void format_report_html(const report_model &model, std::string *out);

// Builds the model of input and writes its HTML page to path; 1 when the file was written.
int32_t write_report_html(const report_input &input, const char *path);
