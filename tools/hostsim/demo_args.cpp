#include "tools/hostsim/demo_args.h"

#include <cstring>

namespace {
// A whole decimal number of at most max_digits digits, an optional leading minus when
// negative_ok; nothing else before or after it.
bool whole_number(const char *text, bool negative_ok, long long *out) {
  const char *p = text;
  bool negative = false;
  if (*p == '-' && negative_ok) {
    negative = true;
    ++p;
  }
  if (!*p) return false;
  long long v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    if (v > 4294967295LL) return false;
  }
  *out = negative ? -v : v;
  return true;
}

bool ranged(const char *option, const char *text, long long low, long long high, long long *out,
            std::string *error) {
  if (!whole_number(text, low < 0, out) || *out < low || *out > high) {
    *error = std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  return true;
}
}  // namespace

bool demo_parse(int argc, char **argv, int first, demo_options *o, std::string *error) {
  o->module.clear();
  o->folder.clear();
  o->player.clear();
  o->start = 0;
  o->random = o->hidden = o->first = false;
  o->legs = 5;
  o->mode = 1;
  o->seed = 20261218;
  o->seed_given = false;
  o->skill = 14;
  o->interactive = o->type_scores = o->screenshot_pause = o->alternate = false;
  error->clear();
  static const char *const kValued[] = {"--module", "--folder", "--player", "--start",
                                        "--legs",   "--mode",   "--seed",   "--skill"};
  for (int i = first; i < argc; ++i) {
    const char *a = argv[i];
    bool valued = false;
    for (const char *v : kValued)
      if (std::strcmp(a, v) == 0) valued = true;
    if (valued) {
      if (i + 1 >= argc) {
        *error = std::string(a) + " needs a value";
        return false;
      }
      const char *value = argv[++i];
      long long n = 0;
      if (std::strcmp(a, "--module") == 0) {
        if (!*value) {
          *error = "--module needs a file name";
          return false;
        }
        o->module = value;
      } else if (std::strcmp(a, "--folder") == 0) {
        if (!*value) {
          *error = "--folder needs a folder";
          return false;
        }
        o->folder = value;
      } else if (std::strcmp(a, "--player") == 0) {
        if (!*value) {
          *error = "--player needs a name";
          return false;
        }
        o->player = value;
      } else if (std::strcmp(a, "--start") == 0) {
        if (!ranged(a, value, 2, 100000, &n, error)) return false;
        o->start = static_cast<int>(n);
      } else if (std::strcmp(a, "--legs") == 0) {
        if (!ranged(a, value, 1, 1000000, &n, error)) return false;
        o->legs = static_cast<int>(n);
      } else if (std::strcmp(a, "--mode") == 0) {
        if (!ranged(a, value, -2147483648LL, 2147483647LL, &n, error)) return false;
        o->mode = static_cast<int32_t>(n);
      } else if (std::strcmp(a, "--seed") == 0) {
        if (!ranged(a, value, 0, 4294967295LL, &n, error)) return false;
        o->seed = static_cast<uint32_t>(n);
        o->seed_given = true;
      } else {
        if (!ranged(a, value, 0, 100, &n, error)) return false;
        o->skill = static_cast<int>(n);
      }
    } else if (std::strcmp(a, "--random") == 0) {
      o->random = true;
    } else if (std::strcmp(a, "--hidden") == 0) {
      o->hidden = true;
    } else if (std::strcmp(a, "--first") == 0) {
      o->first = true;
    } else if (std::strcmp(a, "--alternate") == 0) {
      o->alternate = true;
    } else if (std::strcmp(a, "--interactive") == 0) {
      o->interactive = true;
    } else if (std::strcmp(a, "--type-scores") == 0) {
      o->type_scores = true;
    } else if (std::strcmp(a, "--screenshot-pause") == 0) {
      o->screenshot_pause = true;
    } else {
      *error = std::string("unknown option \"") + a + "\"";
      return false;
    }
  }
  return true;
}
