// The record library of a plug-in context: every won leg read from the match files of one
// folder, in reading order.
#pragma once
#include <cstdint>

#include "plugin/context.h"

// Reads one match file and appends its won legs to the context's library. 1 when the file was
// read and its body parsed to the end, 0 when it can't be read or has no blank line.
int32_t read_match_file(const char *path, plugin_context *ctx);

// Adds a copy of record at the end of the library; 1 when it was added.
int32_t append_match_record(plugin_context *ctx, const match_record *record);

// Empties the library: block freed, pointer null, count 0, capacity 0.
void clear_record_library(plugin_context *ctx);

// Cuts the block to exactly record_count records (pointer null when the library is empty).
// When no block of that size can be had the larger block stays. The folder scan calls it when
// it ends; appends in between may leave spare room (record_capacity).
void trim_record_library(plugin_context *ctx);

// Rebuilds the library from every "*.csv" file of folder. 1 when the listing was started,
// 0 when it couldn't be (the library is then empty).
int32_t scan_match_folder(const char *folder, plugin_context *ctx);
