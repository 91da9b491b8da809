// The check's three outputs of one folder agree: the text, the HTML page and the JSON name the
// same players (names that differ only in case are one, as ghost play matches them), the same
// start scores and legs, and the same averages, each rounded from its exact fraction.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check_support.h"
#include "records/match_record.h"
#include "tools/report/report_model.h"
#include "report/json_tree.h"

namespace {
struct CheckAgreement : ::testing::Test {
  void TearDown() override { remove_temp_folders(); }
};

// One row of a player's start score: name, start score, legs, mean of the legs' averages.
struct start_row {
  std::string name;
  std::string start;
  std::string legs;
  std::string mean;
  bool operator<(const start_row &o) const {
    return name != o.name ? name < o.name : start < o.start;
  }
  bool operator==(const start_row &o) const {
    return name == o.name && start == o.start && legs == o.legs && mean == o.mean;
  }
};

void PrintTo(const start_row &r, std::ostream *os) {
  *os << "{" << r.name << ", " << r.start << ", " << r.legs << ", " << r.mean << "}";
}

// The text's table: the rows between its heading and the note below it.
std::vector<start_row> text_rows(const std::string &text) {
  std::vector<start_row> rows;
  std::istringstream lines(text.substr(text.find("  Player ")));
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line) && line.find("  Mean of legs:") != 0) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.size() < 5) break;
    start_row r;
    for (size_t i = 0; i + 4 < w.size(); ++i) r.name += (i ? " " : "") + w[i];
    r.start = w[w.size() - 4];
    r.legs = w[w.size() - 3];
    r.mean = w[w.size() - 2];
    rows.push_back(r);
  }
  return rows;
}

// The text of the cell marked data-f="field" (or data-field="...field") in html from at on.
std::string cell(const std::string &html, size_t at, const std::string &field) {
  size_t f = html.find(field + "\">", at);
  if (f == std::string::npos) return "";
  f += field.size() + 2;
  return html.substr(f, html.find('<', f) - f);
}

// The page's table of players: one row per start score, marked with its JSON path.
std::vector<start_row> page_rows(const std::string &html) {
  std::vector<start_row> rows;
  const std::string mark = "<tr data-p=\"players/";
  for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
    const size_t end = html.find("</tr>", at);
    const std::string row = html.substr(at, end - at);
    if (row.find("/start_scores/") == std::string::npos) continue;
    start_row r;
    r.name = cell(row, 0, "/name");
    r.start = cell(row, 0, "data-f=\"start_score");
    r.legs = cell(row, 0, "data-f=\"legs");
    r.mean = cell(row, 0, "data-f=\"average/mean");
    rows.push_back(r);
  }
  return rows;
}

// Every leg's average on the page, in document order.
// Each player's legs are data in the page, [file, leg, start, average in hundredths, ...] a
// leg, made into rows by its script: the averages as the rows show them, two decimals.
std::vector<std::string> page_leg_averages(const std::string &html) {
  std::vector<std::string> out;
  const std::string mark = "<section class=\"legs\"";
  const std::string data = "<script type=\"application/json\">[";
  for (size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
    size_t from = html.find(data, at);
    if (from == std::string::npos) break;
    from += data.size();
    const size_t end = html.find("]</script>", from);
    for (size_t leg = html.find('[', from); leg != std::string::npos && leg < end;
         leg = html.find('[', leg + 1)) {
      int field = 0;
      size_t f = leg + 1;
      while (field < 3 && f < end) {
        if (html[f] == ',') ++field;
        ++f;
      }
      const long units = std::atol(html.c_str() + f);
      char text[32];
      std::snprintf(text, sizeof text, "%ld.%02ld", units / 100, units % 100);
      out.push_back(text);
    }
  }
  return out;
}

std::string field_text(const json_node &root, const std::string &path) {
  const json_node *n = json_find(root, path);
  return n ? n->text : "<missing " + path + ">";
}

TEST_F(CheckAgreement, TextPageAndJsonNameTheSamePlayersLegsAndAverages) {
  const std::string dir = make_temp_folder("x7r_check_agreement");
  // "Ann" wins a 501 leg in 3 visits and one in 9; "ann" one in 3; Bo one at 501 in 4 visits
  // and one at 301 in 2; Cy's 501 legs take 4 and 30 visits, a mean of 70.975 exactly, which a
  // sum of doubles holds a hair below.
  std::string nine;
  for (int k = 1; k <= 8; ++k) nine += std::to_string(k) + ",60,0,,0\r\n";
  write_bytes(dir + "\\a.csv", "Ev,Ann,,Bo\r\n\r\n,501,501\r\n"
                               "1,180,321,,501\r\n2,180,141,,501\r\n3,(141),0,,501\r\nD\r\n" +
                                   nine + "9,(21),0,,501\r\nD\r\n"
                                   "1,,501,100,401\r\n2,,501,140,261\r\n3,,501,180,81\r\n"
                                   "4,,501,(81),0\r\nD\r\n");
  write_bytes(dir + "\\b.csv", "Ev,ann,,Bo\r\n\r\n,501,501\r\n"
                               "1,180,321,,501\r\n2,180,141,,501\r\n3,(141),0,,501\r\nD\r\n"
                               ",301,301\r\n1,,301,180,121\r\n2,,301,(121),0\r\nD\r\n");
  std::string cy = "Ev,Cy,,Di\r\n\r\n,501,501\r\n"
                   "1,180,321,,501\r\n2,180,141,,501\r\n3,100,41,,501\r\n4,(41),0,,501\r\nD\r\n";
  for (int k = 1; k <= 29; ++k) cy += std::to_string(k) + ",16,0,,501\r\n";
  cy += "30,(37),0,,501\r\nD\r\n";
  write_bytes(dir + "\\c.csv", cy);

  const std::string html = dir + "\\r.html";
  const std::string json = dir + "\\r.json";
  program_run run = run_check_program({"--html", html, "--json", json, dir});
  ASSERT_EQ(0, run.exit_code) << run.err;
  json_node root;
  std::string error;
  ASSERT_TRUE(json_parse(read_all(json), &root, &error)) << error;
  const std::string page = read_all(html);

  // The text's rows, worked by hand: Ann's legs average 167, 55.67 and 167.
  std::vector<start_row> text = text_rows(run.out);
  const std::vector<start_row> want = {{"Ann", "501", "3", "129.89"},
                                       {"Bo", "301", "1", "150.50"},
                                       {"Bo", "501", "1", "125.25"},
                                       {"Cy", "501", "2", "70.98"}};
  EXPECT_EQ(want, text) << run.out;
  // The page shows the same rows.
  EXPECT_EQ(text, page_rows(page));

  // The JSON has the same players, start scores and legs, and the same means to its own four
  // decimals (never apart by more than the rounding of the two).
  std::vector<start_row> from_json;
  const json_node *players = json_find(root, "players");
  ASSERT_NE(nullptr, players);
  for (size_t p = 0; p < players->items.size(); ++p) {
    const std::string at = "players/" + std::to_string(p) + "/";
    const json_node *starts = json_find(root, at + "start_scores");
    ASSERT_NE(nullptr, starts);
    int legs = 0;
    for (size_t s = 0; s < starts->items.size(); ++s) {
      const std::string st = at + "start_scores/" + std::to_string(s) + "/";
      start_row r{field_text(root, at + "name"), field_text(root, st + "start_score"),
                  field_text(root, st + "legs"), field_text(root, st + "average/mean")};
      legs += std::atoi(r.legs.c_str());
      from_json.push_back(r);
    }
    EXPECT_EQ(std::to_string(legs), field_text(root, at + "legs_count"));
  }
  ASSERT_EQ(text.size(), from_json.size());
  for (size_t i = 0; i < text.size(); ++i) {
    SCOPED_TRACE(text[i].name + " " + text[i].start);
    EXPECT_EQ(text[i].name, from_json[i].name);
    EXPECT_EQ(text[i].start, from_json[i].start);
    EXPECT_EQ(text[i].legs, from_json[i].legs);
    EXPECT_LE(std::fabs(std::atof(text[i].mean.c_str()) - std::atof(from_json[i].mean.c_str())),
              0.0051);
  }
  EXPECT_EQ("70.9750", from_json[3].mean);

  // Every leg's average: the page's two decimals and the JSON's four, leg by leg.
  std::vector<std::string> leg_averages;
  for (size_t p = 0; p < players->items.size(); ++p) {
    const json_node *legs = json_find(root, "players/" + std::to_string(p) + "/legs");
    ASSERT_NE(nullptr, legs);
    for (const json_node &leg : legs->items) leg_averages.push_back(json_find(leg, "average")->text);
  }
  const std::vector<std::string> on_page = page_leg_averages(page);
  ASSERT_EQ(leg_averages.size(), on_page.size());
  for (size_t i = 0; i < on_page.size(); ++i)
    EXPECT_LE(std::fabs(std::atof(on_page[i].c_str()) - std::atof(leg_averages[i].c_str())), 0.0051)
        << on_page[i] << " " << leg_averages[i];
  // Within a player the legs stand in reading order, which is the platform's listing order:
  // the hand-worked values are compared as sets.
  std::multiset<std::string> json_set(leg_averages.begin(), leg_averages.end());
  std::multiset<std::string> page_set(on_page.begin(), on_page.end());
  EXPECT_EQ(std::multiset<std::string>({"167.0000", "55.6667", "167.0000", "150.5000", "125.2500",
                                        "125.2500", "16.7000"}),
            json_set);
  EXPECT_EQ(std::multiset<std::string>({"167.00", "55.67", "167.00", "150.50", "125.25", "125.25",
                                        "16.70"}),
            page_set);

  // The spellings the dialog lists apart, in all three.
  const json_node *names = json_find(root, "players/0/names");
  ASSERT_NE(nullptr, names);
  ASSERT_EQ(2u, names->items.size());
  EXPECT_EQ("Ann", names->items[0].text);
  EXPECT_EQ("ann", names->items[1].text);
  EXPECT_EQ(1u, json_find(root, "players/1/names")->items.size());
  EXPECT_NE(std::string::npos,
            run.out.find("  Ann, ann: one player for the ghost, which matches names without "
                         "regard to case; the setup dialog lists them apart\n"))
      << run.out;
  EXPECT_NE(std::string::npos, page.find("<li>Ann, ann</li>"));
  EXPECT_EQ(std::string::npos, run.out.find("  Bo, ")) << run.out;
}
// The check's rule of one player is ghost play's: two names are one player exactly when
// lstrcmpiA, which ghost play matches names with, finds them equal.
TEST(CheckPlayers, OnePlayerExactlyWhenGhostPlayMatchesTheNames) {
  struct pair_case {
    const char *a, *b;
    bool latin1;  // holds characters of code page 1252 above ASCII
  };
  const pair_case cases[] = {
      {"Ann", "ann", false},       {"ANN", "ann", false},     {"Ann Hale", "aNN hALE", false},
      {"Ann", "Anne", false},      {"Ann", "Ann ", false},    {"", "", false},
      {"Bo", "B0", false},         {"\xc9ric", "\xe9ric", true},  // Éric, éric
      {"Bj\xf6rn", "BJ\xd6RN", true},                             // Björn, BJÖRN
      {"Jos\xe9", "Jose", true},
  };
  for (const pair_case &c : cases) {
    if (c.latin1 && GetACP() != 1252) continue;
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    match_record a = {}, b = {};
    std::memcpy(a.name, c.a, std::strlen(c.a));
    std::memcpy(b.name, c.b, std::strlen(c.b));
    EXPECT_EQ(lstrcmpiA(c.a, c.b) == 0, player_key(a) == player_key(b));
  }
}
}  // namespace
