// The folder report as one self-contained HTML page (UTF-8, inline CSS and SVG, a small inline
// script that sorts tables; nothing from the network). Every figure is marked with the path of
// the same figure in the JSON report: a table row carries the path of its object in data-p
// (e.g. "players/0/start_scores/1/") and each cell its field in data-f ("average/mean"); a few
// elements outside rows carry the whole path in data-field. Histogram bars carry their value
// in data-value, sparklines the points left in their title.
#pragma once
#include <cstdint>
#include <string>

#include "tools/report/report_model.h"
#include "tools/report/text_language.h"

// Appends the HTML page of model to out, its texts in language.
void format_report_html(const report_model &model, text_language language, std::string *out);

// Builds the model of input and writes its HTML page to path, its texts in language; 1 when
// the file was written.
int32_t write_report_html(const report_input &input, const char *path, text_language language);
