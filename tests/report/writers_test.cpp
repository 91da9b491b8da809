// The report model (players and start scores as the ghost sees them), the HTML page's escaping
// and the JSON document's shape, on small hand-made folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "json_tree.h"
#include "tools/report/report_html.h"
#include "tools/report/report_json.h"
#include "tools/report/report_model.h"

namespace {
match_record make_leg(const char *name, int32_t start, std::initializer_list<int> rounds) {
  match_record r;
  std::memset(&r, 0, sizeof r);
  std::strncpy(r.name, name, sizeof r.name - 1);
  r.start_score = start;
  int k = 0;
  for (int s : rounds) r.rounds[k++] = static_cast<int16_t>(s);
  return r;
}

// A folder: two files with legs, one without; the records point into `legs`.
struct folder_fixture {
  std::vector<match_record> legs;
  report_input input;

  void build(const std::vector<int> &file_of_leg) {
    input.records.clear();
    std::vector<int> counts(input.files.size(), 0);
    for (size_t i = 0; i < legs.size(); ++i) {
      int f = file_of_leg[i];
      input.records.push_back(report_record{&legs[i], f, ++counts[static_cast<size_t>(f)]});
    }
  }
};

void small_folder(folder_fixture *out) {
  folder_fixture &fx = *out;
  fx.input.folder = "C:\\darts\\matches";
  fx.input.files = {{"a.csv", 3, "", {}}, {"b.csv", 2, "", {}}, {"empty.csv", 0, "an empty file", {}}};
  fx.legs = {
      make_leg("Tom Reed", 501, {100, 140, 180, 60, -21}),  // a.csv leg 1
      make_leg("Ann Hale", 301, {100, 100, -101}),          // a.csv leg 2
      make_leg("tom reed", 501, {60, 60, 60, 60, 60, 60, 60, 60, -21}),  // a.csv leg 3
      make_leg("Ann Hale", 501, {140, 140, -200}),          // b.csv leg 1 (does not add up)
      make_leg("TOM REED", 301, {180, -121}),               // b.csv leg 2
  };
  fx.build({0, 0, 0, 1, 1});
}

TEST(ReportModel, PlayersAreNamesWithoutRegardToCaseAndStartScoresInOrder) {
  folder_fixture fx;
  small_folder(&fx);
  report_model m;
  build_report_model(fx.input, &m);
  ASSERT_EQ(m.players.size(), 2u);
  // Sorted by folded name; the name shown is the one read first.
  EXPECT_EQ(m.players[0].name, "Ann Hale");
  EXPECT_EQ(m.players[1].name, "Tom Reed");
  EXPECT_EQ(m.players[0].legs, (std::vector<int>{1, 3}));
  EXPECT_EQ(m.players[1].legs, (std::vector<int>{0, 2, 4}));
  const report_player &tom = m.players[1];
  ASSERT_EQ(tom.starts.size(), 2u);
  EXPECT_EQ(tom.starts[0].start_score, 301);
  EXPECT_EQ(tom.starts[0].figures.legs, 1);
  EXPECT_NEAR(tom.starts[0].figures.average_mean, 150.5, 1e-9);
  EXPECT_EQ(tom.starts[1].start_score, 501);
  // 501: averages 100.2 (5 visits) and 55.6667 (9 visits).
  EXPECT_EQ(tom.starts[1].figures.legs, 2);
  EXPECT_NEAR(tom.starts[1].figures.average_mean, (100.2 + 501.0 / 9) / 2, 1e-9);
  EXPECT_EQ(tom.starts[1].figures.best_leg_visits, 5);
  EXPECT_EQ(m.players[0].starts[1].figures.not_adding, 1);
  EXPECT_EQ(m.file_names[2], "empty.csv");
  EXPECT_EQ(m.reasons[2], "an empty file");
}

// A name that would run script or break out of markup if it were not escaped.
const char kHostile[] = "<script>document.title='pwned'</script>&\"Q\"<b id=x>";

TEST(ReportHtml, EveryTextIsEscaped) {
  folder_fixture fx;
  fx.input.folder = "C:\\<i>&folder\"";
  fx.input.files = {{"<img src=x onerror=alert(1)>.csv", 1, "", {"line 1: <b>warned</b>"}},
                    {"x&y.csv", 0, "a \"reason\" <b>", {}}};
  fx.legs = {make_leg(kHostile, 501, {180, 180, -141})};
  fx.build({0});
  report_model m;
  build_report_model(fx.input, &m);
  std::string html;
  format_report_html(m, text_language_english, &html);
  const char *shown[] = {
      "&lt;script&gt;document.title=&#39;pwned&#39;&lt;/script&gt;&amp;&quot;Q&quot;&lt;b id=x&gt;",
      "C:\\&lt;i&gt;&amp;folder&quot;", "&lt;img src=x onerror=alert(1)&gt;.csv", "x&amp;y.csv",
      "a &quot;reason&quot; &lt;b&gt;", "line 1: &lt;b&gt;warned&lt;/b&gt;"};
  for (const char *s : shown) EXPECT_NE(html.find(s), std::string::npos) << s;
  const char *never[] = {"<script>document", "<img", "<b id=x>", "<i>&", "x&y", "'pwned'",
                         "<b>warned"};
  for (const char *s : never) EXPECT_EQ(html.find(s), std::string::npos) << s;
  // The page's own script is its only one that runs; the rest is data.
  size_t scripts = 0;
  for (size_t at = html.find("<script"); at != std::string::npos; at = html.find("<script", at + 1))
    if (html.compare(at, 31, "<script type=\"application/json\"") != 0) ++scripts;
  EXPECT_EQ(scripts, 1u);
  EXPECT_EQ(html.find("http"), std::string::npos) << "nothing is loaded from the network";
}

TEST(ReportJson, ShapeAndFigures) {
  folder_fixture fx;
  small_folder(&fx);
  fx.legs[1] = make_leg("Ann \"\\ Hale", 301, {100, 100, -101});
  fx.legs[3] = make_leg("ann \"\\ hale", 501, {140, 140, -200});
  report_model m;
  build_report_model(fx.input, &m);
  std::string text;
  format_report_json(m, &text);
  json_node root;
  std::string error;
  ASSERT_TRUE(json_parse(text, &root, &error)) << error;

  struct expect {
    const char *path;
    json_node::kind_t kind;
    const char *value;  // as written, or the string's content
  } cases[] = {
      {"folder", json_node::string_v, "C:\\darts\\matches"},
      {"legs", json_node::number_v, "5"},
      {"files/0/name", json_node::string_v, "a.csv"},
      {"files/0/legs", json_node::number_v, "3"},
      {"files/0/reason", json_node::null_v, ""},
      {"files/2/reason", json_node::string_v, "an empty file"},
      {"players/0/name", json_node::string_v, "Ann \"\\ Hale"},
      {"players/1/name", json_node::string_v, "Tom Reed"},
      {"players/1/legs_count", json_node::number_v, "3"},
      {"players/1/start_scores/1/start_score", json_node::number_v, "501"},
      {"players/1/start_scores/1/legs", json_node::number_v, "2"},
      {"players/1/start_scores/1/not_adding_up", json_node::number_v, "0"},
      {"players/1/start_scores/1/average/mean", json_node::number_v, "77.9333"},
      {"players/1/start_scores/1/average/lowest", json_node::number_v, "55.6667"},
      {"players/1/start_scores/1/average/highest", json_node::number_v, "100.2000"},
      {"players/1/start_scores/1/first_9_average", json_node::number_v, "100.0000"},
      {"players/1/start_scores/1/best_leg_visits", json_node::number_v, "5"},
      {"players/1/start_scores/1/average_leg_visits", json_node::number_v, "7.0000"},
      {"players/1/start_scores/1/checkout/highest", json_node::number_v, "21"},
      {"players/1/start_scores/1/checkout/mean", json_node::number_v, "21.0000"},
      {"players/1/start_scores/1/visits_100_139", json_node::number_v, "1"},
      {"players/1/start_scores/1/visits_140_179", json_node::number_v, "1"},
      {"players/1/start_scores/1/visits_180", json_node::number_v, "1"},
      {"players/1/start_scores/1/histogram/bin_width", json_node::number_v, "10"},
      {"players/1/start_scores/1/histogram/bins/0/from", json_node::number_v, "50"},
      {"players/1/start_scores/1/histogram/bins/0/to", json_node::number_v, "60"},
      {"players/1/start_scores/1/histogram/bins/0/legs", json_node::number_v, "1"},
      {"players/1/start_scores/1/histogram/bins/5/from", json_node::number_v, "100"},
      {"players/1/start_scores/1/histogram/bins/5/legs", json_node::number_v, "1"},
      {"players/1/legs/2/file", json_node::number_v, "1"},
      {"players/1/legs/2/leg", json_node::number_v, "2"},
      {"players/1/legs/2/start_score", json_node::number_v, "301"},
      {"players/1/legs/2/visits", json_node::number_v, "2"},
      {"players/1/legs/2/points", json_node::number_v, "301"},
      {"players/1/legs/2/average", json_node::number_v, "150.5000"},
      {"players/1/legs/2/first_9_average", json_node::number_v, "150.5000"},
      {"players/1/legs/2/first_9_visits", json_node::number_v, "2"},
      {"players/1/legs/2/checkout", json_node::number_v, "121"},
      {"players/1/legs/2/visits_180", json_node::number_v, "1"},
      {"players/1/legs/2/adds_up", json_node::bool_v, "true"},
      {"players/1/legs/2/left/0", json_node::number_v, "121"},
      {"players/1/legs/2/left/1", json_node::number_v, "0"},
      {"players/0/legs/1/adds_up", json_node::bool_v, "false"},
  };
  for (const expect &c : cases) {
    SCOPED_TRACE(c.path);
    const json_node *n = json_find(root, c.path);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind, c.kind);
    if (c.kind == json_node::bool_v) {
      EXPECT_EQ(n->boolean, std::strcmp(c.value, "true") == 0);
    } else if (c.kind != json_node::null_v) {
      EXPECT_EQ(n->text, c.value);
    }
  }
  // Exactly the bins from the lowest average's to the highest's, and one leg entry per record.
  EXPECT_EQ(json_find(root, "players/1/start_scores/1/histogram/bins")->items.size(), 6u);
  EXPECT_EQ(json_find(root, "players/1/legs")->items.size(), 3u);
  EXPECT_EQ(json_find(root, "players/1/legs/2/left")->items.size(), 2u);
  EXPECT_EQ(json_find(root, "players")->items.size(), 2u);
}

// A folder with what the check warns of: a file whose first line names nobody, a leg with a
// visit no darts score, a leg of one visit that checks out 301, and an average on a half.
void warned_folder(folder_fixture *out) {
  folder_fixture &fx = *out;
  fx.input.folder = "C:\\darts\\warned";
  fx.input.files = {
      {"nameless.csv", 1, "", {"line 1: the first line holds no comma, so no player name is read"}},
      {"odd.csv", 3, "", {"leg 1: round 2 holds a visit of 179", "leg 2: a second warning"}},
      {"none.csv", 0, "the file is empty", {}}};
  fx.legs = {
      make_leg("", 501, {180, 180, -141}),                 // nameless.csv leg 1
      make_leg("Tom Reed", 501, {100, 179, 100, -122}),   // odd.csv leg 1: a visit of 179
      make_leg("Tom Reed", 301, {-301}),                  // odd.csv leg 2: 301 in one visit
      [] {                                                // odd.csv leg 3: 701 in 40 visits
        match_record r = make_leg("Tom Reed", 701, {});
        for (int k = 0; k < 39; ++k) r.rounds[k] = 17;
        r.rounds[39] = -38;
        return r;
      }(),
  };
  fx.build({0, 1, 1, 1});
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

TEST(ReportHtml, NamelessLegsWarningsAndLegsThatCannotHaveBeenThrown) {
  folder_fixture fx;
  warned_folder(&fx);
  report_model m;
  build_report_model(fx.input, &m);
  EXPECT_EQ(m.not_throwable, 2);
  std::string html;
  format_report_html(m, text_language_english, &html);
  const char *shown[] = {
      // The nameless player, its figure still the JSON's empty name, and why it has none.
      "data-field=\"players/0/name\" data-value=\"\"><i>(no name)</i>",
      "<i>(no name)</i>: The match file gives no name for these legs&#39; player",
      "They come from: nameless.csv.",
      // Each file's warnings, one element each, under the file's row.
      "<div data-f=\"warnings/0\">line 1: the first line holds no comma",
      "<div data-f=\"warnings/1\">leg 2: a second warning</div>",
      // The legs that cannot have been thrown, counted; the sentences the script flags them with.
      "data-field=\"legs_not_throwable\" data-value=\"2\">2 of the legs cannot have been thrown",
      "\"visit\":\"round {1} holds a visit of {2}, which three darts cannot score\"",
      "\"one\":\"the leg checks out {2} in one visit, which three darts cannot do\"",
      // Each player's legs as data once: [file, leg, start, average and first 9 in hundredths,
      // flags (1 adds up, 2 marked, 4 * what cannot be thrown, 16 * its round), scores].
      "<script type=\"application/json\">[[0,1,501,16700,16700,3,180,180,141]]</script>",
      // Round 2 holds a visit of 179: 3 + 4 * 1 + 16 * 2.
      "[[1,1,501,12525,12633,39,100,179,100,122],\n[1,2,301,30100,30100,27,301],\n"
      // 701 points in 40 visits: 17.525 exactly, 17.53.
      "[1,3,701,1753,1700,3,17,17,",
  };
  for (const char *s : shown) EXPECT_TRUE(has(html, s)) << s;
  EXPECT_FALSE(has(html, "data-value=\"\"></a>")) << "a nameless player shows no empty link";
  // The legs' rows are the script's to make: none in the page as written.
  EXPECT_FALSE(has(html, "data-p=\"players/1/legs/")) << "rows of legs written out";
}

TEST(ReportHtml, AnEmptyFolderSaysWhy) {
  const struct {
    const char *what;
    std::vector<report_file> files;
    const char *why;
  } cases[] = {
      {"no match file", {}, "The folder holds no .csv match file"},
      {"files without legs", {{"a.csv", 0, "the file is empty", {}}, {"b.csv", 0, "no won leg", {}}},
       "None of the folder&#39;s 2 match files gives a won leg"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    folder_fixture fx;
    fx.input.folder = "C:\\empty";
    fx.input.files = c.files;
    report_model m;
    build_report_model(fx.input, &m);
    std::string html;
    format_report_html(m, text_language_english, &html);
    EXPECT_TRUE(has(html, std::string("<p class=\"empty\" id=\"why-empty\">") + c.why)) << html;
    EXPECT_FALSE(has(html, "<th>Player</th>")) << "no empty table of players";
    EXPECT_FALSE(has(html, "Legs by player"));
  }
}

// The same page in Japanese: every heading and figure name, the reasons the page gives itself,
// and no English words of the page left.
TEST(ReportHtml, JapanesePage) {
  folder_fixture fx;
  warned_folder(&fx);
  report_model m;
  build_report_model(fx.input, &m);
  std::string en, ja;
  format_report_html(m, text_language_english, &en);
  format_report_html(m, text_language_japanese, &ja);
  const char *shown[] = {
      "<html lang=\"ja\">", "<title>ゴーストを知る: 試合フォルダーのレポート</title>",
      "フォルダー <span class=\"folder\"", "<b data-field=\"legs\">4</b> レッグです",
      "<th>プレイヤー</th>", "ラウンド数", "取ったレッグ", "（名前なし）", "第{1}ラウンドの {2} は",
      "{2} を1ラウンドで上がっています", "3 レッグ", "\"はい\"", "\"いいえ\"", "レッグを表示",
  };
  for (const char *s : shown) EXPECT_TRUE(has(ja, s)) << s;
  // Words of the English page that must not be left in the Japanese one (the warnings are the
  // input's, in whatever language the check wrote them).
  const char *english[] = {"Players", "Files", "Legs by player", "(no name)", "Visits",
                           "Checkout", "won legs", ">visits<", "cannot", "Adds up", ":\"yes\"",
                           "Show the legs", "ビジット"};
  for (const char *s : english) {
    EXPECT_TRUE(std::string(s) == "ビジット" || has(en, s)) << s;
    EXPECT_FALSE(has(ja, s)) << s;
  }
  // The figures are the same in both.
  EXPECT_EQ(std::count(en.begin(), en.end(), '\n'), std::count(ja.begin(), ja.end(), '\n'));
}

TEST(ReportJson, WarningsAndLegsThatCannotHaveBeenThrown) {
  folder_fixture fx;
  warned_folder(&fx);
  report_model m;
  build_report_model(fx.input, &m);
  std::string text;
  format_report_json(m, &text);
  json_node root;
  std::string error;
  ASSERT_TRUE(json_parse(text, &root, &error)) << error;
  const struct {
    const char *path;
    const char *value;
  } cases[] = {
      {"legs_not_throwable", "2"},
      {"files/0/warnings/0", "line 1: the first line holds no comma, so no player name is read"},
      {"files/1/warnings/1", "leg 2: a second warning"},
      {"players/0/name", ""},
      {"players/0/legs/0/thrown_as_recorded", "true"},
      {"players/0/legs/0/not_throwable", "null"},
      {"players/1/legs/0/thrown_as_recorded", "false"},
      {"players/1/legs/0/not_throwable/what", "visit"},
      {"players/1/legs/0/not_throwable/round", "2"},
      {"players/1/legs/0/not_throwable/score", "179"},
      {"players/1/legs/1/not_throwable/what", "checkout"},
      {"players/1/legs/1/not_throwable/round", "1"},
      {"players/1/legs/1/not_throwable/score", "301"},
      {"players/1/legs/2/average", "17.5250"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    const json_node *n = json_find(root, c.path);
    ASSERT_NE(n, nullptr);
    if (n->kind == json_node::bool_v)
      EXPECT_EQ(n->boolean ? "true" : "false", std::string(c.value));
    else if (n->kind == json_node::null_v)
      EXPECT_EQ("null", std::string(c.value));
    else
      EXPECT_EQ(n->text, c.value);
  }
  EXPECT_EQ(json_find(root, "files/2/warnings")->items.size(), 0u);
}

// Under the Japanese ANSI code page (932) the names of the files are converted from it.
TEST(ReportJapanese, NamesFromCodePage932ReadRightAndStayApart) {
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
  folder_fixture fx;
  fx.input.folder = "C:\\\x83\x5f\x81\x5b\x83\x63";  // C:\ダーツ
  fx.input.files = {{"\x8e\x8e\x8d\x87.csv", 3, "", {}}};  // 試合.csv
  fx.legs = {
      // 佐藤健二
      make_leg("\x8d\xb2\x93\xa1\x8c\x92\x93\xf1", 501, {100, 100, 100, 100, -101}),
      // アイ: its trail bytes are 'A' and 'C'; folding them as ASCII would make it ヂツ.
      make_leg("\x83\x41\x83\x43", 501, {180, 180, -141}),
      make_leg("\x83\x61\x83\x63", 501, {140, 140, 140, -81}),  // ヂツ
  };
  fx.build({0, 0, 0});
  report_model m;
  build_report_model(fx.input, &m);
  std::vector<std::string> names;
  for (const report_player &p : m.players) names.push_back(p.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"\xe3\x82\xa2\xe3\x82\xa4",       // アイ
                                             "\xe3\x83\x82\xe3\x83\x84",       // ヂツ
                                             "\xe4\xbd\x90\xe8\x97\xa4\xe5\x81\xa5\xe4\xba\x8c"}));
  EXPECT_EQ(m.folder, "C:\\\xe3\x83\x80\xe3\x83\xbc\xe3\x83\x84");
  EXPECT_EQ(m.file_names[0], "\xe8\xa9\xa6\xe5\x90\x88.csv");
}
}  // namespace
