// The check's command line as cmd and Explorer hand it over, read the way a Windows user
// means it.
#pragma once
#include <string>
#include <vector>

// The arguments after the program's name. An argument holding a double quote came from a
// path typed as "C:\Darts\matches\" (the C runtime takes \" for a quote and leaves the quote
// open): the quote is taken as the backslash it was, and what follows it, which the open quote
// swallowed, is split at blanks into the arguments it was. File names never hold a quote.
std::vector<std::string> user_arguments(int argc, char **argv);

// 1 when arg (as the C runtime gave it, in the ANSI code page) stands for an argument of the
// program's command line that holds characters the ANSI code page cannot represent: the C
// runtime's copy has a '?' for each, and names a file or folder that is not there.
int argument_lost_characters(const std::string &arg);

// 1 for /?, -?, -h, --help.
int is_help_option(const std::string &arg);
