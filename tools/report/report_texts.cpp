// The page's words in English and Japanese.
#include "tools/report/report_texts.h"

#include <cstring>

namespace {
const page_texts kEnglish = {
    "en",
    "Know your ghost: match folder report",
    "Know your ghost",
    "Folder",
    "{1} won legs the ghost can replay, from {2}, {3}.",
    "1 file", "{1} files", "1 player", "{1} players",
    "{1} of the legs cannot have been thrown as recorded; they are marked in red under the "
    "player's legs and counted all the same, since the ghost replays every leg as recorded.",
    "The folder holds no .csv match file, so there is nothing to show. Save the host's match "
    "files into this folder, or choose the folder that holds them.",
    "None of the folder's {1} match files gives a won leg the ghost can replay, so there are no "
    "players to show; the table of files below says why for each.",
    "Players",
    "The ghost replays one of the player's legs at the chosen start score, each with the same "
    "chance. Averages are 3-dart averages (points per visit of three darts), taken leg by leg "
    "and then averaged over the legs; a leg's first-9 average covers its first three visits "
    "(fewer when the leg is shorter). Leg lengths are in visits: the darts of the last visit "
    "are not recorded.",
    "Player", "Start", "Legs", "Average", "Lowest", "Highest", "First 9", "Best leg",
    "Average leg", "visits", "Highest checkout", "Average checkout", "Leg averages",
    "average {1}: {2} legs", "average {1}: 1 leg", " and up",
    "(no name)",
    "The match file gives no name for these legs' player (its first line holds none), so the "
    "ghost lists them under an empty name. They come from: {1}. The warnings under Files say "
    "which line.",
    "Files", "File", "Won legs", "Why it gives none", "Warnings",
    "Legs by player", "1 leg", "{1} legs",
    "Leg", "Visits", "Checkout", "Adds up", "Thrown as recorded", "Points left, visit by visit",
    "yes", "no",
    ", ",
    "Show the legs",
    "The rows of each player's legs are drawn by the page's script, which this browser does "
    "not run; the JSON report holds every leg.",
    "Show every file",
    "{1} more files give won legs without any warning; the page's script lists them, and the "
    "JSON report holds them.",
    "Mean of leg averages",
    "The ghost matches names without regard to case, so each line below is one player here and "
    "in play; the setup dialog lists every spelling apart:",
};

const page_texts kJapanese = {
    "ja",
    "ゴーストを知る: 試合フォルダーのレポート",
    "ゴーストを知る",
    "フォルダー",
    "ゴーストが再現できる取ったレッグは {1} レッグです（ファイル {2}、プレイヤー {3}）。",
    "1 個", "{1} 個", "1 人", "{1} 人",
    "このうち {1} レッグは、記録どおりには投げられないスコアを含んでいます。プレイヤー別のレッグの表に"
    "赤で示します。ゴーストはどのレッグも記録どおりに再現するため、集計には含めています。",
    "このフォルダーには .csv の試合ファイルがないため、表示するものはありません。ホストが保存した試合"
    "ファイルをこのフォルダーに置くか、試合ファイルのあるフォルダーを選んでください。",
    "このフォルダーの試合ファイル {1} 個のどれからも、ゴーストが再現できる取ったレッグが得られない"
    "ため、表示するプレイヤーはいません。理由はファイルごとに下の表に示します。",
    "プレイヤー",
    "ゴーストは、選んだ開始点でのそのプレイヤーのレッグを、どれも同じ確率で1つ選んで再現します。"
    "平均は3ダーツの平均（1ラウンド3本あたりの点数）で、レッグごとに求めてからレッグの数で平均して"
    "います。ファースト9はレッグの最初の3ラウンドの平均です（それより短いレッグではそのラウンドまで）。"
    "レッグの長さはラウンド数で数えます。最後のラウンドで投げたダーツの本数は記録されないためです。",
    "プレイヤー", "開始点", "レッグ数", "平均", "最低", "最高", "ファースト9", "最短レッグ",
    "平均レッグ", "ラウンド", "最高フィニッシュ", "平均フィニッシュ", "レッグ平均の分布",
    "平均 {1}: {2} レッグ", "平均 {1}: 1 レッグ", " 以上",
    "（名前なし）",
    "試合ファイルにこれらのレッグのプレイヤー名がないため（1行目に名前がありません）、ゴーストは"
    "名前が空のプレイヤーとして扱います。レッグのあるファイル: {1}。どの行かはファイルの表の警告に"
    "示します。",
    "ファイル", "ファイル", "取ったレッグ", "レッグがない理由", "警告",
    "プレイヤー別のレッグ", "1 レッグ", "{1} レッグ",
    "レッグ", "ラウンド数", "フィニッシュ", "合計が合う", "記録どおりに投げられるか",
    "ラウンドごとの残り点数",
    "はい", "いいえ",
    "、",
    "レッグを表示",
    "各プレイヤーのレッグの表はページのスクリプトで表示しますが、このブラウザーではスクリプトが"
    "動いていません。すべてのレッグは JSON のレポートにあります。",
    "すべてのファイルを表示",
    "ほかに、警告がなく取ったレッグのあるファイルが {1} 個あります。ページのスクリプトで一覧にします。"
    "JSON のレポートにもあります。",
    "レッグ平均の平均",
    "ゴーストは名前の大文字と小文字を区別しないため、次の各行はここでも対戦でも1人のプレイヤーです。"
    "設定ダイアログでは、つづりごとに別々に表示されます：",
};
}  // namespace

const page_texts &page_texts_for(text_language language) {
  return language == text_language_japanese ? kJapanese : kEnglish;
}

std::string fill_text(const char *t, std::initializer_list<std::string> values) {
  std::string out;
  for (const char *p = t; *p; ++p) {
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') {
      size_t k = static_cast<size_t>(p[1] - '1');
      if (k < values.size()) out += values.begin()[k];
      p += 2;
      continue;
    }
    out.push_back(*p);
  }
  return out;
}

const char *leg_problem_template(int sentence, text_language language) {
  bool ja = language == text_language_japanese;
  switch (sentence) {
    case LEG_SENTENCE_VISIT:
      return ja ? "第{1}ラウンドの {2} は、3本のダーツでは出せないスコアです"
                : "round {1} holds a visit of {2}, which three darts cannot score";
    case LEG_SENTENCE_ONE_VISIT:
      return ja ? "{2} を1ラウンドで上がっています。3本のダーツでは出せないフィニッシュです"
                : "the leg checks out {2} in one visit, which three darts cannot do";
  }
  return ja ? "第{1}ラウンドのフィニッシュ {2} は、ダブルで上がる3本のダーツでは出せません"
            : "round {1} checks out {2}, which three darts ending on a double cannot score";
}

std::string leg_problem_text(const leg_problem &problem, text_language language) {
  if (problem.kind == LEG_THROWABLE) return "";
  int sentence = problem.kind == LEG_IMPOSSIBLE_VISIT ? LEG_SENTENCE_VISIT
                 : problem.round == 1 && problem.score > 180 ? LEG_SENTENCE_ONE_VISIT
                                                             : LEG_SENTENCE_CHECKOUT;
  return fill_text(leg_problem_template(sentence, language),
                   {std::to_string(problem.round), std::to_string(problem.score)});
}
