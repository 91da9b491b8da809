// The demo as a person meets it: the command line and typed scores checked, the source file of
// a replayed leg told from the record index, and a seeded game repeated byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game_support.h"
#include "tools/hostsim/args.h"
#include "tools/hostsim/peek.h"
#include "tools/hostsim/transcript.h"
#include "tools/hostsim/typed_score.h"

namespace {
// What a person types, read, then entered as the host enters it: only what no three darts
// score is refused; a possible visit equal to what is left that no three darts finish on a
// double (168 at 168, 180 at 180) is thrown, and entered as a bust.
TEST(TypedScore, OnlyImpossibleVisitsAreRefusedAndTheHostEntersTheRest) {
  enum { BUST = -1 };
  struct score_case {
    const char *line;
    int remaining;
    typed_kind kind;
    int entered;  // what the host enters: the score, 0 for a miss, BUST; unused when refused
    bool checkout;
  } const cases[] = {
      {"60\n", 501, TYPED_SCORE, 60, false},      {"  0 \r\n", 501, TYPED_SCORE, 0, false},
      {"180\n", 501, TYPED_SCORE, 180, false},    {"177\n", 501, TYPED_SCORE, 177, false},
      {"159\n", 301, TYPED_SCORE, 159, false},    {"168\n", 301, TYPED_SCORE, 168, false},
      // No three darts make these: refused whatever is left.
      {"181\n", 501, TYPED_REFUSED, 0, false},    {"179\n", 501, TYPED_REFUSED, 0, false},
      {"178\n", 501, TYPED_REFUSED, 0, false},    {"176\n", 501, TYPED_REFUSED, 0, false},
      {"175\n", 501, TYPED_REFUSED, 0, false},    {"173\n", 501, TYPED_REFUSED, 0, false},
      {"172\n", 501, TYPED_REFUSED, 0, false},    {"169\n", 501, TYPED_REFUSED, 0, false},
      {"166\n", 501, TYPED_REFUSED, 0, false},    {"163\n", 501, TYPED_REFUSED, 0, false},
      {"169\n", 169, TYPED_REFUSED, 0, false},    {"179\n", 179, TYPED_REFUSED, 0, false},
      // Checkouts, and what is left thrown without a double to finish: a bust.
      {"170\n", 170, TYPED_SCORE, 170, true},     {"161\n", 161, TYPED_SCORE, 161, true},
      {"40\n", 40, TYPED_SCORE, 40, true},        {"2\n", 2, TYPED_SCORE, 2, true},
      {"168\n", 168, TYPED_SCORE, BUST, false},   {"180\n", 180, TYPED_SCORE, BUST, false},
      {"165\n", 165, TYPED_SCORE, BUST, false},   {"162\n", 162, TYPED_SCORE, BUST, false},
      {"159\n", 159, TYPED_SCORE, BUST, false},   {"171\n", 171, TYPED_SCORE, BUST, false},
      {"177\n", 177, TYPED_SCORE, BUST, false},   {"1\n", 1, TYPED_SCORE, BUST, false},
      // Other busts: more than is left, or one left.
      {"100\n", 40, TYPED_SCORE, BUST, false},    {"39\n", 40, TYPED_SCORE, BUST, false},
      {"38\n", 40, TYPED_SCORE, 38, false},       {"0\n", 40, TYPED_SCORE, 0, false},
      // Not a score at all.
      {"60abc\n", 501, TYPED_REFUSED, 0, false},  {"1e2\n", 501, TYPED_REFUSED, 0, false},
      {"-5\n", 501, TYPED_REFUSED, 0, false},     {"+5\n", 501, TYPED_REFUSED, 0, false},
      {"6 0\n", 501, TYPED_REFUSED, 0, false},    {"\n", 501, TYPED_REFUSED, 0, false},
      {"99999999999\n", 501, TYPED_REFUSED, 0, false},
      {"q\n", 501, TYPED_QUIT, 0, false},         {"Q\n", 501, TYPED_QUIT, 0, false},
      {"quit\n", 501, TYPED_QUIT, 0, false},      {"qq\n", 501, TYPED_REFUSED, 0, false},
  };
  for (const score_case &c : cases) {
    SCOPED_TRACE(std::string("\"") + c.line + "\" with " + std::to_string(c.remaining) + " left");
    int score = -1;
    std::string why;
    ASSERT_EQ(c.kind, typed_score_read(c.line, &score, &why));
    EXPECT_EQ(c.kind == TYPED_REFUSED, !why.empty()) << why;
    if (c.kind != TYPED_SCORE) continue;
    bool checkout = true, bust = true;
    const int entered = game_enter_score(score, c.remaining, &checkout, &bust);
    EXPECT_EQ(c.entered == BUST ? 0 : c.entered, entered);
    EXPECT_EQ(c.entered == BUST, bust);
    EXPECT_EQ(c.checkout, checkout);
  }
}

// Builds a writable argv as main would receive it. The 2 makes parsing start after the program
// name and the command. args is taken by value so that its strings can be pointed into; those
// pointers end with this call.
bool parse(std::vector<std::string> args, demo_options *o, std::string *error) {
  std::vector<char *> argv;
  static char name[] = "hostsim";
  static char demo[] = "demo";
  argv.push_back(name);
  argv.push_back(demo);
  for (std::string &a : args) argv.push_back(&a[0]);
  return demo_parse(static_cast<int>(argv.size()), argv.data(), 2, o, error);
}

// The rows pin the edges of each range: seed 4294967295, the largest 32-bit value, is accepted and
// 4294967296 is not; a negative mode is accepted while a negative skill is refused. An option that
// lacks its value must be named itself, also when it follows a flag such as --random.
TEST(DemoArguments, BadValuesAreRefusedWithTheirReason) {
  struct arg_case {
    std::vector<std::string> args;
    const char *error_part;  // null: accepted
  } const cases[] = {
      {{"--legs", "0"}, "--legs takes a whole number from 1"},
      {{"--legs", "-3"}, "not \"-3\""},
      {{"--legs", "abc"}, "not \"abc\""},
      {{"--legs", "3x"}, "not \"3x\""},
      {{"--start", "-501"}, "--start takes a whole number from 2"},
      {{"--start", "1"}, "--start"},
      {{"--skill", "500"}, "--skill takes a whole number from 0 to 100"},
      {{"--skill", "-1"}, "--skill"},
      {{"--seed", "4294967296"}, "--seed"},
      {{"--mode", "1.5"}, "--mode"},
      {{"--legs"}, "--legs needs a value"},
      {{"--random", "--player"}, "--player needs a value"},
      {{"--folder", ""}, "--folder needs a folder"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--legs", "2", "--start", "301", "--skill", "0", "--seed", "4294967295", "--mode", "-7"},
       nullptr},
  };
  for (const arg_case &c : cases) {
    std::string joined;
    for (const std::string &a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    demo_options o;
    std::string error;
    bool ok = parse(c.args, &o, &error);
    // The expected values below are written out for the one accepted row; a second accepted row
    // would have to carry the same values or bring its own.
    if (!c.error_part) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(2, o.legs);
      EXPECT_EQ(301, o.start);
      EXPECT_EQ(0, o.skill);
      EXPECT_EQ(4294967295u, o.seed);
      EXPECT_TRUE(o.seed_given);
      EXPECT_EQ(-7, o.mode);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(std::string::npos, error.find(c.error_part)) << error;
    }
  }
  // With no options the defaults must stand. A start of 0 cannot be typed, since --start begins at
  // 2, so it can only mean that no start was given.
  demo_options o;
  std::string error;
  ASSERT_TRUE(parse({}, &o, &error));
  EXPECT_FALSE(o.seed_given);
  EXPECT_EQ(5, o.legs);
  EXPECT_EQ(0, o.start);
}

// The soak's command line goes through the same parser: the same number rule and its text.
TEST(SoakArguments, BadValuesAreRefusedWithTheSameTextsAsTheDemos) {
  struct arg_case {
    std::vector<std::string> args;
    const char *error_part;  // null: accepted
    int cycles, warm_up;
  } const cases[] = {
      {{"--cycles", "0"}, "--cycles takes a whole number from 1 to 1000000, not \"0\"", 0, 0},
      {{"--cycles", "-5"}, "--cycles takes a whole number from 1 to 1000000, not \"-5\"", 0, 0},
      {{"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295", 0, 0},
      {{"--warm-up", "x"}, "--warm-up takes a whole number from 0 to 1000000, not \"x\"", 0, 0},
      {{"--cycles"}, "--cycles needs a value", 0, 0},
      {{"--module", ""}, "--module needs a file name", 0, 0},
      {{"--legs", "2"}, "unknown option \"--legs\"", 0, 0},
      {{"--cycles", "10", "--warm-up", "10"}, "--warm-up must be smaller than --cycles", 0, 0},
      {{"--cycles", "50"}, nullptr, 50, 5},
      {{"--cycles", "8"}, nullptr, 8, 2},
      {{"--cycles", "8", "--warm-up", "0", "--each"}, nullptr, 8, 0},
      {{}, nullptr, 1000, 5},
  };
  for (const arg_case &c : cases) {
    std::vector<std::string> args = c.args;
    std::vector<char *> argv;
    static char name[] = "hostsim";
    static char soak[] = "soak";
    argv.push_back(name);
    argv.push_back(soak);
    std::string joined;
    for (std::string &a : args) {
      argv.push_back(&a[0]);
      joined += a + " ";
    }
    SCOPED_TRACE(joined);
    soak_options o;
    std::string error;
    const bool ok = soak_parse(static_cast<int>(argv.size()), argv.data(), 2, &o, &error);
    if (!c.error_part) {
      ASSERT_TRUE(ok) << error;
      EXPECT_EQ(c.cycles, o.cycles);
      EXPECT_EQ(c.warm_up, o.warm_up);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(std::string::npos, error.find(c.error_part)) << error;
    }
  }
}

TEST(DemoSources, TheListingIsReadAndCountedOffByRecordIndex) {
  std::vector<listed_file> files;
  ASSERT_TRUE(peek_parse_listing("2\tleague.csv\r\n0\tempty.csv\n3\tfinal night.csv\n", &files));
  ASSERT_EQ(3u, files.size());
  EXPECT_EQ("final night.csv", files[2].name);
  struct index_case {
    int index;
    const char *file;
  } const cases[] = {{0, "league.csv"}, {1, "league.csv"}, {2, "final night.csv"},
                     {4, "final night.csv"}, {5, ""}, {-1, ""}};
  for (const index_case &c : cases)
    EXPECT_EQ(c.file, peek_file_of_record(files, c.index)) << c.index;
  // One broken rule per text: a count that is no number, a space in place of the tab, an empty
  // name, a negative count. The first one meets files still filled from above, which shows that a
  // refusal clears the list.
  const char *bad[] = {"x\tleague.csv\n", "2 league.csv\n", "2\t\n", "-1\ta.csv\n"};
  for (const char *text : bad) {
    EXPECT_FALSE(peek_parse_listing(text, &files)) << text;
    EXPECT_TRUE(files.empty());
  }
  // Empty output is a valid listing of no files, not an error.
  EXPECT_TRUE(peek_parse_listing("", &files));
  EXPECT_TRUE(files.empty());
}

// The listing is taken from the folder check's program by its exit code and output; a stand-in
// program (a batch file) plays the check here.
TEST(DemoSources, TheCheckProgramIsRunAndReadByItsExitCode) {
  std::string dir = support_temp_folder("lister");
  struct run_case {
    const char *body;  // the stand-in's commands; null: no program at all
    bool ok;
    size_t files;
  } const cases[] = {
      {"@echo 2\ta.csv\r\n@echo 1\tb c.csv\r\n@exit /b 0\r\n", true, 2},
      {"@exit /b 1\r\n", true, 0},
      {"@echo 1\ta.csv\r\n@exit /b 2\r\n", false, 0},
      {"@echo not a listing\r\n@exit /b 0\r\n", false, 0},
      {nullptr, false, 0},
  };
  int n = 0;
  // Exit codes 0 and 1 both count as a completed check, and 1 with no output gives an empty list.
  // Code 2 fails even though its output is a well-formed listing, and code 0 fails when the output
  // cannot be parsed.
  for (const run_case &c : cases) {
    // A number of its own for each case keeps the row without a body from finding a batch file
    // that an earlier row wrote.
    std::string program = dir + "\\check_" + std::to_string(++n) + ".bat";
    if (c.body) write_file(program, c.body);
    SCOPED_TRACE(c.body ? c.body : "(missing)");
    // The stale entry must be gone after every run, failed ones included, or records would be
    // credited to files of an earlier listing.
    std::vector<listed_file> files = {{9, "stale.csv"}};
    EXPECT_EQ(c.ok, peek_run_listing(program, dir, &files));
    ASSERT_EQ(c.files, files.size());
    if (c.files == 2) {
      EXPECT_EQ(2, files[0].legs);
      EXPECT_EQ("b c.csv", files[1].name);
    }
  }
}

// Two files holding the same leg: the leg replayed from the second file is credited to it.
TEST(DemoSources, IdenticalLegsInTwoFilesAreCreditedToTheirOwnFile) {
  ghost_host g;
  std::string error;
  ASSERT_TRUE(open_ghost_host(&g, "twins", 501, "Ann Hale", &error)) << error;
  // The platform's listing order decides which file holds record 0.
  ASSERT_EQ(2u, g.files.size());
  ASSERT_EQ(1, g.files[0].legs);
  ASSERT_EQ(1, g.files[1].legs);
  setup_choice choice = choose("501", "Ann Hale", 0, 0, 0);
  ASSERT_EQ(1, run_setup(&g, &choice, &error));
  ASSERT_EQ("", error);
  game_options o = zero_human(4);
  o.peek_user = &g.sources;
  game_transcript t;
  game_play(&g.h, o, &t);
  ASSERT_TRUE(t.ok) << t.error << transcript_format(t);
  bool second_seen = false;
  for (const game_leg &leg : t.legs) {
    ASSERT_TRUE(leg.replay.valid);
    ASSERT_TRUE(leg.replay.record_index == 0 || leg.replay.record_index == 1);
    EXPECT_EQ(g.files[leg.replay.record_index].name, leg.replay.source_file)
        << "record " << leg.replay.record_index;
    if (leg.replay.record_index == 1) second_seen = true;
  }
  EXPECT_TRUE(second_seen) << transcript_format(t);
  close_ghost_host(&g);
}

// Runs hostsim.exe with args and input on its standard input.
support_run run_hostsim(const std::string &args, const std::string &input) {
  return support_run_program("\"" + support_beside_exe("hostsim.exe") + "\" " + args, input);
}

// A folder with the module and copies of game fixtures, for hostsim.exe runs; returns the
// arguments that point hostsim demo at them.
std::string demo_arguments(const char *tag,
                           std::vector<std::string> files = {"games/alice_bob.csv",
                                                             "games/carol_dave.csv"},
                           std::string *folder = nullptr) {
  std::string dir = support_temp_folder(tag);
  std::string module = support_copy_file(support_beside_exe("x7r_ghost.x7r"), dir);
  std::string matches = dir + "\\matches";
  if (folder) *folder = matches;
  CreateDirectoryA(matches.c_str(), nullptr);
  support_clear_folder(matches);
  for (const std::string &f : files)
    support_copy_file(support_fixture(f), matches);
  return "demo --module \"" + module + "\" --folder \"" + matches + "\"";
}

TEST(DemoProgram, TheSameSeedGivesTheSameGameByteForByte) {
  std::string base = demo_arguments("seed") + " --random --mode 0 --legs 4 --seed 4711";
  support_run first = run_hostsim(base, "");
  support_run second = run_hostsim(base, "");
  ASSERT_EQ(0u, first.code) << first.out << first.err;
  ASSERT_EQ(0u, second.code) << second.out << second.err;
  EXPECT_NE(std::string::npos, first.out.find("\nLeg 4: ")) << first.out;
  EXPECT_NE(std::string::npos, first.out.find("the ghost's draws repeat with it")) << first.out;
  EXPECT_EQ(std::string::npos, first.out.find('\r'));
  EXPECT_EQ(first.out, second.out);
}

// hostsim.exe takes the source files from the real folder check beside it. Two files hold the
// same legs: each replayed record is credited to the file its index falls in.
TEST(DemoProgram, TheTranscriptNamesTheSourceFileFromTheCheckProgram) {
  std::string folder;
  const std::string args =
      demo_arguments("sources", {"twins/a_league.csv", "twins/b_copy.csv"}, &folder) +
      " --player \"Ann Hale\" --legs 6 --seed 11";
  // Which file holds record 0 is the platform's listing order.
  const std::vector<listed_file> listed = list_folder(folder);
  ASSERT_EQ(2u, listed.size());
  ASSERT_EQ(1, listed[0].legs);
  support_run r = run_hostsim(args, "");
  ASSERT_EQ(0u, r.code) << r.out << r.err;
  EXPECT_EQ(std::string::npos, r.out.find("cannot be told")) << r.out;
  EXPECT_EQ(std::string::npos, r.out.find("an unknown file")) << r.out;
  int legs = 0;
  bool seen[2] = {false, false};
  const std::string mark = "The ghost replays record ";
  for (size_t at = r.out.find(mark); at != std::string::npos; at = r.out.find(mark, at + 1)) {
    const std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    const int index = std::atoi(line.c_str() + mark.size());
    ASSERT_TRUE(index == 0 || index == 1) << line;
    const std::string want = "from " + listed[static_cast<size_t>(index)].name;
    EXPECT_TRUE(line.size() > want.size() &&
                line.compare(line.size() - want.size(), want.size(), want) == 0)
        << line;
    seen[index] = true;
    ++legs;
  }
  EXPECT_EQ(6, legs) << r.out;
  EXPECT_TRUE(seen[0] && seen[1]) << r.out;
}

TEST(DemoProgram, ChoicesTheDialogCannotTakeAsGivenAreFoundOrSaid) {
  struct choice_case {
    std::string args;
    const char *out_part;
  } const cases[] = {
      // Ghost play compares names ignoring case; so does the demo's pick in the list.
      {demo_arguments("case") + " --player alice --legs 1", "player \"Alice\""},
      {demo_arguments("case") + " --player DAVE --start 301 --legs 1", "player \"Dave\""},
      {demo_arguments("no501", {"games/carol_dave.csv"}) + " --legs 1",
       "The folder holds no leg at 501: the first start score listed, 301, was taken."},
  };
  for (const choice_case &c : cases) {
    SCOPED_TRACE(c.args);
    support_run r = run_hostsim(c.args, "");
    EXPECT_EQ(0u, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.out_part)) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\nLeg 1: ")) << r.out;
  }
}

TEST(DemoProgram, ErrorsAndTypedEndsGiveTheirExitCodes) {
  const std::string base = demo_arguments("ends");
  struct program_case {
    std::string args;
    std::string input;
    DWORD code;
    const char *out_part;
    const char *err_part;
    int usages;  // times the usage appears on standard error
    const char *never;  // in neither output; null: no such check
  } const cases[] = {
      {base + " --legs 0", "", 2, "", "--legs takes a whole number", 0, nullptr},
      {base + " --skill 500", "", 2, "", "--skill takes", 0, nullptr},
      {base + " --legs", "", 2, "", "--legs needs a value", 0, nullptr},
      {base + " --nonsense", "", 2, "", "unknown option \"--nonsense\"", 1, nullptr},
      {base + " --type-scores --legs 2", "60\nq\n", 0, "You ended the game.", "", 0, nullptr},
      {base + " --type-scores --legs 2", "60abc\n45\n", 0, "is not a score", "", 0, nullptr},
      {base + " --type-scores --legs 2", "179\n", 0, "no three darts score 179", "", 0, nullptr},
      // What is left, thrown but not a checkout: a bust, never refused.
      {base + " --type-scores --legs 1", "153\n180\n168\nq\n", 0,
       "Bust: you stay on 168.\n", "", 0,
       "cannot be checked out"},
      {base + " --type-scores --legs 1", "141\n180\n180\nq\n", 0,
       "Bust: you stay on 180.\n", "", 0,
       "cannot be checked out"},
      // A leg ended before anyone threw: no round, no table, no averages.
      {base + " --type-scores --legs 2", "q\n", 0, "You ended the game.", "", 0, "average"},
      {base + " --type-scores --legs 2", "q\n", 0, "The leg did not finish.", "", 0, "Round"},
      {base + " --player 'nobody'", "", 1, "", "no player", 0, nullptr},
  };
  for (const program_case &c : cases) {
    SCOPED_TRACE(c.args.substr(base.size()) + " / input \"" + c.input + "\"");
    support_run r = run_hostsim(c.args, c.input);
    EXPECT_EQ(c.code, r.code) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.out_part)) << r.out;
    EXPECT_NE(std::string::npos, r.err.find(c.err_part)) << r.err;
    int usages = 0;
    for (size_t at = r.err.find("usage:"); at != std::string::npos; at = r.err.find("usage:", at + 1))
      ++usages;
    EXPECT_EQ(c.usages, usages) << r.err;
    EXPECT_EQ(std::string::npos, r.out.find('\r'));
    if (c.never) {
      EXPECT_EQ(std::string::npos, r.out.find(c.never)) << r.out;
      EXPECT_EQ(std::string::npos, r.err.find(c.never)) << r.err;
    }
  }
}
}  // namespace

namespace {
// A one-round leg that the ghost wins with its marked score of 40 from the given start score.
game_transcript ghost_wins_with_40(int start) {
  game_transcript t;
  t.ok = true;
  t.quit = false;
  t.ghost_player = 1;
  t.human_player = 0;
  t.stray_posts = 0;
  t.legs_won[0] = 0;
  t.legs_won[1] = 1;
  game_leg leg;
  leg.number = 1;
  leg.first_player = 1;
  leg.ghost_player = 1;
  leg.replay.known = false;
  leg.shown_name[0] = "You";
  leg.shown_name[1] = "Ann";
  leg.start_score = start;
  game_round r;
  r.round = 1;
  r.thrown[0] = false;
  r.thrown[1] = true;
  r.score[0] = r.posted[0] = 0;
  r.score[1] = 40;
  r.posted[1] = -40;
  r.bust[0] = r.bust[1] = false;
  r.remaining[0] = start;
  r.remaining[1] = start - 40;
  leg.rounds.push_back(r);
  leg.winner = 1;
  leg.checkout = 40;
  leg.points[0] = 0;
  leg.points[1] = 40;
  leg.visits[0] = 0;
  leg.visits[1] = 1;
  t.legs.push_back(leg);
  return t;
}

TEST(DemoTranscript, ACheckoutIsClaimedOnlyWhenTheLeftColumnEndsAtZero) {
  struct end_case {
    int start;
    const char *says;
    const char *never;
  } const cases[] = {
      {40, "The ghost wins the leg with a checkout of 40 in round 1.", "does not add up"},
      {501, "the recorded leg does not add up: it ends 461 short of zero", "with a checkout of"},
      {20, "the recorded leg does not add up: it ends 20 below zero", "with a checkout of"},
  };
  for (const end_case &c : cases) {
    game_transcript t = ghost_wins_with_40(c.start);
    std::string text = transcript_leg(t, t.legs[0]);
    EXPECT_NE(std::string::npos, text.find(c.says)) << text;
    EXPECT_EQ(std::string::npos, text.find(c.never)) << text;
  }
}

// 501 in 8 visits is 62.625 exactly: the transcript rounds it up, as the folder check and its
// report do, where printf's rounding of the double gives 62.62.
TEST(DemoTranscript, AveragesAreRoundedHalfAwayFromZero) {
  game_transcript t = ghost_wins_with_40(40);
  game_leg &leg = t.legs[0];
  leg.points[t.human_player] = 501;
  leg.visits[t.human_player] = 8;
  std::string text = transcript_leg(t, leg);
  EXPECT_NE(std::string::npos, text.find("ghost 40.00, you 62.63")) << text;
}
}  // namespace
