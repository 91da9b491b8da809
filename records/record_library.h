// The record library of a plug-in context: every won leg read from the match files of one
// folder, in reading order.
#pragma once
#include <cstdint>

#include "plugin/context.h"
#include "records/match_record.h"

// Pure: no platform header. The file reader and the folder scan that fill the library are
// declared with the platform edge that defines them (records/match_folder.h).

// Adds a copy of record at the end of the library; 1 when it was added.
int32_t append_match_record(plugin_context *ctx, const match_record *record);

// Empties the library: block freed, pointer null, count 0, capacity 0.
void clear_record_library(plugin_context *ctx);

// Cuts the block to exactly record_count records (pointer null when the library is empty).
// When no block of that size can be had the larger block stays. The folder scan calls it when
// it ends; appends in between may leave spare room (record_capacity).
void trim_record_library(plugin_context *ctx);
