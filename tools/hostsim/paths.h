// Paths as hostsim's commands take them: made full, the folder of one, this program's folder.
#pragma once
#include <string>

std::string full_path(const std::string &path);
// The folder part of path; "." when it has none.
std::string folder_of(const std::string &path);
bool file_exists(const std::string &path);
bool folder_exists(const std::string &path);
// The folder hostsim.exe lies in.
std::string exe_folder();
