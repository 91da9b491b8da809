#include "tools/hostsim/args.h"

#include <cstring>

namespace {
enum arg_kind { ARG_FLAG, ARG_TEXT, ARG_NUMBER };

// One option of a command: its name, what it takes, and for a number its range; for a text,
// what an empty one lacks ("a file name").
struct arg_rule {
  int id;
  const char *name;
  arg_kind kind;
  long long low, high;
  const char *needs;
};

struct arg_value {
  const arg_rule *rule;
  const char *text;
  long long number;
};

// Reads the option at argv[*i] (and its value) by rules, advancing *i past them.
bool next_option(int argc, char **argv, int *i, const arg_rule *rules, size_t n, arg_value *v,
                 std::string *error) {
  const char *a = argv[*i];
  v->rule = nullptr;
  for (size_t k = 0; k < n; ++k)
    if (std::strcmp(a, rules[k].name) == 0) v->rule = &rules[k];
  if (!v->rule) {
    *error = std::string("unknown option \"") + a + "\"";
    return false;
  }
  v->text = nullptr;
  v->number = 0;
  if (v->rule->kind == ARG_FLAG) return true;
  if (*i + 1 >= argc) {
    *error = std::string(a) + " needs a value";
    return false;
  }
  v->text = argv[++*i];
  if (v->rule->kind == ARG_TEXT) {
    if (*v->text) return true;
    *error = std::string(a) + " needs " + v->rule->needs;
    return false;
  }
  return number_option(a, v->text, v->rule->low, v->rule->high, &v->number, error);
}

enum demo_id {
  D_MODULE, D_FOLDER, D_PLAYER, D_START, D_LEGS, D_MODE, D_SEED, D_SKILL, D_RANDOM, D_HIDDEN,
  D_FIRST, D_ALTERNATE, D_INTERACTIVE, D_TYPE_SCORES, D_SCREENSHOT_PAUSE
};

const arg_rule kDemoRules[] = {
    {D_MODULE, "--module", ARG_TEXT, 0, 0, "a file name"},
    {D_FOLDER, "--folder", ARG_TEXT, 0, 0, "a folder"},
    {D_PLAYER, "--player", ARG_TEXT, 0, 0, "a name"},
    {D_START, "--start", ARG_NUMBER, 2, 100000, nullptr},
    {D_LEGS, "--legs", ARG_NUMBER, 1, 1000000, nullptr},
    {D_MODE, "--mode", ARG_NUMBER, -2147483648LL, 2147483647LL, nullptr},
    {D_SEED, "--seed", ARG_NUMBER, 0, 4294967295LL, nullptr},
    {D_SKILL, "--skill", ARG_NUMBER, 0, 100, nullptr},
    {D_RANDOM, "--random", ARG_FLAG, 0, 0, nullptr},
    {D_HIDDEN, "--hidden", ARG_FLAG, 0, 0, nullptr},
    {D_FIRST, "--first", ARG_FLAG, 0, 0, nullptr},
    {D_ALTERNATE, "--alternate", ARG_FLAG, 0, 0, nullptr},
    {D_INTERACTIVE, "--interactive", ARG_FLAG, 0, 0, nullptr},
    {D_TYPE_SCORES, "--type-scores", ARG_FLAG, 0, 0, nullptr},
    {D_SCREENSHOT_PAUSE, "--screenshot-pause", ARG_FLAG, 0, 0, nullptr},
};

enum soak_id { S_MODULE, S_FOLDER, S_CYCLES, S_WARM_UP, S_SEED, S_EACH };

const arg_rule kSoakRules[] = {
    {S_MODULE, "--module", ARG_TEXT, 0, 0, "a file name"},
    {S_FOLDER, "--folder", ARG_TEXT, 0, 0, "a folder"},
    {S_CYCLES, "--cycles", ARG_NUMBER, 1, 1000000, nullptr},
    {S_WARM_UP, "--warm-up", ARG_NUMBER, 0, 1000000, nullptr},
    {S_SEED, "--seed", ARG_NUMBER, 0, 4294967295LL, nullptr},
    {S_EACH, "--each", ARG_FLAG, 0, 0, nullptr},
};

void demo_defaults(demo_options *o) {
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
}

void demo_take(const arg_value &v, demo_options *o) {
  switch (static_cast<demo_id>(v.rule->id)) {
    case D_MODULE: o->module = v.text; break;
    case D_FOLDER: o->folder = v.text; break;
    case D_PLAYER: o->player = v.text; break;
    case D_START: o->start = static_cast<int>(v.number); break;
    case D_LEGS: o->legs = static_cast<int>(v.number); break;
    case D_MODE: o->mode = static_cast<int32_t>(v.number); break;
    case D_SEED:
      o->seed = static_cast<uint32_t>(v.number);
      o->seed_given = true;
      break;
    case D_SKILL: o->skill = static_cast<int>(v.number); break;
    case D_RANDOM: o->random = true; break;
    case D_HIDDEN: o->hidden = true; break;
    case D_FIRST: o->first = true; break;
    case D_ALTERNATE: o->alternate = true; break;
    case D_INTERACTIVE: o->interactive = true; break;
    case D_TYPE_SCORES: o->type_scores = true; break;
    case D_SCREENSHOT_PAUSE: o->screenshot_pause = true; break;
  }
}

void soak_take(const arg_value &v, soak_options *o, bool *warm_up_given) {
  switch (static_cast<soak_id>(v.rule->id)) {
    case S_MODULE: o->module = v.text; break;
    case S_FOLDER: o->folder = v.text; break;
    case S_CYCLES: o->cycles = static_cast<int>(v.number); break;
    case S_WARM_UP:
      o->warm_up = static_cast<int>(v.number);
      *warm_up_given = true;
      break;
    case S_SEED: o->seed = static_cast<uint32_t>(v.number); break;
    case S_EACH: o->each = true; break;
  }
}
}  // namespace

bool number_option(const char *option, const char *text, long long low, long long high,
                   long long *out, std::string *error) {
  const char *p = text;
  const bool negative = *p == '-' && low < 0;
  if (negative) ++p;
  bool ok = *p != '\0';
  long long v = 0;
  for (; ok && *p; ++p) {
    ok = *p >= '0' && *p <= '9' && v <= 4294967295LL;
    v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  if (!ok || v < low || v > high) {
    *error = std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", not \"" + text + "\"";
    return false;
  }
  *out = v;
  return true;
}

bool demo_parse(int argc, char **argv, int first, demo_options *o, std::string *error) {
  demo_defaults(o);
  error->clear();
  for (int i = first; i < argc; ++i) {
    arg_value v;
    if (!next_option(argc, argv, &i, kDemoRules, sizeof kDemoRules / sizeof kDemoRules[0], &v,
                     error))
      return false;
    demo_take(v, o);
  }
  return true;
}

bool soak_parse(int argc, char **argv, int first, soak_options *o, std::string *error) {
  o->module.clear();
  o->folder.clear();
  o->cycles = 1000;
  o->warm_up = 0;
  o->seed = 20261218;
  o->each = false;
  error->clear();
  bool warm_up_given = false;
  for (int i = first; i < argc; ++i) {
    arg_value v;
    if (!next_option(argc, argv, &i, kSoakRules, sizeof kSoakRules / sizeof kSoakRules[0], &v,
                     error))
      return false;
    soak_take(v, o, &warm_up_given);
  }
  if (!warm_up_given) o->warm_up = o->cycles >= 20 ? 5 : o->cycles / 4;
  if (o->warm_up >= o->cycles) {
    *error = "--warm-up must be smaller than --cycles";
    return false;
  }
  return true;
}
