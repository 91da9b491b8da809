// The repair's texts: English, then Japanese (です/ます; フォルダー as Windows writes it).
#include "tools/folder_check/repair_texts.h"

namespace {
struct text_row {
  int id;
  const char *english;
  const char *japanese;
};

constexpr text_row kTexts[] = {
    {RT_MEND_UTF16LE, "saved as UTF-16 (little-endian): converted to the system's code page (%u)",
     "UTF-16 (リトル エンディアン) で保存されていたので、システムのコード ページ (%u) に変換しました"},
    {RT_MEND_UTF16BE, "saved as UTF-16 (big-endian): converted to the system's code page (%u)",
     "UTF-16 (ビッグ エンディアン) で保存されていたので、システムのコード ページ (%u) に変換しました"},
    {RT_MEND_UTF8, "saved as UTF-8: converted to the system's code page (%u)",
     "UTF-8 で保存されていたので、システムのコード ページ (%u) に変換しました"},
    {RT_MEND_SEMICOLONS, "\";\" between the fields made plain commas",
     "フィールドの区切りの「;」を半角のコンマにしました"},
    {RT_MEND_TABS, "tabs between the fields made plain commas",
     "フィールドの区切りのタブを半角のコンマにしました"},
    {RT_MEND_COMMA_SPACE, "spaces after the separators between the fields removed",
     "フィールドの区切りの後の空白を取り除きました"},
    {RT_MEND_QUOTES, "double quotes around the fields removed",
     "フィールドを囲む二重引用符 (\") を取り除きました"},
    {RT_MEND_BLANK_LINE, "spaces or tabs on the empty line after the header removed",
     "ヘッダーの後の空行にあった空白やタブを取り除きました"},
    {RT_MEND_SPACE_BEFORE_D, "spaces or tabs before the leg end D removed",
     "レッグの終わりを示す D の前の空白やタブを取り除きました"},
    {RT_MEND_LOWER_D, "a lower-case d that ends a leg made a capital D",
     "レッグの終わりを示す小文字の d を大文字の D にしました"},
    {RT_MEND_LINE_ENDS_LF, "lines that ended in LF alone made to end in CR LF",
     "LF だけで終わっていた行を CR LF で終わるようにしました"},
    {RT_MEND_LINE_ENDS_CR, "lines that ended in CR alone made to end in CR LF",
     "CR だけで終わっていた行を CR LF で終わるようにしました"},
    {RT_ON_LINE, "line %d", "%d 行目"},
    {RT_ON_LINES, "%d lines, from line %d", "%d 行、%d 行目から"},
    {RT_KEPT, "repaired copy: %s", "修正したコピー: %s"},
    {RT_LEGS, "won legs: %d before, %d after (read back from the copy)",
     "取れるレッグ: 修正前 %d、修正後 %d (書き出したコピーを読み直した数です)"},
    {RT_LEGS_NONE, "won legs: %d", "取れるレッグ: %d"},
    {RT_NOT_KEPT, "the copy read back gave no won leg, so it was removed; the file keeps its reason",
     "書き出したコピーを読み直してもレッグが取れなかったので、コピーは削除しました。理由は元のままです"},
    {RT_STILL_NO_LEGS, "mended, but the mended text still gives no won leg: no copy written",
     "修正しましたが、修正後もレッグが取れないため、コピーは書き出していません"},
    {RT_NOTHING, "nothing here can be mended: %s", "修正できるところはありません: %s"},
    {RT_UNREADABLE, "not read: %s", "読み取れません: %s"},
    {RT_READ_FAILED, "not mended: the file could not be read for the repair (system error %lu)",
     "修正していません: 修正のためにファイルを読み取れませんでした (システム エラー %lu)"},
    {RT_EXISTS, "not written: %s already exists; give --force to replace it",
     "書き出していません: %s がすでにあります。置き換えるには --force を付けてください"},
    {RT_WRITE_FAILED, "the copy could not be written to %s (system error %lu); nothing of it is left",
     "コピーを %s に書き出せませんでした (システム エラー %lu)。書きかけのファイルは残っていません"},
    {RT_UNMAPPABLE,
     "not mended: line %d holds the character U+%04lX, which the system's code page (%u) does not "
     "have; replace it in the file, or remove it, and save the file again",
     "修正していません: %d 行目の文字 U+%04lX は、システムのコード ページ (%u) にない文字です。"
     "ファイルでその文字を置き換えるか取り除いて、保存し直してください"},
    {RT_BROKEN_ENCODING,
     "not mended: the UTF-16 text is broken on line %d (cut in the middle of a character, or a "
     "NUL character)",
     "修正していません: %d 行目で UTF-16 のテキストが壊れています (文字の途中で切れているか、NUL 文字が"
     "あります)"},
    {RT_QUOTED_FIELD,
     "not mended: line %d has a field in double quotes with a comma or a double quote inside; "
     "without its quotes the plug-in would split it, so it is left to you",
     "修正していません: %d 行目に、コンマまたは二重引用符を含む、二重引用符で囲まれたフィールドがあり"
     "ます。引用符を外すとプラグインはそのフィールドを分けて読むため、手で直してください"},
    {RT_COMMA_IN_FIELD,
     "not mended: line %d has a comma inside a field, and the fields are separated by \";\" or "
     "tabs; made plain commas, the separators would split that field",
     "修正していません: %d 行目のフィールドにコンマがあり、フィールドは「;」またはタブで区切られて"
     "います。区切りをコンマにすると、そのフィールドが分かれてしまいます"},
    {RT_AMBIGUOUS,
     "not mended: the file can be read in more than one way (it reads as UTF-8 both before and "
     "after the conversion, or a second mend would change it again), and no guess is made",
     "修正していません: このファイルは複数の読み方ができる (変換の前も後も UTF-8 として読める、または"
     "もう一度修正するとさらに変わる) ため、推測では直しません"},
    {RT_CHANGED_MEANWHILE, "not mended: the file changed while it was checked; run the check again",
     "修正していません: チェック中にファイルが変わりました。もう一度チェックしてください"},
    {RT_HEAD, "Repairing the match files of %s into %s:",
     "%s の試合ファイルを修正して、%s に書き出します:"},
    {RT_WRITTEN, "Repaired copies written: %d, in %s", "書き出した修正済みのコピー: %d 個 (%s)"},
    {RT_NOT_MENDED, "Files that give no legs and were not mended: %d",
     "レッグが取れず、修正もできなかったファイル: %d 個"},
    {RT_ALREADY_GOOD, "Files that already give legs with readable names (not copied): %d",
     "すでにレッグが取れ、名前も正しく読めるファイル (コピーしていません): %d 個"},
    {RT_NEXT_STEP,
     "Next step: copy the repaired files from %s into the match folder %s, replacing the files "
     "of the same names there (keep the originals somewhere else if you may want them back). "
     "The check never copies them for you.",
     "次の手順: %s にある修正済みのファイルを試合フォルダー %s にコピーして、同じ名前のファイルを"
     "置き換えてください (元のファイルが必要になりそうなら、別の場所に保存しておいてください)。"
     "このチェックがコピーすることはありません。"},
    {RT_NOTHING_WRITTEN, "Nothing was written: no file of the folder could be mended.",
     "何も書き出していません: このフォルダーには修正できたファイルがありません。"},
    {RT_ALL_GOOD,
     "Every match file of the folder already gives legs with readable names: nothing to repair.",
     "このフォルダーの試合ファイルはすべて、レッグが取れ、名前も正しく読めます。修正するものは"
     "ありません。"},
    {RT_INSIDE_FOLDER,
     "The repair folder %s is the match folder or inside it; give a folder outside %s, so that "
     "the match files stay as they are",
     "修正先のフォルダー %s は、試合フォルダーそのものか、その中にあります。試合ファイルをそのまま"
     "残すため、%s の外にあるフォルダーを指定してください"},
    {RT_OUT_IS_FILE, "%s is a file, not a folder; give a folder for the repaired copies",
     "%s はファイルです。修正したコピーを入れるフォルダーを指定してください"},
    {RT_OUT_NOT_MADE, "The repair folder %s could not be made (system error %lu)",
     "修正先のフォルダー %s を作れませんでした (システム エラー %lu)"},
    {RT_OUT_DENIED,
     "The repair folder %s could not be made: access is denied; give a folder you can write in",
     "修正先のフォルダー %s を作れませんでした: アクセスが拒否されました。書き込みのできるフォルダーを"
     "指定してください"},
    {RT_OUT_NO_PARENT,
     "The repair folder %s could not be made: the folder above it does not exist",
     "修正先のフォルダー %s を作れませんでした: その上のフォルダーがありません"},
    {RT_OUT_TOO_LONG, "The repair folder's path %s is too long to hold a file name after it",
     "修正先のフォルダーのパス %s が長すぎて、後ろにファイル名を付けられません"},
    {RT_ERR_NEEDS_FOLDER, "--repair needs the folder to write the repaired copies into",
     "--repair には、修正したコピーを書き出すフォルダーが必要です"},
    {RT_ERR_FORCE_ALONE, "--force goes with --repair only",
     "--force は --repair と一緒にしか使えません"},
    {RT_ERR_LIST_AND_REPAIR, "--list and --repair can't be given together",
     "--list と --repair は一緒に指定できません"},
    {RT_PAGE_HEADING, "Repaired copies", "修正したコピー"},
    {RT_PAGE_INTRO,
     "These files gave no legs, or names the host would show garbled; their repaired copies are "
     "in %s. Copy them into the match folder to use them.",
     "これらのファイルはレッグが取れないか、名前が文字化けして表示されるものでした。修正したコピーは "
     "%s にあります。使うには、試合フォルダーにコピーしてください。"},
    {RT_PAGE_FILE, "File", "ファイル"},
    {RT_PAGE_CHANGES, "What was changed", "変更した内容"},
    {RT_PAGE_LEGS, "Won legs before / after", "取れるレッグ (修正前 / 修正後)"},
    {RT_OFFER_ONE,
     "%d match file can be mended. Write a repaired copy into %s? Type Y and press Enter for "
     "yes, or just Enter for no: ",
     "修正できる試合ファイルが %d 個あります。修正したコピーを %s に書き出しますか? 書き出すには Y を"
     "入力して Enter キーを、書き出さないときは Enter キーだけを押してください: "},
    {RT_OFFER,
     "%d match files can be mended. Write repaired copies into %s? Type Y and press Enter for "
     "yes, or just Enter for no: ",
     "修正できる試合ファイルが %d 個あります。修正したコピーを %s に書き出しますか? 書き出すには Y を"
     "入力して Enter キーを、書き出さないときは Enter キーだけを押してください: "},
};

static_assert(sizeof kTexts / sizeof kTexts[0] == RT_COUNT, "one row for every text");

constexpr bool rows_in_order() {
  for (int i = 0; i < RT_COUNT; ++i)
    if (kTexts[i].id != i) return false;
  return true;
}
static_assert(rows_in_order(), "the rows stand in the order of repair_text_id");
}  // namespace

const char *repair_text(int id, text_language language) {
  if (id < 0 || id >= RT_COUNT) return "";
  const text_row &row = kTexts[id];
  return language == text_language_japanese && row.japanese ? row.japanese : row.english;
}
