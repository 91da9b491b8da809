// The dialog, string and version resources as compiled, read back per language from the
// program's own resources (the module's .rc files are linked into the tests).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/resource.h"
#include "config/settings.h"
#include "config/setup_dialog.h"
#include "plugin/context.h"
#include "x7r_version.h"

namespace {
const WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
const WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);

std::wstring wide(const char *utf8) {
  wchar_t buf[512];
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, buf, 512);
  return n > 0 ? std::wstring(buf, n - 1) : std::wstring();
}

struct expected_control {
  int id;  // 0xFFFF for the unnamed labels
  WORD class_atom;
  const char *text_en;
  const char *text_ja;
  short x, y, w, h, x_ja, w_ja;
  DWORD style;  // besides WS_CHILD | WS_VISIBLE
};

const WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kCombo = 0x85;
const DWORD kList = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
const expected_control kControls[13] = {
    {0xFFFF, kStatic, "CSV Path:", "CSV検索パス:", 10, 10, 55, 10, 10, 55, SS_LEFT | WS_GROUP},
    {IDC_CSV_PATH, kEdit, "", "", 10, 20, 160, 12, 10, 170,
     ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
    {IDC_BROWSE, kButton, "Browse...", "参照...", 175, 19, 35, 13, 185, 25,
     BS_PUSHBUTTON | WS_TABSTOP},
    // The Japanese label is wider, so that its text is not cut.
    {0xFFFF, kStatic, "Start Score:", "開始スコア:", 10, 40, 40, 10, 10, 60, SS_LEFT | WS_GROUP},
    {IDC_START_SCORE, kCombo, "", "", 10, 50, 70, 110, 10, 70, kList},
    {0xFFFF, kStatic, "Player:", "対戦プレイヤー:", 10, 70, 70, 8, 10, 70, SS_LEFT | WS_GROUP},
    {IDC_PLAYER, kCombo, "", "", 10, 80, 200, 125, 10, 200, kList},
    {0xFFFF, kButton, "Option", "オプション", 10, 100, 200, 65, 10, 200, BS_GROUPBOX},
    {IDC_RANDOM, kButton, "Player is Random", "対戦プレイヤーをランダムにする", 20, 115, 135, 10, 20,
     135, BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_HIDDEN, kButton, "Name is Hidden", "プレイヤー名を隠す", 30, 129, 130, 10, 30, 130,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDC_FIRST, kButton, "Ghost is First", "ゴーストを先攻にする", 20, 143, 145, 10, 20, 145,
     BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, kButton, "Game On", "ゲーム開始", 105, 170, 50, 14, 105, 50,
     BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, kButton, "Cancel", "キャンセル", 160, 170, 50, 14, 160, 50,
     BS_PUSHBUTTON | WS_TABSTOP},
};

const wchar_t *class_name(WORD atom) {
  switch (atom) {
    case 0x80: return L"BUTTON";
    case 0x81: return L"EDIT";
    case 0x82: return L"STATIC";
    case 0x85: return L"COMBOBOX";
  }
  return L"?";
}

// Reads a template field: 0 = none, 0xFFFF + ordinal, or a zero-terminated UTF-16 text.
const WORD *read_sz_or_ord(const WORD *p, std::wstring *text, WORD *ordinal) {
  text->clear();
  *ordinal = 0;
  if (*p == 0xFFFF) {
    *ordinal = p[1];
    return p + 2;
  }
  while (*p) text->push_back(static_cast<wchar_t>(*p++));
  return p + 1;
}

const WORD *align4(const WORD *p) {
  return reinterpret_cast<const WORD *>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t(3));
}

const void *find_resource(LPCWSTR type, LPCWSTR name, WORD lang, DWORD *size) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC r = FindResourceExW(self, type, name, lang);
  if (!r) return nullptr;
  *size = SizeofResource(self, r);
  return LockResource(LoadResource(self, r));
}

void check_template(WORD lang, bool japanese) {
  DWORD size = 0;
  const void *data = find_resource(MAKEINTRESOURCEW(5) /* RT_DIALOG */,
                                   MAKEINTRESOURCEW(IDD_SETUP), lang, &size);
  ASSERT_NE(nullptr, data);
  const DLGTEMPLATE *t = static_cast<const DLGTEMPLATE *>(data);
  // The extended form starts with version 1 and signature 0xFFFF.
  ASSERT_NE(0xFFFF0001u, *static_cast<const DWORD *>(data)) << "extended template";
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT),
            t->style);
  EXPECT_EQ(0u, t->dwExtendedStyle);
  ASSERT_EQ(13, t->cdit);
  EXPECT_EQ(0, t->x);
  EXPECT_EQ(0, t->y);
  EXPECT_EQ(219, t->cx);
  EXPECT_EQ(189, t->cy);
  const WORD *p = reinterpret_cast<const WORD *>(t + 1);
  std::wstring text;
  WORD ordinal;
  p = read_sz_or_ord(p, &text, &ordinal);
  EXPECT_TRUE(text.empty() && ordinal == 0) << "menu";
  p = read_sz_or_ord(p, &text, &ordinal);
  EXPECT_TRUE(text.empty() && ordinal == 0) << "class";
  p = read_sz_or_ord(p, &text, &ordinal);
  EXPECT_EQ(L"x7r_ghost", text);
  WORD points = *p++;
  p = read_sz_or_ord(p, &text, &ordinal);
  EXPECT_EQ(japanese ? 9 : 8, points);
  EXPECT_EQ(japanese ? wide("ＭＳ Ｐゴシック") : std::wstring(L"MS Sans Serif"), text);
  for (const expected_control &c : kControls) {
    SCOPED_TRACE(c.text_en);
    p = align4(p);
    const DLGITEMTEMPLATE *item = reinterpret_cast<const DLGITEMTEMPLATE *>(p);
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE) | c.style, item->style);
    EXPECT_EQ(0u, item->dwExtendedStyle);
    EXPECT_EQ(japanese ? c.x_ja : c.x, item->x);
    EXPECT_EQ(c.y, item->y);
    EXPECT_EQ(japanese ? c.w_ja : c.w, item->cx);
    EXPECT_EQ(c.h, item->cy);
    EXPECT_EQ(c.id, item->id);
    p = reinterpret_cast<const WORD *>(item + 1);
    p = read_sz_or_ord(p, &text, &ordinal);
    // The class is either the predefined atom or its name.
    if (text.empty())
      EXPECT_EQ(c.class_atom, ordinal);
    else
      EXPECT_EQ(0, lstrcmpiW(class_name(c.class_atom), text.c_str())) << "class";
    p = read_sz_or_ord(p, &text, &ordinal);
    EXPECT_EQ(wide(japanese ? c.text_ja : c.text_en), text);
    WORD extra = *p++;
    p = reinterpret_cast<const WORD *>(reinterpret_cast<const char *>(p) + extra);
  }
  EXPECT_LE(reinterpret_cast<const char *>(p) - static_cast<const char *>(data),
            static_cast<ptrdiff_t>(size));
}

TEST(DialogResources, EnglishTemplateIsPlainWithEveryControl) { check_template(kEnglish, false); }
TEST(DialogResources, JapaneseTemplateIsPlainWithEveryControl) { check_template(kJapanese, true); }

struct expected_string {
  UINT id;
  const char *en;
  const char *ja;
};
const expected_string kStrings[] = {
    {IDS_SELECT_FOLDER, "Please select the folder with the CSV files.",
     "CSVファイルが入っているフォルダを選択してください。"},
    {IDS_NO_FOLDER, "Please select the CSV file.", "CSVファイルを選択してください。"},
    {IDS_NO_START_SCORE, "Please select the start score.", "開始スコアを選択してください。"},
    {IDS_NO_PLAYER, "Please select the player name.", "プレイヤー名を選択してください。"},
};

// String i of a string-table block: 16 counted UTF-16 texts.
std::wstring block_string(const WORD *block, unsigned index) {
  const WORD *p = block;
  for (unsigned i = 0; i < index; ++i) p += 1 + *p;
  return std::wstring(reinterpret_cast<const wchar_t *>(p + 1), *p);
}

TEST(DialogResources, StringTableBlockOneInBothLanguages) {
  const WORD langs[] = {kEnglish, kJapanese};
  for (WORD lang : langs) {
    DWORD size = 0;
    const WORD *block = static_cast<const WORD *>(
        find_resource(MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(1), lang, &size));
    ASSERT_NE(nullptr, block) << lang;
    for (const expected_string &s : kStrings)
      EXPECT_EQ(wide(lang == kJapanese ? s.ja : s.en), block_string(block, s.id)) << s.id;
    // Ids 0, 2-9 and 13-15 of the block hold nothing.
    const unsigned unused[] = {0, 2, 5, 9, 13, 15};
    for (unsigned i : unused) EXPECT_TRUE(block_string(block, i).empty()) << i;
  }
}

std::string ansi(const char *utf8) {
  std::wstring w = wide(utf8);
  char buf[512];
  int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), -1, buf, sizeof buf, nullptr, nullptr);
  return n > 0 ? std::string(buf, n - 1) : std::string();
}

TEST(DialogResources, LoadResourceStringFollowsTheLocaleAndEmptiesMissingOnes) {
  g_settings.instance = GetModuleHandleA(nullptr);
  // Two settings decide: the user interface language picks the variant, and the ANSI code page
  // the bytes LoadStringA converts it into (with another code page than 932 the Japanese texts
  // come out with the page's replacement characters, as ansi() makes them too).
  bool japanese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  for (const expected_string &s : kStrings) {
    const char *text = load_resource_string(s.id);
    EXPECT_EQ(ansi(japanese ? s.ja : s.en), std::string(text)) << s.id;
  }
  load_resource_string(IDS_NO_PLAYER);
  EXPECT_STREQ("", load_resource_string(2));
  EXPECT_STREQ("", load_resource_string(999));
}

// The Japanese variant (picked by the user interface language) under code page 932: the strings
// come out as Shift-JIS. Both settings are needed, and each is checked on its own.
TEST(DialogJapanese, StringsLoadInCodePage932) {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_JAPANESE)
    GTEST_SKIP() << "needs Japanese as the user interface language";
  if (GetACP() != 932) GTEST_SKIP() << "needs the ANSI code page 932";
  g_settings.instance = GetModuleHandleA(nullptr);
  // "CSV" then the two bytes of katakana "fa" in Shift-JIS.
  std::string text = load_resource_string(IDS_NO_FOLDER);
  EXPECT_EQ(0, text.compare(0, 5, "CSV\x83\x74"));
  EXPECT_EQ(ansi("CSVファイルを選択してください。"), text);
}

// A language without a variant of its own gets the English one: with German as the user's
// language the live dialog shows the English texts and font, and the strings are English.
TEST(DialogGerman, TextsAndMessagesFallBackToEnglish) {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) != LANG_GERMAN)
    GTEST_SKIP() << "needs German as the user interface language";
  g_settings.instance = GetModuleHandleA(nullptr);
  for (const expected_string &s : kStrings)
    EXPECT_EQ(std::string(s.en), std::string(load_resource_string(s.id))) << s.id;
  std::memset(g_settings.path, 0, sizeof g_settings.path);
  plugin_context ctx;
  std::memset(&ctx, 0, sizeof ctx);
  HWND dialog = CreateDialogParamA(g_settings.instance, MAKEINTRESOURCEA(IDD_SETUP), nullptr,
                                   setup_dialog_proc, reinterpret_cast<LPARAM>(&ctx));
  ASSERT_NE(nullptr, dialog);
  char text[256];
  GetWindowTextA(dialog, text, sizeof text);
  EXPECT_STREQ("x7r_ghost", text);
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  HFONT handle = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(nullptr, handle);
  GetObjectA(handle, sizeof font, &font);
  EXPECT_STREQ("MS Sans Serif", font.lfFaceName);
  HWND child = GetWindow(dialog, GW_CHILD);
  for (const expected_control &c : kControls) {
    ASSERT_NE(nullptr, child) << c.text_en;
    EXPECT_EQ(static_cast<WORD>(c.id), static_cast<WORD>(GetDlgCtrlID(child)));
    GetWindowTextA(child, text, sizeof text);
    EXPECT_STREQ(c.text_en, text);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(nullptr, child);
  DestroyWindow(dialog);
}

TEST(DialogResources, VersionInformationNamesTheProduct) {
  DWORD size = 0;
  const unsigned char *data = static_cast<const unsigned char *>(find_resource(
      MAKEINTRESOURCEW(16) /* RT_VERSION */, MAKEINTRESOURCEW(1), kEnglish, &size));
  ASSERT_NE(nullptr, data);
  const VS_FIXEDFILEINFO *fixed = nullptr;
  for (DWORD i = 0; i + sizeof(VS_FIXEDFILEINFO) <= size; i += 4) {
    if (*reinterpret_cast<const DWORD *>(data + i) == 0xFEEF04BD) {
      fixed = reinterpret_cast<const VS_FIXEDFILEINFO *>(data + i);
      break;
    }
  }
  ASSERT_NE(nullptr, fixed);
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(X7R_VERSION_MINOR, X7R_VERSION_MAJOR)), fixed->dwFileVersionMS);
  EXPECT_EQ(static_cast<DWORD>(MAKELONG(0, X7R_VERSION_PATCH)), fixed->dwFileVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_DLL), fixed->dwFileType);
  std::wstring all(reinterpret_cast<const wchar_t *>(data), size / 2);
  const wchar_t *values[][2] = {{L"ProductName", L"x7r_ghost"},
                                {L"FileVersion", X7R_VERSION_TEXT_W},
                                {L"OriginalFilename", L"x7r_ghost.x7r"}};
  for (auto &v : values) {
    size_t at = all.find(v[0]);
    ASSERT_NE(std::wstring::npos, at) << v[0];
    // The value follows the key's terminating zero and the padding to four bytes.
    size_t value = all.find_first_not_of(L'\0', at + wcslen(v[0]));
    EXPECT_EQ(0u, all.compare(value, wcslen(v[1]) + 1, std::wstring(v[1]) + L'\0')) << v[0];
  }
  EXPECT_NE(std::wstring::npos, all.find(L"FileDescription"));
}
}  // namespace
